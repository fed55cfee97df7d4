#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// The radio's text record of one memory, VFO or call channel, and its tables. Records stay
// texts everywhere; these helpers read and build the parts the program needs.

using Hertz = std::int64_t;

// The record of an empty memory slot.
inline constexpr std::string_view DefaultRecord = "00000000000,1,0,0,0,0,,09,,09,000000000,0,0";

inline constexpr int kNormalRecordLength = 43;
inline constexpr int kSplitRecordLength = 34;
inline constexpr int kShortRecordLength = 41;

// Characters pos..pos+len-1 (1-based); what lies past the end of the record reads as empty.
std::string_view RecordField(std::string_view record, int pos, int len = 1);

// A record is in split form exactly when its character 31 is a comma.
bool IsSplitRecord(std::string_view record);

// A slot is empty when its first 11 characters are all zeros.
bool IsEmptyRecord(std::string_view record);

// Which of tone and CTCSS a record uses. The editor shows the CTCSS flag after the tone flag,
// and ticking CTCSS unticks tone, so a record with both flags on uses CTCSS. The channel list,
// the channel card and the editor all read a record this one way.
enum class ToneUse { None, Tone, Ctcss };
ToneUse RecordToneUse(std::string_view record);

// Which records a place holds: memory channels have the normal or split form, VFOs the short
// form, call channels the short or split form.
enum class RecordForm { Channel, Vfo, CallChannel };

// Why a record does not have the layout of its form ("the step (character 13) must be a digit
// 0-9, found \"x\""); empty when it has its form's length, its commas and each numeric field
// its width in decimal digits. A digit the program does not know (shift 3, tone number 40) is a
// value, not a fault: RecordUnusualFields names it.
std::string RecordLayoutError(std::string_view record, RecordForm form);

// The same for the transmit record of a split channel: empty, or the transmit frequency in 11
// digits, a comma and a step digit; what follows (the radio may send a whole record) is kept
// as it is and never read.
std::string TxRecordLayoutError(std::string_view txRecord);

// Whether two transmit records hold the same frequency and step (characters 1-11 and 13), the
// only parts of one that are ever read; false when `built` is empty (not a split channel).
bool SameTxValues(std::string_view stored, std::string_view built);

// The fields of a record of the given form, and of the transmit record beside a split record,
// whose values the program does not know, each as "shift 3", "tone number 02", "tone and CTCSS
// both on" or "transmit record of 60 characters". Empty for an empty record (frequency zero),
// of which only the frequency is used.
std::vector<std::string> RecordUnusualFields(std::string_view record, RecordForm form,
                                             std::string_view txRecord = {});

// What the editor would not keep of a stored record and its transmit record once the entry is
// changed: `built` and `builtTx` are what it builds from the controls that show them. One text
// per field, "tone number 02 is shown as 67.0 Hz (01)"; empty when it builds them back. A
// transmit record counts only when builtTx is not empty (a split channel).
std::vector<std::string> RecordChangesOnEdit(std::string_view record, std::string_view txRecord,
                                             std::string_view built, std::string_view builtTx,
                                             char separator);

// The editor's note on such an entry, "Channel 003: the radio's tone number 02 is shown as
// 67.0 Hz (01); it is kept unless you change this channel."; empty without changes.
std::string KeptUnlessChangedNote(std::string_view entry, std::string_view noun,
                                  const std::vector<std::string> &changes);

// Reads a text of decimal digits (an optional sign allowed) as a whole number; nullopt when the
// text is empty or holds anything else.
std::optional<std::int64_t> ParseInteger(std::string_view text);

// Like ParseInteger, but a failure is a ConversionError naming the text.
int IntegerOrThrow(std::string_view text);

// The receive (or transmit) frequency of a record in hertz; 0 when it cannot be read.
Hertz RecordFrequency(std::string_view record);

struct StepEntry {
    const char *text;
    Hertz hertz;
};

// The ten channel steps; the index is the record's step field and the step list's item index.
inline constexpr std::array<StepEntry, 10> StepTable{{{"5 kHz", 5000},
                                                      {"6.25 kHz", 6250},
                                                      {"10 kHz", 10000},
                                                      {"12.5 kHz", 12500},
                                                      {"15 kHz", 15000},
                                                      {"20 kHz", 20000},
                                                      {"25 kHz", 25000},
                                                      {"30 kHz", 30000},
                                                      {"50 kHz", 50000},
                                                      {"100 kHz", 100000}}};

// The 38 tones in list order, as the tone and CTCSS lists show them.
inline constexpr std::array<const char *, 38> ToneTable{
    "67.0 Hz",  "71.9 Hz",  "74.4 Hz",  "77.0 Hz",  "79.7 Hz",  "82.5 Hz",  "85.4 Hz",  "88.5 Hz",
    "91.5 Hz",  "94.8 Hz",  "97.4 Hz",  "100.0 Hz", "103.5 Hz", "107.2 Hz", "110.9 Hz", "114.8 Hz",
    "118.8 Hz", "123.0 Hz", "127.3 Hz", "131.8 Hz", "136.5 Hz", "141.3 Hz", "146.2 Hz", "151.4 Hz",
    "156.7 Hz", "162.2 Hz", "167.9 Hz", "173.8 Hz", "179.9 Hz", "186.2 Hz", "192.8 Hz", "203.5 Hz",
    "210.7 Hz", "218.1 Hz", "225.7 Hz", "233.6 Hz", "241.8 Hz", "250.3 Hz"};

// The radio numbers its tones 01, 03..39 (there is no 02).
int ToneIndexToNumber(int index);
int ToneNumberToIndex(int number);

// A frequency in hertz as MHz text with three to five decimals and the given separator:
// 145125000 gives "145.125", 145000000 "145.000", 438006250 "438.00625".
std::string FormatFrequencyMHz(Hertz hertz, char separator);

// A value in hertz as MHz with exactly `decimals` decimals (rounded half up).
std::string FormatFixedMHz(Hertz hertz, int decimals, char separator);

// An offset in hertz as MHz the way the editor's offset field shows it, two decimals
// ("0.60"), wherever else the offset shows (the channel list, the channel card, the compare);
// an offset the field cannot hold whole keeps the decimals it needs ("0.125"), so that nothing
// shows a value other than the one the radio gets.
std::string FormatOffsetMHz(Hertz hertz, char separator);

// Reads an edit's text as MHz in the user's locale (blanks around it ignored) and gives whole
// hertz, rounded to the nearest; nullopt when the text is not a number.
std::optional<Hertz> ParseMHz(std::string_view text, char separator);

// Zero-padded decimal of the given width.
std::string ZeroPadded(std::int64_t value, int width);

} // namespace quarn
