/*
 * Reads, checks and describes the fixed-position, comma-separated text records that hold a
 * channel, VFO or call channel, and converts between their digits, hertz and MHz texts. Positions
 * are counted from 1, and a comma at position 31 tells the split form from the others. A table of
 * field rules gives each field's place, width, name and known values; the layout check, the list
 * of unusual values and the notes about edits all work from it. RecordLayoutError judges form
 * alone, RecordUnusualFields then names well-formed but unknown values, and RecordChangesOnEdit
 * lists what rebuilding a record from the editor would alter.
 */
#include "MemoryRecord.h"

#include "Errors.h"
#include "InputFile.h"

#include <algorithm>

#include <cctype>

namespace quarn {

// Position 13 is the character at index 12. A position outside the record gives an empty view, and
// a field cut off by the record's end comes back shorter, so callers can test any position without
// checking the length first. The result points into the record and must not outlive it.
std::string_view RecordField(std::string_view record, int pos, int len) {
    if (pos < 1 || len <= 0 || static_cast<std::size_t>(pos) > record.size())
        return {};
    return record.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len));
}

// In the other forms positions 31-39 hold the offset's nine digits. A comma there means the offset
// is empty and the later fields have moved up.
bool IsSplitRecord(std::string_view record) {
    return RecordField(record, 31) == ",";
}

// Only the frequency decides; whatever follows it is ignored. A text shorter than 11 characters,
// even an empty one, does not count as an empty record.
bool IsEmptyRecord(std::string_view record) {
    return record.substr(0, 11) == "00000000000";
}

// CTCSS is tested first, so a record with both flags on counts as CTCSS.
ToneUse RecordToneUse(std::string_view record) {
    if (RecordField(record, 21) == "1")
        return ToneUse::Ctcss;
    if (RecordField(record, 19) == "1")
        return ToneUse::Tone;
    return ToneUse::None;
}

// Accepts an optional sign and then digits to the end; spaces, a lone sign or an empty text give
// no value.
std::optional<std::int64_t> ParseInteger(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Eighteen digits always fit in 64 bits, so the multiplication below cannot overflow. Leading
    // zeros count toward the limit.
    if (i == text.size() || text.size() - i > 18)
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        // The cast is needed because isdigit is undefined for negative char values, which bytes
        // above 127 can be.
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// For callers that cannot go on without a number: text that does not parse and values outside 32
// bits both throw ConversionError.
int IntegerOrThrow(std::string_view text) {
    auto value = ParseInteger(text);
    if (!value || *value < INT32_MIN || *value > INT32_MAX)
        throw ConversionError("'" + std::string(text) + "' is not a valid integer value");
    return static_cast<int>(*value);
}

// Unreadable digits give 0, the same value as an empty record, so a caller cannot tell the two
// apart from the result.
Hertz RecordFrequency(std::string_view record) {
    return ParseInteger(RecordField(record, 1, 11)).value_or(0);
}

// The list has no number 2, so index 0 is number 1, index 1 is number 3 and index 37 is number 39.
int ToneIndexToNumber(int index) {
    return index == 0 ? 1 : index + 2;
}

// The inverse: 1 gives 0, 3 gives 1 and 39 gives 37. Number 2 also gives 0 and nothing is
// range-checked, so callers must screen the number before using the result as an index.
int ToneNumberToIndex(int number) {
    int index = number - 1;
    if (index > 0)
        --index;
    return index;
}

// Works in integers so that no binary fraction can disturb the last digit. The number of decimals
// must be 0 to 6, as the smallest unit is one hertz.
std::string FormatFixedMHz(Hertz hertz, int decimals, char separator) {
    bool negative = hertz < 0;
    Hertz magnitude = negative ? -hertz : hertz;
    Hertz unit = 1;
    for (int i = decimals; i < 6; ++i)
        unit *= 10;
    // Adding half a unit rounds halves away from zero, since the sign was taken off before. With 2
    // decimals the unit is 10000, so 146517500 becomes 146522500 / 10000 = 14652, which reads
    // 146.52.
    Hertz scaled = (magnitude + unit / 2) / unit; // in units of 10^-decimals MHz
    Hertz divisor = 1;
    for (int i = 0; i < decimals; ++i)
        divisor *= 10;
    // A small negative value that rounds to zero loses its sign: -4000 Hz with 2 decimals reads
    // "0.00".
    std::string text = negative && scaled != 0 ? "-" : "";
    text += std::to_string(scaled / divisor);
    if (decimals > 0) {
        text += separator;
        // The padding keeps the zeros after the separator: 145005000 Hz with 5 decimals leaves
        // 500, which must be written as "00500" to read 145.00500.
        text += ZeroPadded(scaled % divisor, decimals);
    }
    return text;
}

std::string FormatOffsetMHz(Hertz hertz, char separator) {
    std::string text = FormatFixedMHz(hertz, 6, separator);
    // At most four of the six decimals go, so two remain: 600000 Hz reads "0.60" and 12500 Hz
    // reads "0.0125".
    for (int i = 0; i < 4 && text.back() == '0'; ++i)
        text.pop_back();
    return text;
}

// Five decimals with up to two trailing zeros removed: 145500000 Hz reads "145.500" and 145006250
// Hz reads "145.00625". Single hertz are rounded away, so 145500004 Hz also reads "145.500".
std::string FormatFrequencyMHz(Hertz hertz, char separator) {
    std::string text = FormatFixedMHz(hertz, 5, separator);
    for (int i = 0; i < 2 && !text.empty() && text.back() == '0'; ++i)
        text.pop_back();
    return text;
}

// Surrounding spaces and a sign are allowed. Either side of the separator may lack digits, so ".5"
// and "145." both parse, but not both sides at once.
std::optional<Hertz> ParseMHz(std::string_view text, char separator) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    text = text.substr(begin, end - begin);

    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    Hertz whole = 0;
    int digits = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
        // Ten whole digits are the most accepted; multiplied by a million they still fit in 64
        // bits.
        if (digits > 9)
            return std::nullopt;
        whole = whole * 10 + (text[i] - '0');
    }
    Hertz fraction = 0; // in units of 10^-7 MHz, for rounding to the hertz
    if (i < text.size() && text[i] == separator) {
        ++i;
        int place = 0;
        bool roundUp = false;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
             ++i, ++digits) {
            int d = text[i] - '0';
            // The first six places are whole hertz, the seventh only decides the rounding and
            // later ones are ignored: "0.1234567" gives 123457 Hz.
            if (place < 6)
                fraction = fraction * 10 + d;
            else if (place == 6)
                roundUp = d >= 5;
            ++place;
        }
        // Missing places count as zeros, so the 5 of "145.5" becomes 500000.
        for (; place < 6; ++place)
            fraction *= 10;
        // If all six places are nines this makes 1000000, which carries into the whole MHz through
        // the addition below.
        if (roundUp)
            ++fraction;
    }
    // Leftover characters refuse a unit, inner spaces or a different decimal separator. The digit
    // count covers both sides, so a lone sign or separator is refused too.
    if (i != text.size() || digits == 0)
        return std::nullopt;
    Hertz hertz = whole * 1000000 + fraction;
    return negative ? -hertz : hertz;
}

// The width counts digits and not the sign, so -5 with width 2 gives "-05". A longer number is
// written in full.
std::string ZeroPadded(std::int64_t value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

namespace {

// A numeric field of the record: its 1-based position, width, name and the values the program
// knows. A value outside them still has the field's form: it is kept, and named as unusual.
struct RecordFieldRule {
    int Pos;
    int Width;
    const char *Name;
    int Min; // -1: every value is known
    // Inclusive, and without meaning when Min is -1. FieldChange also takes a Max of 1 as the sign
    // of an on/off flag once it has dealt with the modes.
    int Max;
};

std::string Quoted(std::string_view text) {
    return QuoteForMessage(text);
}

std::string Characters(int pos, int width) {
    return width == 1 ? "character " + std::to_string(pos)
                      : "characters " + std::to_string(pos) + "-" + std::to_string(pos + width - 1);
}

// The length test matters because RecordField shortens a field that runs past the end of the
// record.
bool AllDigits(std::string_view text, int width) {
    return static_cast<int>(text.size()) == width &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects text that AllDigits has accepted, and short enough for an int. It is used on fields with
// a known range, which are one or two digits wide.
int DigitsValue(std::string_view text) {
    int value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return value;
}

// Only the form: each comma in its place and each field its width in decimal digits.
std::string CheckFields(std::string_view record, std::initializer_list<RecordFieldRule> rules,
                        std::initializer_list<int> commas) {
    // Commas come first, so a record with a character too many or too few is reported at the first
    // comma out of place instead of as a bad field value.
    for (int pos : commas)
        if (RecordField(record, pos) != ",")
            return "character " + std::to_string(pos) + " must be a comma, found " +
                   Quoted(RecordField(record, pos));
    // The ranges in the rules are not applied here: tone number 45 passes, and RecordUnusualFields
    // names it later.
    for (const RecordFieldRule &rule : rules) {
        const std::string_view text = RecordField(record, rule.Pos, rule.Width);
        if (!AllDigits(text, rule.Width))
            return "the " + std::string(rule.Name) + " (" + Characters(rule.Pos, rule.Width) +
                   ") must be " +
                   (rule.Width == 1 ? std::string("a digit 0-9")
                                    : std::to_string(rule.Width) + " digits") +
                   ", found " + Quoted(text);
    }
    return {};
}

constexpr RecordFieldRule kFrequency{1, 11, "frequency", -1, 0};
constexpr RecordFieldRule kStep{13, 1, "step", 0, 9};
constexpr RecordFieldRule kShift{15, 1, "shift", 0, 2};
constexpr RecordFieldRule kReverse{17, 1, "reverse flag", 0, 1};
constexpr RecordFieldRule kToneOn{19, 1, "tone flag", 0, 1};
constexpr RecordFieldRule kCtcssOn{21, 1, "CTCSS flag", 0, 1};
// This range still includes 2, which is not a tone number; RecordUnusualFields asks
// KnownToneNumber for two-digit fields instead of using Min and Max.
constexpr RecordFieldRule kTone{24, 2, "tone number", 1, 39};
constexpr RecordFieldRule kCtcss{28, 2, "CTCSS number", 1, 39};
constexpr RecordFieldRule kOffset{31, 9, "offset", -1, 0};
constexpr RecordFieldRule kSplitMode{32, 1, "mode", 0, 1};
constexpr RecordFieldRule kSplitLockout{34, 1, "lockout flag", 0, 1};
constexpr RecordFieldRule kMode{41, 1, "mode", 0, 1};
constexpr RecordFieldRule kLockout{43, 1, "lockout flag", 0, 1};
// Has the same position and width as the receive frequency, and FieldChange relies on that to
// treat both as frequencies.
constexpr RecordFieldRule kTxFrequency{1, 11, "transmit frequency", -1, 0};
constexpr RecordFieldRule kTxStep{13, 1, "transmit step", 0, 9};

// The commas at 30 and 31 enclose the empty offset, which is why mode and lockout follow at 32 and
// 34.
constexpr std::initializer_list<int> kSplitCommas = {12, 14, 16, 18, 20, 22,
                                                     23, 26, 27, 30, 31, 33};
constexpr std::initializer_list<int> kNormalCommas = {12, 14, 16, 18, 20, 22,
                                                      23, 26, 27, 30, 40, 42};
// Ends with the comma before the mode at 41; this form has no lockout flag.
constexpr std::initializer_list<int> kShortCommas = {12, 14, 16, 18, 20, 22, 23, 26, 27, 30, 40};

// The numeric fields of a record by its length: split, normal or short form.
std::vector<RecordFieldRule> FieldsOf(std::string_view record) {
    std::vector<RecordFieldRule> fields{kFrequency, kStep,    kShift, kReverse,
                                        kToneOn,    kCtcssOn, kTone,  kCtcss};
    if (IsSplitRecord(record)) {
        fields.insert(fields.end(), {kSplitMode, kSplitLockout});
    } else {
        fields.insert(fields.end(), {kOffset, kMode});
        if (record.size() >= kNormalRecordLength)
            fields.push_back(kLockout);
    }
    return fields;
}

// A tone number the radio has: 01, 03-39.
bool KnownToneNumber(int number) {
    return number == 1 || (number >= 3 && number <= 39);
}

} // namespace

// Gives an empty text when the record fits a form its kind may have, else a sentence about the
// first thing wrong. The length picks the form, and the fields are checked after that.
std::string RecordLayoutError(std::string_view record, RecordForm form) {
    const int length = static_cast<int>(record.size());
    // Memory channels have the normal form; VFOs and call channels the short form, or the
    // normal one that stands for the radio's "N"; only call channels can be split.
    const bool splitAllowed = form != RecordForm::Vfo;
    const bool shortAllowed = form != RecordForm::Channel;
    // Both tests are needed: a record of the split length without the comma at 31 is not split and
    // drops through to the length message.
    if (splitAllowed && length == kSplitRecordLength && IsSplitRecord(record))
        return CheckFields(record,
                           {kFrequency, kStep, kShift, kReverse, kToneOn, kCtcssOn, kTone, kCtcss,
                            kSplitMode, kSplitLockout},
                           kSplitCommas);
    if (length == kNormalRecordLength)
        return CheckFields(record,
                           {kFrequency, kStep, kShift, kReverse, kToneOn, kCtcssOn, kTone, kCtcss,
                            kOffset, kMode, kLockout},
                           kNormalCommas);
    if (shortAllowed && length == kShortRecordLength)
        return CheckFields(
            record,
            {kFrequency, kStep, kShift, kReverse, kToneOn, kCtcssOn, kTone, kCtcss, kOffset, kMode},
            kShortCommas);
    std::string expected = shortAllowed ? std::to_string(kShortRecordLength) + " or " +
                                              std::to_string(kNormalRecordLength)
                                        : std::to_string(kNormalRecordLength);
    return "a record must be " + expected + " characters long" +
           (splitAllowed ? " (" + std::to_string(kSplitRecordLength) + " in split form)"
                         : std::string()) +
           ", found " + std::to_string(length) + ": " + Quoted(record);
}

// An absent transmit record is accepted. Otherwise the frequency, the comma at 12 and the step at
// 13 are checked, and whatever follows them may be anything.
std::string TxRecordLayoutError(std::string_view txRecord) {
    if (txRecord.empty())
        return {};
    if (txRecord.size() < 13)
        return "a transmit record must start with 11 digits, a comma and a step digit, found " +
               Quoted(txRecord);
    return CheckFields(txRecord, {kTxFrequency, {13, 1, "step", 0, 9}}, {12});
}

// Compares frequency and step and ignores the tail, so "00145600000,0" equals "00145600000,0,". An
// empty built record matches nothing, not even an empty stored one.
bool SameTxValues(std::string_view stored, std::string_view built) {
    return !built.empty() && RecordField(stored, 1, 11) == RecordField(built, 1, 11) &&
           RecordField(stored, 13) == RecordField(built, 13);
}

std::vector<std::string> RecordUnusualFields(std::string_view record, RecordForm /*form*/,
                                             std::string_view txRecord) {
    std::vector<std::string> unusual;
    // Of an empty record only the frequency is used.
    if (RecordFrequency(record) == 0)
        return unusual;
    // Both flags on are well formed one by one, so the pair needs a test of its own.
    const bool bothTones = RecordField(record, 19) == "1" && RecordField(record, 21) == "1";
    for (const RecordFieldRule &rule : FieldsOf(record)) {
        const std::string_view text = RecordField(record, rule.Pos, rule.Width);
        // Fields without a known range are skipped, and so are malformed ones, which are the
        // layout check's concern.
        if (rule.Min < 0 || !AllDigits(text, rule.Width))
            continue;
        const int value = DigitsValue(text);
        const bool known =
            rule.Width == 2 ? KnownToneNumber(value) : value >= rule.Min && value <= rule.Max;
        if (!known)
            unusual.push_back(std::string(rule.Name) + " " + std::string(text));
        else if (bothTones && rule.Pos == kCtcssOn.Pos)
            unusual.push_back("tone and CTCSS both on");
    }
    // A transmit record longer than the editor's 14 characters is what a radio sends: only its
    // frequency and step are ever read, so it is not unusual (the editor notes that it is
    // rebuilt when the transmit part is changed).
    static_cast<void>(txRecord);
    return unusual;
}

namespace {

// A frequency in MHz with as many decimals as its hertz need, at least three.
std::string ExactMHz(Hertz hertz, char separator) {
    std::string text = FormatFixedMHz(hertz, 6, separator);
    for (int i = 0; i < 3 && text.back() == '0'; ++i)
        text.pop_back();
    return text;
}

// The number must be one the table has, since the lookup is unchecked, and its text must contain a
// dot when another separator is asked for.
std::string ToneText(int number, char separator) {
    std::string text = ToneTable[static_cast<std::size_t>(ToneNumberToIndex(number))];
    if (separator != '.')
        text[text.find('.')] = separator;
    return text + " (" + ZeroPadded(number, 2) + ")";
}

// How one field of a record reads once built back from the controls that show it.
std::string FieldChange(const RecordFieldRule &rule, std::string_view was, std::string_view built,
                        bool split, char separator) {
    const std::string field = std::string(rule.Name) + " " + std::string(was);
    const auto from = ParseInteger(was);
    const auto to = ParseInteger(built);
    // Text that is not all digits cannot be turned into words, so both sides are quoted as they
    // stand. Past this point both values are numbers.
    if (!AllDigits(was, rule.Width) || !AllDigits(built, rule.Width) || !from || !to)
        return std::string(rule.Name) + " " + Quoted(was) + " is shown as " + Quoted(built);
    if (rule.Pos == kFrequency.Pos && rule.Width == kFrequency.Width) {
        const std::string mhz = std::string(rule.Name) + " " + ExactMHz(*from, separator) + " MHz";
        // A built frequency of 0 means that the controls could not hold the radio's value, so
        // there is no shown value to name.
        if (*to == 0)
            return mhz + " does not fit the editor";
        return mhz + " is shown as " + FormatFrequencyMHz(*to, separator) + " MHz";
    }
    // The exact offset stands against the two decimals of the built one: 612500 built back as
    // 610000 reads "offset 0.6125 MHz is shown as 0.61 MHz".
    if (rule.Pos == kOffset.Pos && rule.Width == kOffset.Width)
        return "offset " + ExactMHz(*from, separator) + " MHz is shown as " +
               FormatFixedMHz(*to, 2, separator) + " MHz";
    // Two-digit fields are the tone numbers. One outside 1-39 is just called not in the list,
    // without the number that would replace it.
    if (rule.Width == 2) {
        if (*from < 1 || *from > 39)
            return field + " is not in the list";
        return field + " is shown as " + ToneText(static_cast<int>(*to), separator);
    }
    if (rule.Pos == kShift.Pos) {
        static constexpr std::array<const char *, 3> kShifts = {"Simplex", "+Shift", "-Shift"};
        return field + " is shown as " +
               (split      ? std::string("Split Channel")
                : *to <= 2 ? std::string(kShifts[static_cast<std::size_t>(*to)])
                           : std::string(built));
    }
    if (rule.Pos == kMode.Pos || rule.Pos == kSplitMode.Pos)
        return field + " is shown as " + (*to == 1 ? "AM" : "FM");
    if (rule.Max == 1)
        return field + " is shown as " + (*to == 1 ? "on" : "off");
    return field + " is shown as " + std::string(built);
}

} // namespace

// The built records are what the editor's controls would produce for this entry. Fields are taken
// by the form of the radio's record and read at the same positions in both, so an empty result
// means that an edit would lose nothing.
std::vector<std::string> RecordChangesOnEdit(std::string_view record, std::string_view txRecord,
                                             std::string_view built, std::string_view builtTx,
                                             char separator) {
    std::vector<std::string> changes;
    if (record != built) {
        const bool split = IsSplitRecord(record);
        // True when both flags are on and the built record turns the tone flag off. The loop then
        // gives one sentence at the tone flag and skips the CTCSS flag, instead of reporting two
        // separate changes.
        const bool bothTones = RecordField(record, 19) == "1" && RecordField(record, 21) == "1" &&
                               RecordField(built, 19) != RecordField(record, 19);
        for (const RecordFieldRule &rule : FieldsOf(record)) {
            const std::string_view was = RecordField(record, rule.Pos, rule.Width);
            const std::string_view now = RecordField(built, rule.Pos, rule.Width);
            if (was == now)
                continue;
            if (bothTones && (rule.Pos == kToneOn.Pos || rule.Pos == kCtcssOn.Pos)) {
                if (rule.Pos == kToneOn.Pos)
                    changes.push_back("tone and CTCSS both on are shown as CTCSS only");
                continue;
            }
            changes.push_back(FieldChange(rule, was, now, split, separator));
        }
        // The records differ but no field does, for example in a comma or in extra characters at
        // the end, so the lengths are given instead.
        if (changes.empty())
            changes.push_back("record of " + std::to_string(record.size()) +
                              " characters is shown as one of " + std::to_string(built.size()));
    }
    // A transmit record counts only beside a split record: its frequency, its step and what
    // follows them.
    if (!builtTx.empty() && txRecord.empty()) {
        // The built frequency is named because there is no radio value to set against it.
        changes.push_back("missing transmit record is shown as " +
                          FormatFrequencyMHz(RecordFrequency(builtTx), separator) + " MHz");
    } else if (!builtTx.empty() && txRecord != builtTx) {
        // Remembers the count so that the test after the loop can tell whether the frequency or
        // the step gave a change of its own.
        const std::size_t before = changes.size();
        for (const RecordFieldRule &rule : {kTxFrequency, kTxStep}) {
            const std::string_view was = RecordField(txRecord, rule.Pos, rule.Width);
            const std::string_view now = RecordField(builtTx, rule.Pos, rule.Width);
            if (was != now)
                changes.push_back(FieldChange(rule, was, now, false, separator));
        }
        // The built form ends with one comma at position 14. Any other tail would be lost on an
        // edit and is mentioned even if the frequency or step was reported too; the same sentence
        // serves when neither of them differs.
        if (changes.size() == before || RecordField(txRecord, 14, 100) != ",")
            changes.push_back("transmit record of " + std::to_string(txRecord.size()) +
                              " characters is shown as its frequency and step");
    }
    return changes;
}

// Joins the changes into one sentence. The single change "step 7 is shown as 5" for entry "Channel
// 012" and noun "the channel" gives "Channel 012: the radio's step 7 is shown as 5; it is kept
// unless you change the channel." Without changes the note is empty.
std::string KeptUnlessChangedNote(std::string_view entry, std::string_view noun,
                                  const std::vector<std::string> &changes) {
    if (changes.empty())
        return {};
    std::string note = std::string(entry) + ": the radio's ";
    for (std::size_t i = 0; i < changes.size(); ++i)
        note += (i == 0 ? "" : ", ") + changes[i];
    note += changes.size() == 1 ? "; it is" : "; they are";
    return note + " kept unless you change " + std::string(noun) + ".";
}

} // namespace quarn
