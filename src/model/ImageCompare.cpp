/*
 * Compares two radio images and builds a text report of what changes from the older to the newer.
 * CompareImages runs one builder per section; each walks its entries by index and returns finished
 * lines. Channel, VFO and call channel records go through RecordChanges, which breaks both records
 * into the same list of labelled parts and reports the parts that differ, while SettingLines
 * compares settings row by row. The counts in ImageDifferences come from the number of lines, so a
 * line must stand for one differing entry or row, and the memory channels must stay the first
 * section.
 */
#include "ImageCompare.h"

#include "InputFile.h"
#include "MemoryRecord.h"
#include "RadioImage.h"
#include "TextBytes.h"

namespace quarn {

namespace {

// Stands in for an absent value, so that neither side of an arrow is left blank.
constexpr const char *kNone = "(none)";

// Texts from a file or the radio, as the window shows them (a byte as its Latin-1 character,
// in UTF-8), with control characters escaped so that a report line stays one line.
std::string Shown(std::string_view text) {
    return text.empty() ? std::string(kNone) : ShownBytes(text);
}

// Record digits are hertz: "00145500000" parses to 145500000 and reads "145.500". A field that is
// not a number is shown as it stands, so a damaged record still gives a readable line.
std::string Mhz(std::string_view digits) {
    auto hertz = ParseInteger(digits);
    if (!hertz)
        return Shown(digits);
    return FormatFrequencyMHz(*hertz, '.');
}

// Keeps at least two decimals and as many more as the hertz need: "000600000" reads "0.60" and
// "000012500" reads "0.0125".
std::string Offset(std::string_view digits) {
    auto hertz = ParseInteger(digits);
    return hertz ? FormatOffsetMHz(*hertz, '.') : Shown(digits);
}

// Other characters are passed through, so an unexpected flag value is still visible as a
// difference.
std::string OnOff(std::string_view flag) {
    if (flag == "1")
        return "on";
    if (flag == "0")
        return "off";
    return Shown(flag);
}

// The digit is an index into StepTable; the range test must come before the lookup because
// operator[] does not check it.
std::string Step(std::string_view digit) {
    auto index = ParseInteger(digit);
    if (index && *index >= 0 && *index < static_cast<std::int64_t>(StepTable.size()))
        return StepTable[static_cast<std::size_t>(*index)].text;
    return Shown(digit);
}

// Tone numbers run from 1 to 39 without 2. Number 2 has to be refused here because
// ToneNumberToIndex maps it to index 0, the same as number 1, and two different records would then
// read alike.
std::string Tone(std::string_view number) {
    auto n = ParseInteger(number);
    if (n && *n >= 1 && *n <= 39 && *n != 2)
        return ToneTable.at(static_cast<std::size_t>(ToneNumberToIndex(static_cast<int>(*n))));
    return Shown(number);
}

// One part of a channel as the user sees it: a label ("" for the receive frequency) and its
// value, with a unit written once after both values.
struct Part {
    const char *Label;
    std::string Value;
    const char *Unit = "";
    bool FromTx = false; // read from the transmit record
};

// The parts of a memory, VFO or call channel record, the same labels in the same order for
// every form, so that two records compare part by part.
std::vector<Part> RecordParts(std::string_view record, std::string_view txRecord) {
    // A split record has no offset field, so its mode and lockout flag sit nine positions earlier:
    // 32 and 34 instead of 41 and 43. The shift digit is not looked at in that case, and the text
    // is "split".
    const bool split = IsSplitRecord(record);
    const std::string_view shift = RecordField(record, 15);
    std::string shiftText = split          ? "split"
                            : shift == "0" ? "simplex"
                            : shift == "1" ? "+"
                            : shift == "2" ? "-"
                                           : Shown(shift);
    const std::string_view mode = RecordField(record, split ? 32 : 41);
    // A record that ends before this position gives an empty field, which is listed as "(none)"
    // below rather than as "off".
    const std::string_view lockout = RecordField(record, split ? 34 : 43);
    return {
        {"", Mhz(RecordField(record, 1, 11)), " MHz"},
        {"step", Step(RecordField(record, 13))},
        {"shift", shiftText},
        {"reverse", OnOff(RecordField(record, 17))},
        {"tone", OnOff(RecordField(record, 19))},
        {"tone frequency", Tone(RecordField(record, 24, 2))},
        {"CTCSS", OnOff(RecordField(record, 21))},
        {"CTCSS frequency", Tone(RecordField(record, 28, 2))},
        {"offset", split ? kNone : Offset(RecordField(record, 31, 9)), split ? "" : " MHz"},
        {"TX", split ? Mhz(RecordField(txRecord, 1, 11)) : kNone, split ? " MHz" : "", true},
        {"TX step", split ? Step(RecordField(txRecord, 13)) : kNone, "", true},
        {"mode", mode == "0"   ? "FM"
                 : mode == "1" ? "AM"
                               : Shown(mode)},
        {"lockout", lockout.empty() ? kNone : OnOff(lockout)},
    };
}

// Equal units are written once at the end, as in "145.500 -> 145.525 MHz". Different units stay
// with their own value, as in "TX 145.600 MHz -> (none)" when a split channel becomes a simplex
// one.
std::string Change(const char *label, const std::string &from, const std::string &to,
                   const char *fromUnit = "", const char *toUnit = "") {
    std::string text = label;
    if (!text.empty())
        text += " ";
    if (std::string_view(fromUnit) == toUnit)
        return text + from + " -> " + to + fromUnit;
    return text + from + fromUnit + " -> " + to + toUnit;
}

// Adds nothing for an empty part, so callers can pass the result of a comparison without testing
// it first.
void Join(std::string &into, const std::string &part) {
    if (part.empty())
        return;
    if (!into.empty())
        into += ", ";
    into += part;
}

// The changes between two channel records, "" when they are the same.
std::string RecordChanges(std::string_view oldRx, std::string_view oldTx, std::string_view newRx,
                          std::string_view newTx) {
    // The transmit records matter only while the receive record is a split one; otherwise a
    // leftover difference between them is not reported.
    if (oldRx == newRx && (oldTx == newTx || !IsSplitRecord(newRx)))
        return {};
    const bool oldEmpty = IsEmptyRecord(oldRx), newEmpty = IsEmptyRecord(newRx);
    // Two empty records count as equal even if the characters after their zero frequency differ.
    if (oldEmpty && newEmpty)
        return {};
    if (oldEmpty || newEmpty) {
        const std::string used = Mhz(RecordField(oldEmpty ? newRx : oldRx, 1, 11)) + " MHz";
        return oldEmpty ? "empty -> " + used : used + " -> empty";
    }
    // Both lists come from the same initializer, so index i is the same label on both sides
    // whatever form each record has.
    const std::vector<Part> from = RecordParts(oldRx, oldTx), to = RecordParts(newRx, newTx);
    std::string text;
    // These remember which of the two records already has a visible change, so the raw text
    // fallbacks below run just for the record whose difference would otherwise go unmentioned.
    bool rxShown = false, txShown = false;
    for (std::size_t i = 0; i < from.size(); ++i)
        if (from[i].Value != to[i].Value || std::string_view(from[i].Unit) != to[i].Unit) {
            Join(text, Change(from[i].Label, from[i].Value, to[i].Value, from[i].Unit, to[i].Unit));
            (from[i].FromTx ? txShown : rxShown) = true;
        }
    // A record can differ beyond the parts shown (a character the program does not read, the
    // tail of a longer transmit record): name the record that does, only that one.
    if (!rxShown && oldRx != newRx)
        Join(text, "record " + Shown(oldRx) + " -> " + Shown(newRx));
    // Between a split and a non-split record the shift part has already changed, so the raw
    // transmit records are compared only when both sides are split.
    if (!txShown && oldTx != newTx && IsSplitRecord(oldRx) && IsSplitRecord(newRx))
        Join(text, "TX record " + Shown(oldTx) + " -> " + Shown(newTx));
    return text;
}

std::string NameChange(const std::string &from, const std::string &to) {
    return from == to ? std::string() : Change("name", Shown(from), Shown(to));
}

void Add(std::vector<std::string> &lines, const std::string &label, const std::string &changes) {
    if (!changes.empty())
        lines.push_back(label + ": " + changes);
}

std::vector<std::string> ChannelLines(const RadioImage &older, const RadioImage &newer) {
    std::vector<std::string> lines;
    for (int i = 0; i < ChannelTable::kSlotCount; ++i) {
        const ChannelTable::Slot &a = older.Channels.At(i), &b = newer.Channels.At(i);
        const bool oldEmpty = IsEmptyRecord(a.RxRecord), newEmpty = IsEmptyRecord(b.RxRecord);
        std::string text;
        // When a channel appears or disappears, its frequency and name go on the filled side, as
        // in "empty -> 145.500 MHz, name RPT". Otherwise the name is compared separately, which
        // also catches a name change on a channel that is empty in both images.
        if (oldEmpty != newEmpty) {
            auto used = [](const ChannelTable::Slot &slot) {
                std::string shown = Mhz(RecordField(slot.RxRecord, 1, 11)) + " MHz";
                if (!slot.Name.empty())
                    shown += ", name " + Shown(slot.Name);
                return shown;
            };
            text = oldEmpty ? "empty -> " + used(b) : used(a) + " -> empty";
        } else {
            text = RecordChanges(a.RxRecord, a.TxRecord, b.RxRecord, b.TxRecord);
            Join(text, NameChange(a.Name, b.Name));
        }
        Add(lines, "Channel " + ChannelTable::ChannelId(i), text);
    }
    return lines;
}

std::vector<std::string> VfoLines(const RadioImage &older, const RadioImage &newer) {
    std::vector<std::string> lines;
    for (int i = 0; i < VfoTable::kEntryCount; ++i) {
        const VfoTable::Entry &a = older.Vfos.At(i), &b = newer.Vfos.At(i);
        // A VFO entry is compared by its single record, so both transmit records are passed as
        // empty and compare equal.
        std::string text = RecordChanges(a.Record, "", b.Record, "");
        if (a.LowerLimit != b.LowerLimit)
            Join(text, Change("lower limit", std::to_string(a.LowerLimit),
                              std::to_string(b.LowerLimit), " MHz", " MHz"));
        if (a.UpperLimit != b.UpperLimit)
            Join(text, Change("upper limit", std::to_string(a.UpperLimit),
                              std::to_string(b.UpperLimit), " MHz", " MHz"));
        // The power index is compared only for entries that have a band power; a difference
        // elsewhere gives no line.
        if (VfoTable::HasBandPower(i) && a.Power != b.Power) {
            // An index outside the list is written as its number, so the lookup stays in range and
            // the value still shows.
            auto power = [](int index) {
                return index >= 0 && index < static_cast<int>(VfoTable::kPowerItems.size())
                           ? std::string(VfoTable::kPowerItems.at(static_cast<std::size_t>(index)))
                           : std::to_string(index);
            };
            Join(text, Change("power", power(a.Power), power(b.Power)));
        }
        Add(lines, std::string("VFO ") + VfoTable::kGridLabels.at(static_cast<std::size_t>(i)),
            text);
    }
    return lines;
}

std::vector<std::string> CallLines(const RadioImage &older, const RadioImage &newer) {
    std::vector<std::string> lines;
    for (int i = 0; i < CallChannelTable::kEntryCount; ++i) {
        const CallChannelTable::Entry &a = older.CallChannels.At(i), &b = newer.CallChannels.At(i);
        Add(lines,
            std::string("Call channel ") +
                CallChannelTable::kGridLabels.at(static_cast<std::size_t>(i)),
            RecordChanges(a.Record, a.TxRecord, b.Record, b.TxRecord));
    }
    return lines;
}

std::vector<std::string> DtmfLines(const RadioImage &older, const RadioImage &newer) {
    std::vector<std::string> lines;
    for (int i = 0; i < DtmfTable::kMemoryCount; ++i) {
        const DtmfTable::Memory &a = older.Dtmf.At(i), &b = newer.Dtmf.At(i);
        std::string text;
        if (a.Code != b.Code)
            Join(text, Change("code", Shown(a.Code), Shown(b.Code)));
        Join(text, NameChange(a.Name, b.Name));
        Add(lines, "DTMF " + std::to_string(i), text);
    }
    return lines;
}

// Turns a stored value into the words of its control. A list choice below 0 reads "(none)"; one
// beyond the items, or whose item text is empty, falls back to its number.
std::string FieldText(const SettingsBlock &block, int field) {
    const SettingField &f = block.Field(field);
    const SettingsBlock::Value &v = block.At(field);
    switch (f.Kind) {
    case ControlKind::CheckBox:
        return v.Number == 1 ? "on" : "off";
    case ControlKind::RadioGroup:
    case ControlKind::DropDownList:
        if (v.Number < 0)
            return kNone;
        if (v.Number < static_cast<int>(f.Items.size()) &&
            !f.Items[static_cast<std::size_t>(v.Number)].empty())
            return f.Items[static_cast<std::size_t>(v.Number)];
        return std::to_string(v.Number);
    case ControlKind::SpinEdit:
        return std::to_string(v.Number);
    case ControlKind::TextEdit:
        return Shown(v.Text);
    }
    return {};
}

std::vector<std::string> SettingLines(const char *prefix, const SettingsBlock &older,
                                      const SettingsBlock &newer, bool onlyTransferred) {
    std::vector<std::string> lines;
    // The loop header has no increment because the inner loop moves field past the whole row. That
    // also lets the continue below go straight to the next row. The layout is taken from newer and
    // used to index older, so both blocks need the same fields.
    for (int field = 0; field < newer.FieldCount();) {
        const int row = newer.RowOf(field);
        bool differs = false;
        std::string from, to;
        for (; field < newer.FieldCount() && newer.RowOf(field) == row; ++field) {
            // One differing field is enough to report the row, and the texts of all its fields are
            // joined with spaces, so the reader sees the complete setting on both sides.
            differs = differs || !(older.At(field) == newer.At(field));
            // Appended piece by piece: "literal" + string draws false -Wrestrict warnings
            // from GCC 12 at -O3.
            if (!from.empty())
                from += ' ';
            from += FieldText(older, field);
            if (!to.empty())
                to += ' ';
            to += FieldText(newer, field);
        }
        if (!differs || (onlyTransferred && !newer.Transferred(row)))
            continue;
        std::string caption = newer.Row(row).Caption;
        // The inner loop has already stepped past the row, so field - 1 is the row's last field.
        if (caption.empty())
            caption = newer.Field(field - 1).Caption;
        lines.push_back(std::string(prefix) + ", " + caption + ": " + from + " -> " + to);
    }
    return lines;
}

std::string Differences(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " difference" : " differences");
}

} // namespace

int ImageDifferences::Total() const {
    int total = 0;
    for (const Section &section : Sections)
        total += static_cast<int>(section.Lines.size());
    return total;
}

// Relies on CompareImages adding the memory channels first. A default-constructed result has no
// sections and counts 0.
int ImageDifferences::ChannelCount() const {
    return Sections.empty() ? 0 : static_cast<int>(Sections.front().Lines.size());
}

std::string ImageDifferences::Text() const {
    if (Same())
        return "No differences: the two images are the same.\n";
    std::string text;
    for (const Section &section : Sections) {
        if (section.Lines.empty())
            continue;
        text += section.Name + ": " + Differences(section.Lines.size()) + "\n";
        for (const std::string &line : section.Lines)
            text += "  " + line + "\n";
    }
    return text;
}

// Sections are added even when they have no lines, which keeps their positions fixed; Text skips
// the empty ones. Swapping the arguments reverses every arrow and also changes which image's model
// decides what OnlyTransferred leaves out.
ImageDifferences CompareImages(const RadioImage &older, const RadioImage &newer,
                               CompareOptions options) {
    ImageDifferences d;
    d.Sections.push_back({"Memory channels", ChannelLines(older, newer)});
    d.Sections.push_back({"VFOs", VfoLines(older, newer)});
    // Availability is asked of the newer image because that is the one a write would send.
    d.Sections.push_back(
        {"Call channels", options.OnlyTransferred && !newer.CallChannels.Available()
                              ? std::vector<std::string>{}
                              : CallLines(older, newer)});
    d.Sections.push_back({"DTMF memories", DtmfLines(older, newer)});
    d.Sections.push_back(
        {"Radio settings",
         SettingLines("Radio", older.RadioSettings, newer.RadioSettings, options.OnlyTransferred)});
    d.Sections.push_back(
        {"APRS settings",
         SettingLines("APRS", older.AprsSettings, newer.AprsSettings, options.OnlyTransferred)});
    d.Sections.push_back(
        {"SSTV and Sky Command settings",
         SettingLines("SSTV", older.SstvSettings, newer.SstvSettings, options.OnlyTransferred)});
    return d;
}

} // namespace quarn
