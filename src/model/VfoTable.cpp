#include "VfoTable.h"

#include "Errors.h"
#include "InputFile.h"
#include "MemoryRecord.h"

#include <cstdio>
#include <memory>

namespace quarn {

namespace {

// The program VFO limits as their masked edits show them.
std::string LimitText(int mhz) {
    return std::to_string(mhz);
}

// The text is trimmed before it is converted, so blanks around the digits do no harm.
int LimitFromEdit(const std::string &text) {
    return IntegerOrThrow(TrimLine(text));
}

// A limit of a PV reply: five digits, so any number up to 99999.
int LimitFromReply(std::string_view text) {
    const int mhz = IntegerOrThrow(text);
    if (mhz < 0 || mhz > VfoTable::kMaxRadioLimit)
        // Built by appending: GCC 12 at -O3 warns falsely about "literal" + string here.
        throw ConversionError(
            std::string("'").append(text).append("' is not a limit of the radio"));
    return mhz;
}

// The PV command's value: both limits, five digits each, the lower first.
std::string LimitsValue(int lower, int upper) {
    char limits[32];
    std::snprintf(limits, sizeof limits, "%5.5d,%5.5d", lower, upper);
    return limits;
}

// A number line of the file that holds a value up to most; one past the usual range is the
// radio's own value.
int ReadKeptNumber(SaveFileReader &reader, int usualMax, int most) {
    return static_cast<int>(reader.ReadNumberWithin(0, usualMax, 0, most));
}

} // namespace

// DefaultEntry reads the radio model from state, so the model should be set before the table is
// built. The grid texts stay empty until UpdateGridRow runs.
VfoTable::VfoTable(ImageState &state) : state_(state) {
    for (int i = 0; i < kEntryCount; ++i)
        entries_[static_cast<std::size_t>(i)] = DefaultEntry(i);
}

// The radio's value 1 is skipped: the indexes 0, 1 and 2 go out as 0, 2 and 3.
int VfoTable::PowerToRadio(int power) {
    return power > 0 ? power + 1 : 0;
}

// Reverses PowerToRadio for 0, 2 and 3. A reply of 1 also becomes index 0 and would go back out as
// 0.
int VfoTable::PowerFromRadio(int value) {
    return value > 0 ? value - 1 : value;
}

// The numbers after each record are upper limit, lower limit and power, so 135, 118, 0 means 118
// to 135 MHz with power index 0. For kModelE the records of entries 1 and 3 differ, and entry 3
// starts at 430 in place of 440. An index above 2 takes the last case.
VfoTable::Entry VfoTable::DefaultEntry(int index) const {
    const bool e = state_.RadioModel == kModelE;
    switch (index) {
    case 0:
        return {"00118000000,3,0,0,0,0,,09,,09,000600000,0", 135, 118, 0};
    case 1:
        return {e ? "00144000000,3,0,0,0,0,,09,,09,000000000,0"
                  : "00144000000,0,0,0,0,0,,09,,09,000000000,0",
                173, 136, 0};
    case 2:
        return {"00144000000,0,0,0,0,0,,09,,09,000000000,0", 147, 144, 0};
    default:
        return {e ? "00430000000,6,0,0,0,0,,09,,09,000000000,0"
                  : "00440000000,6,0,0,0,0,,09,,09,000000000,0",
                479, e ? 430 : 440, 0};
    }
}

void VfoTable::ResetToDefaults() {
    for (int i = 0; i < kEntryCount; ++i) {
        ResetEntry(i);
        UpdateGridRow(i);
    }
    // What the editor holds no longer belongs to an entry, so a later CollectFromEditor must not
    // store it over the defaults.
    CurrentIndex = -1;
}

void VfoTable::ResetEntry(int index) {
    entries_.at(static_cast<std::size_t>(index)) = DefaultEntry(index);
}

// The grid text is a stored copy, so this has to run after a record changes or the grid keeps the
// old frequency.
void VfoTable::UpdateGridRow(int index) {
    const Hertz hz = RecordFrequency(At(index).Record);
    gridText_.at(static_cast<std::size_t>(index)) =
        FormatFixedMHz(hz, 5, state_.Editor.Controls.Separator);
    if (state_.Observer)
        state_.Observer->VfoRowChanged(index);
}

// Indexes without a range check; AssignIfChanged has already looked the entry up with at().
void VfoTable::SetMark(int index) {
    marks_[static_cast<std::size_t>(index)] = true;
    state_.UnsavedChanges = true;
}

// Power, upper and lower are all int and come in this order, while Entry holds upper, lower,
// power; swapped arguments would still compile.
void VfoTable::AssignIfChanged(int index, const std::string &record, int power, int upper,
                               int lower) {
    Entry &entry = entries_.at(static_cast<std::size_t>(index));
    if (entry.Record != record) {
        entry.Record = record;
        SetMark(index);
    }
    if (entry.LowerLimit != lower) {
        entry.LowerLimit = lower;
        SetMark(index);
    }
    if (entry.UpperLimit != upper) {
        entry.UpperLimit = upper;
        SetMark(index);
    }
    if (entry.Power != power) {
        entry.Power = power;
        SetMark(index);
    }
}

// A negative index leaves the editor as it is. ReadFromRadio relies on this: it passes the grid
// row minus one, so row 0 arrives as -1.
void VfoTable::ShowInEditor(int index) {
    if (index < 0)
        return;
    const Entry &entry = At(index);
    EditorPanelState &panel = state_.Editor;
    EditorControls &editor = panel.Controls;
    try {
        // The editor is given the VFO record with ",0" added; CollectFromEditor cuts what the
        // editor builds back to kShortRecordLength.
        editor.ShowRecord(entry.Record + ",0", "");
    } catch (...) {
        // The controls may be partly filled by now, so the observer is told before the error goes
        // on. CurrentIndex still names the entry shown before.
        if (state_.Observer)
            state_.Observer->EditorChanged();
        throw;
    }
    editor.LowerVFOEdit = LimitText(entry.LowerLimit);
    editor.UpperVFOEdit = LimitText(entry.UpperLimit);
    editor.PowerComboBox = entry.Power;
    editor.PowerComboBoxEnabled = HasBandPower(index);
    // Set before UpdateKeptNote, which finds the entry through it.
    CurrentIndex = index;
    panel.MarkShown(EditorPanelState::VfoTab, index);
    UpdateKeptNote();
    if (state_.Observer)
        state_.Observer->EditorChanged();
}

void VfoTable::UpdateKeptNote() {
    EditorPanelState &panel = state_.Editor;
    panel.KeptNote.clear();
    if (CurrentIndex < 0 || IsEmptyRecord(At(CurrentIndex).Record))
        return;
    const EditorControls &editor = panel.Controls;
    // Compares the stored record with the one the controls would build now, so the note covers
    // what an edit would replace.
    panel.KeptNote = KeptUnlessChangedNote(
        "VFO " + GridLabel(CurrentIndex), "this VFO",
        RecordChangesOnEdit(At(CurrentIndex).Record, "",
                            editor.BuildRxRecord().substr(0, kShortRecordLength), "",
                            editor.Separator));
}

void VfoTable::CollectFromEditor() {
    EditorPanelState &panel = state_.Editor;
    if (!panel.VfosShown() || CurrentIndex < 0)
        return;
    const EditorControls &editor = panel.Controls;
    // Both limits are converted before AssignIfChanged runs, so a bad upper limit cannot leave a
    // new lower limit behind.
    const int lower = LimitFromEdit(editor.LowerVFOEdit);
    const int upper = LimitFromEdit(editor.UpperVFOEdit);
    const int power = editor.PowerComboBox;
    std::string record = editor.BuildRxRecord().substr(0, kShortRecordLength);
    // A record whose controls are as shown stays as stored, byte for byte, so a VFO changes
    // only when the user changes it.
    if (panel.ShownEntryIs(EditorPanelState::VfoTab, CurrentIndex) &&
        editor.SameReceive(panel.Shown))
        record = At(CurrentIndex).Record;
    AssignIfChanged(CurrentIndex, record, power, upper, lower);
    // The controls as they stand become the baseline, so a second collect without an edit in
    // between keeps the record just stored.
    panel.MarkShown(EditorPanelState::VfoTab, CurrentIndex);
    UpdateKeptNote();
    UpdateGridRow(CurrentIndex);
}

std::vector<std::string> VfoTable::UnknownValues() const {
    std::vector<std::string> values;
    for (int i = 0; i < kEntryCount; ++i) {
        for (const std::string &field : RecordUnusualFields(At(i).Record, RecordForm::Vfo))
            values.push_back("VFO " + GridLabel(i) + " " + field);
        if (std::string record = RecordNotSendable(i); !record.empty())
            values.push_back(record);
        if (std::string limits = LimitsNotSendable(i); !limits.empty())
            values.push_back(limits);
        if (HasBandPower(i)) {
            if (std::string power = PowerNotSendable(i); !power.empty())
                values.push_back(power);
        } else if (!KnownPower(At(i).Power)) {
            values.push_back("VFO " + GridLabel(i) + " power " + std::to_string(At(i).Power));
        }
    }
    return values;
}

std::string VfoTable::RecordNotSendable(int index) const {
    // A record is the radio's own and goes back byte for byte, in the short form that the
    // radio takes for a VFO. A record in the channel's normal form, which a radio may send,
    // cannot go as it is; the empty one stands for the radio's "N".
    const std::string &record = At(index).Record;
    if (record.size() == static_cast<std::size_t>(kShortRecordLength) || IsEmptyRecord(record))
        return {};
    return "VFO " + GridLabel(index) + " record of " + std::to_string(record.size()) +
           " characters";
}

std::string VfoTable::LimitsNotSendable(int index) const {
    const Entry &entry = At(index);
    if (KnownLimit(entry.LowerLimit) && KnownLimit(entry.UpperLimit))
        return {};
    return "PV " + std::to_string(kVfoNumbers[static_cast<std::size_t>(index)]) + "," +
           LimitsValue(entry.LowerLimit, entry.UpperLimit);
}

std::string VfoTable::PowerNotSendable(int index) const {
    const int power = At(index).Power;
    if (!HasBandPower(index) || KnownPower(power))
        return {};
    return "PC " + std::string(index == 1 ? "0" : "1") + "," + std::to_string(PowerToRadio(power));
}

void VfoTable::ClearEntry() {
    if (CurrentIndex < 0)
        return;
    const Entry defaults = DefaultEntry(CurrentIndex);
    // The defaults are stored before they are shown, so the marks come from the difference to the
    // old values. The collect afterwards finds the controls as shown, keeps the default record and
    // refreshes the grid row.
    AssignIfChanged(CurrentIndex, defaults.Record, defaults.Power, defaults.UpperLimit,
                    defaults.LowerLimit);
    ShowInEditor(CurrentIndex);
    CollectFromEditor();
}

void VfoTable::ReadFromRadio(RadioLink &link, const ReadSelection &only) {
    for (int i = 0; i < kEntryCount; ++i) {
        if (!Selected(only, static_cast<std::size_t>(i)))
            continue;
        const std::string v = std::to_string(kVfoNumbers[static_cast<std::size_t>(i)]);
        // The entry is stored only once all of its reads arrived and converted.
        std::string record =
            link.QueryCommand("VR " + v + "\r", 6, 100, std::string(DefaultRecord));
        if (std::string why = RecordLayoutError(record, RecordForm::Vfo); !why.empty())
            throw ConversionError(why);
        const std::string limits = link.QueryCommand("PV " + v + "\r", 6, 11, "00118,00136");
        // Limits past the three digits the editor shows are the radio's own values.
        const int lower = LimitFromReply(RecordField(limits, 1, 5));
        const int upper = LimitFromReply(RecordField(limits, 7, 5));
        Entry &entry = entries_[static_cast<std::size_t>(i)];
        entry.Record = std::move(record);
        entry.LowerLimit = lower;
        entry.UpperLimit = upper;
        UpdateGridRow(i);
        link.StepProgress();
    }
    for (int band = 0; band < 2; ++band) {
        if (!Selected(only, static_cast<std::size_t>(kEntryCount + band)))
            continue;
        const std::string reply = link.QueryCommand("PC " + std::to_string(band) + "\r", 6, 1, "");
        // One digit; a power past "EL" is the radio's own, kept as it is and never sent.
        const int value = IntegerOrThrow(reply);
        if (value < 0 || value > kMaxRadioPower + 1)
            throw ConversionError("'" + reply + "' is not a power of the radio");
        entries_[band == 0 ? 1 : 3].Power = PowerFromRadio(value);
        link.StepProgress();
    }
    // Shown after the powers, so the editor never holds a power the table no longer has.
    if (state_.Editor.VfosShown())
        ShowInEditor(state_.Editor.VfoGridRow - 1);
}

ReadSelection VfoTable::WrittenSteps(bool all) const {
    ReadSelection steps(kEntryCount + 2, all);
    for (int i = 0; i < kEntryCount; ++i)
        steps[static_cast<std::size_t>(i)] = all || ChangeMark(i);
    // A band's power goes with the mark of the entry that shows it.
    steps[kEntryCount] = all || ChangeMark(1);
    steps[kEntryCount + 1] = all || ChangeMark(3);
    return steps;
}

void VfoTable::WriteToRadio(RadioLink &link, bool all) {
    CollectFromEditor();
    // A value the radio cannot be sent as it is (the radio's own, past what the program
    // knows) is left to the radio and named, never sent altered; the rest of the entry goes.
    leftAlone_.clear();
    for (int band = 0; band < 2; ++band) {
        const int index = band == 0 ? 1 : 3;
        if (all || ChangeMark(index)) {
            if (std::string why = PowerNotSendable(index); !why.empty())
                leftAlone_.push_back(why);
            else
                link.ExecuteCommand("PC " + std::to_string(band) + "," +
                                    std::to_string(PowerToRadio(At(index).Power)) + "\r");
        }
        link.StepProgress();
    }
    for (int i = 0; i < kEntryCount; ++i) {
        if (all || ChangeMark(i)) {
            const Entry &entry = At(i);
            const std::string v = std::to_string(kVfoNumbers[static_cast<std::size_t>(i)]);
            const std::string record = RecordNotSendable(i);
            const std::string limits = LimitsNotSendable(i);
            if (record.empty())
                link.ExecuteCommand("VW " + v + "," + entry.Record + "\r");
            else
                leftAlone_.push_back(record);
            if (limits.empty())
                link.ExecuteCommand("PV " + v + "," +
                                    LimitsValue(entry.LowerLimit, entry.UpperLimit) + "\r");
            else
                leftAlone_.push_back(limits);
            // What was left out keeps the entry marked: it has not reached the radio.
            if (record.empty() && limits.empty() && PowerNotSendable(i).empty())
                marks_[static_cast<std::size_t>(i)] = false;
        }
        link.StepProgress();
    }
}

std::function<void()> VfoTable::ParseFile(SaveFileReader &reader) {
    auto loaded = std::make_shared<std::array<Entry, kEntryCount>>();
    for (Entry &entry : *loaded) {
        entry.Record = reader.ReadText();
        if (std::string why = RecordLayoutError(entry.Record, RecordForm::Vfo); !why.empty())
            reader.Refuse("VFO record: " + why);
        // The limits are whole MHz in a three-digit field and the power an item of its list;
        // what a read stores past them (five-digit limits, a power digit past "EL") is the
        // radio's own value and loads back as it was saved.
        entry.UpperLimit = ReadKeptNumber(reader, kMaxLimitMHz, kMaxRadioLimit);
        entry.LowerLimit = ReadKeptNumber(reader, kMaxLimitMHz, kMaxRadioLimit);
        entry.Power = ReadKeptNumber(reader, 2, kMaxRadioPower);
    }
    return [this, loaded] {
        for (int i = 0; i < kEntryCount; ++i) {
            const Entry &entry = (*loaded)[static_cast<std::size_t>(i)];
            AssignIfChanged(i, entry.Record, entry.Power, entry.UpperLimit, entry.LowerLimit);
            UpdateGridRow(i);
        }
    };
}

void VfoTable::LoadFromFile(SaveFileReader &reader) {
    ParseFile(reader)();
}

void VfoTable::SaveToFile(SaveFileWriter &writer) {
    // The order of the four values must stay the one ParseFile reads: record, upper limit, lower
    // limit, power.
    for (const Entry &entry : entries_) {
        writer.WriteText(entry.Record);
        writer.WriteNumber(entry.UpperLimit);
        writer.WriteNumber(entry.LowerLimit);
        writer.WriteNumber(entry.Power);
    }
}

std::vector<VfoTable::UndoEntry> VfoTable::UndoEntries() const {
    return MarkedEntries(entries_, marks_);
}

// Leaves UnsavedChanges alone, because UndoHistory sets it once the entries of a step are back.
void VfoTable::RestoreUndoEntry(std::size_t index, const UndoEntry &entry) {
    RestoreMarkedEntry(entries_, marks_, index, entry);
    UpdateGridRow(static_cast<int>(index));
}

} // namespace quarn
