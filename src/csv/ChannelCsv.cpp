/*
 * Converts channels between the radio's comma-separated records and CHIRP-style CSV rows, in both
 * directions. Export walks the table, turns each used slot into a ChirpChannel through ToChirp and
 * writes the rows as text. Import is split in two: PlanImport parses and judges the whole file
 * without touching an image, with Decide choosing per row between storing, adapting and skipping,
 * and Apply then puts the plan's stores into an image under the undo history. ToChirp and Decide
 * mirror each other: the character positions one reads are those the other's format strings write,
 * and the comment words one writes are those the other looks for, so they have to change together.
 */
#include "ChannelCsv.h"

#include "InputFile.h"

#include "CsvTable.h"
#include "FrequencyBands.h"
#include "RadioImage.h"
#include "SaveFileLines.h"
#include "TextBytes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>

namespace quarn {

namespace {

// Frequencies, shifts and steps are whole hertz throughout, so the band limits and the remainder
// tests below are exact.
constexpr Hertz kMHz = 1000000;
constexpr std::size_t kNameLength = 8;

// The tones in list order, in tenths of a hertz.
const std::array<int, 38> &ToneTenths() {
    // Built on the first call and kept. The number is the part of the table's text before the
    // first blank, and tenths make it an integer, so tones compare exactly: 88.5 becomes 885. A
    // text that does not parse leaves 0 in its place.
    static const std::array<int, 38> tones = [] {
        std::array<int, 38> t{};
        for (std::size_t i = 0; i < ToneTable.size(); ++i) {
            std::string text = ToneTable[i];
            text = text.substr(0, text.find(' '));
            t[i] = static_cast<int>(ChirpColumns::ParseScaled(text, 1).value_or(0));
        }
        return t;
    }();
    return tones;
}

// The place in the list, not the number the record holds; ToneIndexToNumber makes that step when
// the record is written. There is no nearest match: a tone that differs by a tenth gives nothing.
std::optional<int> ToneIndex(int tenths) {
    const auto &tones = ToneTenths();
    auto found = std::find(tones.begin(), tones.end(), tenths);
    if (found == tones.end())
        return std::nullopt;
    return static_cast<int>(found - tones.begin());
}

// Positions count from 1, as the record's formats in Decide show: eleven frequency digits, a comma
// at 12, the step at 13. A field that is not a number reads as 0, which for the flags means off.
int DigitAt(std::string_view record, int pos) {
    auto value = ParseInteger(RecordField(record, pos));
    return value ? static_cast<int>(*value) : 0;
}

// An unreadable field is treated as tone number 9. The clamp keeps the index inside the 38 entries
// whatever number the record holds, so a damaged record still exports with some tone.
int ToneTenthsOfNumber(std::string_view record, int pos) {
    auto number = ParseInteger(RecordField(record, pos, 2));
    int index = ToneNumberToIndex(number ? static_cast<int>(*number) : 9);
    index = std::clamp(index, 0, 37);
    return ToneTenths()[static_cast<std::size_t>(index)];
}

// VHF 118-174 MHz (174.000 itself allowed, as the editor keeps it), UHF 400-480 MHz.
int BandOf(Hertz f) {
    if (f >= 118 * kMHz && f <= 174 * kMHz)
        return 1;
    // The upper end is exclusive here, unlike on VHF: 480.000 MHz itself gives 0 and the row is
    // skipped.
    if (f >= 400 * kMHz && f < 480 * kMHz)
        return 2;
    return 0;
}

std::string MHzText(Hertz f) {
    return FormatFrequencyMHz(f, '.');
}

std::string StepText(Hertz step) {
    std::string text = ChirpColumns::FormatScaled(step, 3);
    // The first loop stops at the decimal point, so zeros of the whole part survive: 12.500
    // becomes 12.5, and 10.000 becomes "10." and then 10.
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text + " kHz";
}

// The step the memory editor proposes for a frequency (5 kHz on model A's two-metre band,
// 12.5 kHz on model E's, 25 kHz on UHF), with 25 kHz for the air band.
Hertz StandardStep(Hertz frequency, RadioModelId model) {
    if (frequency >= 136 * kMHz && frequency < 174 * kMHz)
        return model == kModelE ? 12500 : 5000;
    return 25000;
}

// The step index for a frequency: the given step when the radio has it; else the standard
// step when it divides the frequency, else the largest of the radio's steps that does (5 kHz
// when none does).
int StepIndex(Hertz step, Hertz frequency, RadioModelId model, std::vector<std::string> &notes) {
    for (std::size_t i = 0; i < StepTable.size(); ++i)
        if (StepTable[i].hertz == step)
            return static_cast<int>(i);
    // Index 0 stands when no step divides the frequency.
    int chosen = 0;
    const Hertz standard = StandardStep(frequency, model);
    // The last match wins, so this finds the largest divisor only as long as StepTable is in
    // ascending order.
    for (std::size_t i = 0; i < StepTable.size(); ++i)
        if (frequency % StepTable[i].hertz == 0)
            chosen = static_cast<int>(i);
    // Runs after the search above so that the standard step overrides it. 433.0125 MHz is not a
    // multiple of 25 kHz, so there the largest divisor found above stays.
    for (std::size_t i = 0; i < StepTable.size(); ++i)
        if (StepTable[i].hertz == standard && frequency % standard == 0)
            chosen = static_cast<int>(i);
    // A step of 0 means the file gave none; choosing one is then no adaptation and is not
    // reported.
    if (step != 0)
        notes.push_back("step " + StepText(step) + " is not one of the radio's: " +
                        StepTable[static_cast<std::size_t>(chosen)].text + " taken");
    return chosen;
}

// ToChirp writes these words and the import searches for them. Changing either means that files
// exported earlier lose the setting on import.
constexpr std::string_view kTxStepNote = "TX step ";
constexpr std::string_view kReverseNote = "Reverse";

// True when the comment holds the word on its own (blank-separated).
bool HasCommentWord(const std::string &comment, std::string_view word) {
    // A hit inside a longer word does not end the search: in "Reversed Reverse" the first is
    // refused for the letter after it and the second is accepted.
    for (std::size_t at = comment.find(word); at != std::string::npos;
         at = comment.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || comment[at - 1] == ' ') && (end == comment.size() || comment[end] == ' '))
            return true;
    }
    return false;
}

// The transmit step a comment carries ("TX step 12.5 kHz"), as the export writes it.
std::optional<int> TxStepOfComment(const std::string &comment) {
    const std::size_t at = comment.find(kTxStepNote);
    if (at == std::string::npos)
        return std::nullopt;
    const std::string rest = comment.substr(at + kTxStepNote.size());
    // The step must match the table's text in full and be followed by a blank or the end, so other
    // comment text may come after it. A step the table lacks gives nothing, and the caller falls
    // back on the step column.
    for (std::size_t i = 0; i < StepTable.size(); ++i) {
        const std::string text = StepTable[i].text;
        if (rest.compare(0, text.size(), text) == 0 &&
            (rest.size() == text.size() || rest[text.size()] == ' '))
            return static_cast<int>(i);
    }
    return std::nullopt;
}

// The radio keeps a name as bytes, one per character, read as Latin-1 (as the export writes
// them in UTF-8). A control character (a tab, a line break) is dropped; a character above
// U+00FF and a byte that is not UTF-8 become "?", each named, so that the name keeps its
// length and layout.
std::string CleanName(const std::string &given, std::vector<std::string> &notes) {
    const TextAsBytes held = BytesFromUtf8(TrimLine(given));
    std::string name;
    bool dropped = false;
    for (const char c : held.Bytes) {
        if (IsControlCharacter(c)) {
            dropped = true;
            continue;
        }
        name += c;
    }
    if (const std::string beyond = UnheldList(held.Unheld, UnheldKind::Characters); !beyond.empty())
        notes.push_back("characters a name cannot hold (only U+0000-U+00FF) became \"?\": " +
                        beyond);
    if (const std::string bytes = UnheldList(held.Unheld, UnheldKind::Bytes); !bytes.empty())
        notes.push_back("bytes in the name that are not UTF-8 became \"?\": " + bytes);
    if (dropped)
        notes.push_back("control characters in the name were dropped");
    // Measured after the conversion and after control characters are dropped, so neither a
    // two-byte UTF-8 letter nor a tab costs extra room: eight letters with a tab among them are
    // kept whole.
    if (name.size() > kNameLength) {
        notes.push_back("name " + ShownBytes(QuoteForMessage(name)) + " cut to 8 characters");
        name.resize(kNameLength);
    }
    return name;
}

// What became of one row. Without a Slot the row is skipped and Skip gives the reason; with one,
// Notes lists what was changed to make it fit. Notes may already hold entries when a later check
// skips the row, and PlanImport then ignores them.
struct Decision {
    std::optional<ChannelTable::Slot> Slot;
    std::string Skip;
    std::vector<std::string> Notes;
};

// Turns one parsed row into the records the radio keeps. The checks run in order and the first
// that cannot be met ends the row, so d.Slot is set only at the very end and a skipped row never
// carries a half-built one.
Decision Decide(const ChirpChannel &c, RadioModelId model) {
    Decision d;
    auto skip = [&](std::string why) {
        d.Skip = std::move(why);
        return d;
    };
    const Hertz rx = c.Frequency;
    if (rx == 0)
        return skip("no frequency");
    const int band = BandOf(rx);
    if (band == 0)
        return skip("frequency " + MHzText(rx) +
                    " MHz is outside the radio's bands (118-174 and 400-480 MHz)");

    // Mode.
    int mode = 0;
    // AM needs both model A and a frequency below 136 MHz; otherwise the channel is kept as FM
    // with a note. An empty mode counts as FM without a note, while any other mode skips the row.
    if (c.Mode == "AM") {
        if (model == kModelA && rx < 136 * kMHz)
            mode = 1;
        else
            d.Notes.push_back("AM is only held on the air band of model A: stored as FM");
    } else if (c.Mode == "NFM") {
        d.Notes.push_back("NFM stored as FM");
    } else if (!c.Mode.empty() && c.Mode != "FM") {
        return skip("mode " + c.Mode + " is not held");
    }

    // Tones. The field a mode does not use keeps its value when the radio has that tone.
    bool toneOn = false, ctcssOn = false;
    // Only for the tone the row's mode really uses: an unknown one sets the skip reason and the
    // caller returns d at once. A tone in the unused column goes through ToneIndex directly and
    // silently falls back to index 7, since it is never sent.
    auto usedTone = [&](int tenths) -> std::optional<int> {
        auto index = ToneIndex(tenths);
        if (!index)
            d.Skip = "tone " + ChirpColumns::FormatScaled(tenths, 1) +
                     " Hz is not one of the radio's 38 tones";
        return index;
    };
    int toneIndex = ToneIndex(c.RToneTenths).value_or(7);
    int ctcssIndex = ToneIndex(c.CToneTenths).value_or(7);
    // Both switches stay off, but the two tone indexes above still go into the record.
    if (c.ToneMode.empty()) {
    } else if (c.ToneMode == "Tone") {
        auto index = usedTone(c.RToneTenths);
        if (!index)
            return d;
        toneOn = true;
        toneIndex = *index;
    } else if (c.ToneMode == "TSQL") {
        auto index = usedTone(c.CToneTenths);
        if (!index)
            return d;
        ctcssOn = true;
        ctcssIndex = *index;
    } else if (c.ToneMode == "Cross" && c.CrossMode == "Tone->") {
        auto index = usedTone(c.RToneTenths);
        if (!index)
            return d;
        toneOn = true;
        toneIndex = *index;
        // The two cross modes that can be expressed are tested before the general Cross branch
        // below, which skips the rest. Tone->Tone fits only when both columns name the same tone,
        // because it is then plain tone squelch.
        d.Notes.push_back("cross mode Tone-> stored as Tone");
    } else if (c.ToneMode == "Cross" && c.CrossMode == "Tone->Tone" &&
               c.RToneTenths == c.CToneTenths) {
        auto index = usedTone(c.CToneTenths);
        if (!index)
            return d;
        ctcssOn = true;
        ctcssIndex = *index;
        d.Notes.push_back("cross mode Tone->Tone with one tone stored as tone squelch");
    } else if (c.ToneMode == "DTCS" || c.ToneMode == "DTCS-R") {
        return skip("DTCS is not held");
    } else if (c.ToneMode == "TSQL-R") {
        return skip("reverse tone squelch is not held");
    } else if (c.ToneMode == "Cross") {
        return skip("cross mode " + c.CrossMode + " is not held");
    } else {
        return skip("tone mode " + QuoteForMessage(c.ToneMode) + " is not known");
    }

    // Duplex, offset, split. The radio transmits only in the band it receives in, as the
    // memory editor holds it; a row that would transmit elsewhere says so in the editor's words.
    const FrequencyBand txBand = TransmitBandOf(rx).value_or(band == 1 ? kVhfBand : kUhfBand);
    auto outsideBand = [&](Hertz target) {
        return skip(TransmitOutsideBandText(MHzText(target), txBand, '.'));
    };
    // In a split row the Offset column is the transmit frequency, so it must not be taken for a
    // shift. For an empty Duplex the offset is kept with shift 0: a simplex row with 0.600 stores
    // 000600000, and ToChirp gives it back.
    int shift = 0;
    Hertz offset = c.Duplex == "split" ? 0 : c.Offset;
    std::optional<Hertz> tx;
    if (c.Duplex.empty()) {
    } else if (c.Duplex == "+" || c.Duplex == "-") {
        const Hertz target = c.Duplex == "+" ? rx + c.Offset : rx - c.Offset;
        if (!txBand.Holds(target))
            return outsideBand(target);
        // The band check comes first, so this only converts shifts whose target may be used: 430
        // MHz with "+" and 10 MHz becomes a split channel transmitting on 440 MHz. Setting tx is
        // what selects the split record further down.
        if (c.Offset >= 10 * kMHz) {
            tx = target;
            offset = 0;
            d.Notes.push_back("shift of 10 MHz or more stored as a split channel");
        } else {
            shift = c.Duplex == "+" ? 1 : 2;
        }
    } else if (c.Duplex == "split") {
        if (c.Offset == 0)
            return skip("split without a transmit frequency");
        if (!txBand.Holds(c.Offset))
            return outsideBand(c.Offset);
        tx = c.Offset;
    } else if (c.Duplex == "off") {
        d.Notes.push_back("transmit inhibit is not held: stored as simplex");
        offset = 0;
    } else {
        return skip("Duplex " + QuoteForMessage(c.Duplex) + " is not known");
    }
    // Rounds to the nearest 10 kHz, halves upwards: 612500 Hz becomes 610000 and 615000 becomes
    // 620000. It comes before the size check below because rounding can carry a shift up to 1000
    // MHz, which needs a tenth digit.
    if (!tx && offset % 10000 != 0) {
        const Hertz rounded = (offset + 5000) / 10000 * 10000;
        d.Notes.push_back("shift " + MHzText(offset) + " MHz rounded to " + MHzText(rounded) +
                          " MHz");
        offset = rounded;
    }
    // The record holds a shift of nine digits: a larger one cannot be held, not even as 0.
    if (offset >= 1000 * kMHz)
        return skip("shift " + MHzText(offset) +
                    " MHz does not fit the record (999.99 MHz at "
                    "most)");

    // Passes d.Notes itself, so a replaced receive step counts as an adaptation of the row.
    const int step = StepIndex(c.Step, rx, model, d.Notes);
    bool lockout = false;
    if (c.Skip == "S")
        lockout = true;
    else if (c.Skip == "P")
        d.Notes.push_back("priority scan is not held: stored without lockout");
    else if (!c.Skip.empty())
        d.Notes.push_back("Skip " + QuoteForMessage(c.Skip) +
                          " is not known: stored without lockout");

    // CHIRP has no column for the reverse setting: this program's export notes it in the
    // comment.
    const bool reverse = HasCommentWord(c.Comment, kReverseNote);
    ChannelTable::Slot slot;
    char record[64];
    const int toneNumber = ToneIndexToNumber(toneIndex);
    const int ctcssNumber = ToneIndexToNumber(ctcssIndex);
    // A split record has a fixed 0 for the shift and an empty offset field. Those nine missing
    // digits move mode and lockout to positions 32 and 34, where ToChirp reads them for split
    // records.
    if (tx) {
        std::snprintf(record, sizeof record, "%011lld,%d,0,%d,%d,%d,,%02d,,%02d,,%d,%d",
                      static_cast<long long>(rx), step, reverse ? 1 : 0, toneOn ? 1 : 0,
                      ctcssOn ? 1 : 0, toneNumber, ctcssNumber, mode, lockout ? 1 : 0);
        slot.RxRecord = record;
        // The CSV has one step column: a transmit step of its own travels in the comment, as
        // this program's export writes it. Otherwise the transmit frequency takes the step
        // column's, and a step it cannot take is an adaptation the summary counts.
        std::vector<std::string> txNotes;
        // The comment's step wins over the step column. The column's step is looked up again for
        // the transmit frequency because a replacement depends on the frequency it has to divide.
        // Notes are gathered apart so that each can be marked as concerning transmit.
        const std::optional<int> ownStep = TxStepOfComment(c.Comment);
        const int txStep = ownStep ? *ownStep : StepIndex(c.Step, *tx, model, txNotes);
        for (const std::string &note : txNotes)
            d.Notes.push_back("transmit " + note);
        std::snprintf(record, sizeof record, "%011lld,%d,", static_cast<long long>(*tx), txStep);
        slot.TxRecord = record;
    } else {
        // The zero padding keeps every field at its fixed position, which the readers rely on.
        // 145.600 MHz with a minus shift of 0.600 MHz and step index 0 starts "00145600000,0,2,"
        // and has 000600000 from position 31, then mode at 41 and lockout at 43.
        std::snprintf(record, sizeof record, "%011lld,%d,%d,%d,%d,%d,,%02d,,%02d,%09lld,%d,%d",
                      static_cast<long long>(rx), step, shift, reverse ? 1 : 0, toneOn ? 1 : 0,
                      ctcssOn ? 1 : 0, toneNumber, ctcssNumber, static_cast<long long>(offset),
                      mode, lockout ? 1 : 0);
        slot.RxRecord = record;
    }
    slot.Name = CleanName(c.Name, d.Notes);
    d.Slot = slot;
    return d;
}

// Each note brings its own leading separator, as the list is appended to "stored in" and the
// channel's name; no notes give an empty text.
std::string JoinNotes(const std::vector<std::string> &notes) {
    std::string text;
    for (const std::string &note : notes)
        text += "; " + note;
    return text;
}

} // namespace

// Adapted rows are a part of the stored ones, not a third group: "3 rows: 2 stored (1 adapted), 1
// skipped."
std::string CsvImportPlan::Summary() const {
    const int stored = static_cast<int>(Stores.size());
    return std::to_string(Rows) + (Rows == 1 ? " row: " : " rows: ") + std::to_string(stored) +
           " stored (" + std::to_string(Adapted) + " adapted), " + std::to_string(Skipped) +
           " skipped.";
}

// Reads a record back into CSV fields, tolerating damaged ones: unreadable digits count as 0, and
// the step and tone indexes are clamped to their tables. The caller leaves out empty records.
ChirpChannel ChannelCsv::ToChirp(int index, const ChannelTable::Slot &slot) {
    ChirpChannel c;
    const std::string_view rx = slot.RxRecord;
    c.Location = index;
    c.Name = Utf8FromBytes(slot.Name);
    c.Frequency = RecordFrequency(rx);
    // Has to be known before mode and lockout are read, as their positions differ between the two
    // kinds of record.
    if (IsSplitRecord(rx)) {
        c.Duplex = "split";
        const Hertz tx = RecordFrequency(slot.TxRecord);
        // Without a readable transmit frequency the receive frequency is written, since an import
        // skips a split row whose Offset is 0.
        c.Offset = tx != 0 ? tx : c.Frequency;
        c.Mode = DigitAt(rx, 32) == 1 ? "AM" : "FM";
        c.Skip = DigitAt(rx, 34) == 1 ? "S" : "";
    } else {
        const int shift = DigitAt(rx, 15);
        c.Duplex = shift == 1 ? "+" : shift == 2 ? "-" : "";
        c.Offset = ParseInteger(RecordField(rx, 31, 9)).value_or(0);
        c.Mode = DigitAt(rx, 41) == 1 ? "AM" : "FM";
        c.Skip = DigitAt(rx, 43) == 1 ? "S" : "";
    }
    // The row has one tone mode, so with both switches on tone squelch wins. Both tone values are
    // exported in any case.
    c.ToneMode = DigitAt(rx, 21) == 1 ? "TSQL" : DigitAt(rx, 19) == 1 ? "Tone" : "";
    c.RToneTenths = ToneTenthsOfNumber(rx, 24);
    c.CToneTenths = ToneTenthsOfNumber(rx, 28);
    const int step = std::clamp(DigitAt(rx, 13), 0, static_cast<int>(StepTable.size()) - 1);
    c.Step = StepTable[static_cast<std::size_t>(step)].hertz;
    if (index >= ChannelTable::kRegularCount)
        c.Comment = ChannelTable::ChannelId(index);
    // Reverse and a split channel's own transmit step have no column: the comment carries
    // them, so that an import of this file gives the channel back as it was.
    if (DigitAt(rx, 17) == 1)
        c.Comment += (c.Comment.empty() ? "" : " ") + std::string(kReverseNote);
    // Noted only when it differs from the receive step, because an import without the note takes
    // the step column for both. The test for an empty transmit record matters: its step would read
    // as 0 and put a false "TX step" in the comment.
    if (IsSplitRecord(rx) && !slot.TxRecord.empty()) {
        const int txStep = DigitAt(slot.TxRecord, 13);
        if (txStep != step && txStep >= 0 && txStep < static_cast<int>(StepTable.size()))
            c.Comment += (c.Comment.empty() ? "" : " ") + std::string(kTxStepNote) +
                         StepTable[static_cast<std::size_t>(txStep)].text;
    }
    return c;
}

// Unused slots are left out, but each row carries its slot index as Location, so gaps in the table
// survive a round trip. The row count excludes the header; rows may be null.
std::string ChannelCsv::Export(const ChannelTable &table, int *rows) {
    std::vector<std::vector<std::string>> lines{ChirpColumns::Header()};
    for (int i = 0; i < ChannelTable::kSlotCount; ++i) {
        const ChannelTable::Slot &slot = table.At(i);
        if (IsEmptyRecord(slot.RxRecord) || RecordFrequency(slot.RxRecord) == 0)
            continue;
        lines.push_back(ChirpColumns::Row(ToChirp(i, slot)));
    }
    if (rows)
        *rows = static_cast<int>(lines.size()) - 1;
    return CsvTable::Write(lines);
}

// Works in two passes. The first reads every row and throws CsvFormatError with the line number at
// the first malformed one, so a broken file yields no plan at all. The second judges the channels
// one by one, where a problem costs only its own row and becomes a line in the report.
CsvImportPlan ChannelCsv::PlanImport(const std::string &bytes, RadioModelId model) {
    const std::vector<CsvRow> rows = CsvTable::Parse(bytes);
    if (rows.empty())
        throw CsvFormatError(1, "the file is empty; it needs a header line with Location and "
                                "Frequency");
    const CsvRow &header = rows.front();
    const auto &columns = ChirpColumns::Table();
    // Field position of each known column; -1 when the file lacks it.
    std::vector<int> position(columns.size(), -1);
    // Columns are found by name, so their order is free and unknown ones are ignored. If a name
    // occurs twice, the first column counts.
    for (std::size_t f = 0; f < header.Fields.size(); ++f) {
        const std::string name = TrimLine(header.Fields[f]);
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (name == columns[c].Header && position[c] < 0)
                position[c] = static_cast<int>(f);
    }
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].Required && position[c] < 0)
            throw CsvFormatError(header.Line,
                                 "the header has no " + std::string(columns[c].Header) + " column");

    CsvImportPlan plan;
    std::map<int, int> taken; // slot index -> line
    // The pointers refer into rows, which is const and lives until the function returns, so they
    // stay valid for the second pass.
    std::vector<std::pair<const CsvRow *, ChirpChannel>> channels;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const CsvRow &row = rows[r];
        // Blank lines, including rows of nothing but commas, are passed over and not counted in
        // the plan's Rows.
        if (std::all_of(row.Fields.begin(), row.Fields.end(),
                        [](const std::string &f) { return TrimLine(f).empty(); }))
            continue;
        // Extra fields would have no column to belong to, so they stop the import. A row that is
        // too short is accepted, and its missing fields keep ChirpChannel's defaults.
        if (row.Fields.size() > header.Fields.size())
            throw CsvFormatError(row.Line, std::to_string(row.Fields.size()) +
                                               " fields, but the header names only " +
                                               std::to_string(header.Fields.size()));
        ChirpChannel channel;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const int at = position[c];
            if (at < 0 || static_cast<std::size_t>(at) >= row.Fields.size())
                continue;
            if (auto error = columns[c].Read(row.Fields[static_cast<std::size_t>(at)], channel))
                throw CsvFormatError(row.Line, *error);
        }
        channels.emplace_back(&row, channel);
    }

    for (const auto &[row, channel] : channels) {
        ++plan.Rows;
        std::string where = "line " + std::to_string(row->Line) + ", location " +
                            std::to_string(channel.Location) + ": ";
        // Checked before the cast to int and before any use as a slot index, so Apply gets only
        // indexes inside the table.
        if (channel.Location < 0 || channel.Location >= ChannelTable::kSlotCount) {
            ++plan.Skipped;
            plan.Report.push_back(where + "skipped: past the table (0-199, and 200-219 for "
                                          "L0, U0 ... U9)");
            continue;
        }
        const int index = static_cast<int>(channel.Location);
        if (auto earlier = taken.find(index); earlier != taken.end()) {
            ++plan.Skipped;
            plan.Report.push_back(where + "skipped: location already given on line " +
                                  std::to_string(earlier->second));
            continue;
        }
        Decision d = Decide(channel, model);
        if (!d.Slot) {
            ++plan.Skipped;
            plan.Report.push_back(where + "skipped: " + d.Skip);
            continue;
        }
        taken[index] = row->Line;
        if (!d.Notes.empty())
            ++plan.Adapted;
        plan.Stores.push_back({index, *d.Slot});
        plan.Report.push_back(where + "stored in " + ChannelTable::ChannelId(index) +
                              JoinNotes(d.Notes));
    }
    return plan;
}

// Carries out a plan from PlanImport; slots the plan does not name are not assigned.
void ChannelCsv::Apply(const CsvImportPlan &plan, RadioImage &image) {
    ChannelTable &table = image.Channels;
    {
        // The editor's pending edit is a step of its own, so undoing the import keeps it.
        UndoHistory::Action edit(image.History, "Edit");
        image.CollectEditorEntry();
    }
    // Opened only after the block above has closed the edit's action, and kept open to the end of
    // the function, so all stores belong to the one "Import CSV" step.
    UndoHistory::Action import(image.History, "Import CSV");
    for (const CsvImportPlan::Store &store : plan.Stores) {
        table.AssignIfChanged(store.Index, store.Slot.RxRecord, store.Slot.Name,
                              store.Slot.TxRecord);
        table.UpdateGridRow(store.Index);
    }
    // Comes after the last store, as the channel in the editor may be one the import has just
    // replaced.
    image.ShowEditorEntry();
}

} // namespace quarn
