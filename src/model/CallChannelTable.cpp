/*
 * Keeps the radio's call channels as record texts, each with a transmit record that may be empty,
 * and moves them between editor, radio, save file and undo. Edits and loaded files go through
 * AssignIfChanged, which marks an entry only where its text differs; a read from the radio stores
 * directly. The marks pick what WriteToRadio sends. CurrentIndex names the entry the editor holds,
 * so ShowInEditor has to run before CollectFromEditor can take anything back.
 */
#include "CallChannelTable.h"

#include "Errors.h"
#include "MemoryRecord.h"

#include <memory>

namespace quarn {

CallChannelTable::CallChannelTable(ImageState &state) : state_(state) {
    for (int i = 0; i < kEntryCount; ++i)
        entries_[static_cast<std::size_t>(i)] = DefaultEntry(i);
}

CallChannelTable::Entry CallChannelTable::DefaultEntry(int index) {
    if (index == 0)
        return {"00144000000,0,0,0,0,0,,09,,09,000000000,0", ""};
    return {"00440000000,6,0,0,0,0,,09,,09,000000000,0", ""};
}

int CallChannelTable::CommandCount() const {
    return Available() ? kEntryCount : 0;
}

void CallChannelTable::ResetToDefaults() {
    for (int i = 0; i < kEntryCount; ++i) {
        ResetEntry(i);
        marks_[static_cast<std::size_t>(i)] = false;
        UpdateGridRow(i);
    }
    // Without a current entry CollectFromEditor returns early, so old control values cannot
    // overwrite the defaults before ShowInEditor runs again.
    CurrentIndex = -1;
}

void CallChannelTable::ResetEntry(int index) {
    entries_.at(static_cast<std::size_t>(index)) = DefaultEntry(index);
}

// AssignIfChanged does not refresh the grid, so code that changes an entry has to call this
// afterwards. The text is stored before the observer is told, so that it finds the new one.
void CallChannelTable::UpdateGridRow(int index) {
    const Hertz hz = RecordFrequency(At(index).Record);
    gridText_.at(static_cast<std::size_t>(index)) =
        FormatFixedMHz(hz, 5, state_.Editor.Controls.Separator);
    if (state_.Observer)
        state_.Observer->CallRowChanged(index);
}

// The two flags live separately: WriteToRadio clears the mark of an entry it has sent but leaves
// UnsavedChanges set.
void CallChannelTable::SetMark(int index) {
    marks_[static_cast<std::size_t>(index)] = true;
    state_.UnsavedChanges = true;
}

void CallChannelTable::AssignIfChanged(int index, const std::string &record,
                                       const std::string &txRecord) {
    Entry &entry = entries_.at(static_cast<std::size_t>(index));
    if (entry.Record != record) {
        entry.Record = record;
        SetMark(index);
    }
    if (entry.TxRecord != txRecord) {
        entry.TxRecord = txRecord;
        SetMark(index);
    }
}

void CallChannelTable::ShowInEditor(int index) {
    if (!Available() || index < 0)
        return;
    const Entry &entry = At(index);
    try {
        // The editor takes a record one field longer than the stored one, so ",0" is added here
        // and CollectFromEditor cuts the built record back to kShortRecordLength. If this throws,
        // CurrentIndex still names the entry shown before.
        state_.Editor.Controls.ShowRecord(entry.Record + ",0", entry.TxRecord);
    } catch (...) {
        if (state_.Observer)
            state_.Observer->EditorChanged();
        throw;
    }
    CurrentIndex = index;
    state_.Editor.MarkShown(EditorPanelState::CallTab, index);
    UpdateKeptNote();
    if (state_.Observer)
        state_.Observer->EditorChanged();
}

void CallChannelTable::UpdateKeptNote() {
    EditorPanelState &panel = state_.Editor;
    // Cleared first, so that the early return leaves no note from an earlier entry.
    panel.KeptNote.clear();
    if (CurrentIndex < 0 || IsEmptyRecord(At(CurrentIndex).Record))
        return;
    const Entry &entry = At(CurrentIndex);
    const EditorControls &editor = panel.Controls;
    panel.KeptNote = KeptUnlessChangedNote(
        "Call channel " + GridLabel(CurrentIndex), "this call channel",
        RecordChangesOnEdit(entry.Record, entry.TxRecord,
                            editor.BuildRxRecord().substr(0, kShortRecordLength),
                            editor.BuildTxRecord(), editor.Separator));
}

void CallChannelTable::CollectFromEditor() {
    EditorPanelState &panel = state_.Editor;
    if (!Available() || !panel.CallsShown() || CurrentIndex < 0)
        return;
    const EditorControls &editor = panel.Controls;
    std::string tx = editor.BuildTxRecord();
    std::string record = editor.BuildRxRecord().substr(0, kShortRecordLength);
    // A part whose controls are as shown stays as stored, byte for byte, so a call channel
    // changes only where the user changed it.
    const Entry &stored = At(CurrentIndex);
    if (panel.ShownEntryIs(EditorPanelState::CallTab, CurrentIndex)) {
        if (editor.SameReceive(panel.Shown))
            record = stored.Record;
        // The transmit part also stays when the rebuilt text differs but holds the same values;
        // otherwise a mere difference in form would mark the entry as changed.
        if (editor.SameTransmit(panel.Shown) || SameTxValues(stored.TxRecord, tx))
            tx = stored.TxRecord;
    }
    AssignIfChanged(CurrentIndex, record, tx);
    panel.MarkShown(EditorPanelState::CallTab, CurrentIndex);
    UpdateKeptNote();
    UpdateGridRow(CurrentIndex);
}

std::vector<std::string> CallChannelTable::UnknownValues() const {
    std::vector<std::string> values;
    for (int i = 0; i < kEntryCount; ++i)
        for (const std::string &field :
             RecordUnusualFields(At(i).Record, RecordForm::CallChannel, At(i).TxRecord))
            values.push_back("call channel " + GridLabel(i) + " " + field);
    return values;
}

void CallChannelTable::ClearEntry() {
    // Grid row 1 is call channel 0; row 0 gives -1 and is turned away below.
    const int index = state_.Editor.CallGridRow - 1;
    if (!Available() || index < 0 || index >= kEntryCount)
        return;
    const Entry defaults = DefaultEntry(index);
    AssignIfChanged(index, defaults.Record, defaults.TxRecord);
    // The editor has to show the defaults before the collect, which would otherwise take the old
    // control values back into the entry.
    ShowInEditor(index);
    CollectFromEditor();
}

void CallChannelTable::ReadFromRadio(RadioLink &link, const ReadSelection &only) {
    if (!Available())
        return;
    for (int i = 0; i < kEntryCount; ++i) {
        if (!Selected(only, static_cast<std::size_t>(i)))
            continue;
        const std::string n = std::to_string(i);
        // Both records arrive before the entry changes.
        std::string record =
            link.QueryCommand("CR " + n + ",0\r", 8, 100, std::string(DefaultRecord));
        // A throw here or at the transmit check leaves this entry as it was, but entries read
        // earlier in the loop keep their new values.
        if (std::string why = RecordLayoutError(record, RecordForm::CallChannel); !why.empty())
            throw ConversionError(why);
        std::string tx = link.QueryCommand("CR " + n + ",1\r", 8, 100, "");
        if (std::string why = TxRecordLayoutError(tx); !why.empty())
            throw ConversionError(why);
        // Stored without AssignIfChanged, so a read raises neither a mark nor UnsavedChanges here;
        // marks that are already set stay.
        Entry &entry = entries_[static_cast<std::size_t>(i)];
        entry.Record = std::move(record);
        entry.TxRecord = std::move(tx);
        UpdateGridRow(i);
        link.StepProgress();
    }
    // Without this the controls would still hold the old values, and the next collect could store
    // them over those just read.
    if (state_.Editor.CallsShown())
        ShowInEditor(state_.Editor.CallGridRow - 1);
}

ReadSelection CallChannelTable::WrittenSteps(bool all) const {
    ReadSelection steps(kEntryCount, false);
    for (int i = 0; i < kEntryCount; ++i)
        steps[static_cast<std::size_t>(i)] = Available() && (all || ChangeMark(i));
    return steps;
}

void CallChannelTable::WriteToRadio(RadioLink &link, bool all) {
    if (!Available())
        return;
    // Brings in edits still in the controls, so that their marks are set when the loop tests them.
    CollectFromEditor();
    for (int i = 0; i < kEntryCount; ++i) {
        if (all || ChangeMark(i)) {
            const Entry &entry = At(i);
            const std::string n = std::to_string(i);
            // In records laid out like DefaultEntry's, the first 30 characters end with the comma
            // before the nine-digit offset. A split record is therefore sent as those 30, nine
            // zeros and its tail, and the transmit record follows in a second command.
            if (!IsSplitRecord(entry.Record)) {
                link.ExecuteCommand("CW " + n + ",0," + entry.Record + "\r");
            } else {
                // The radio takes a split channel as a normal record with offset zero plus
                // the transmit record.
                const std::string normal = std::string(RecordField(entry.Record, 1, 30)) +
                                           "000000000" +
                                           std::string(RecordField(entry.Record, 31, 4));
                link.ExecuteCommand("CW " + n + ",0," + normal + "\r");
                link.ExecuteCommand("CW " + n + ",1," + entry.TxRecord + "\r");
            }
            // Reached only after the commands returned, so an entry whose command threw keeps its
            // mark and goes out with the next write.
            marks_[static_cast<std::size_t>(i)] = false;
        }
        // Skipped entries count as steps too, so the total agrees with CommandCount.
        link.StepProgress();
    }
}

std::function<void()> CallChannelTable::ParseFile(SaveFileReader &reader) {
    // The returned function shares ownership of the parsed entries, since std::function needs
    // captures that can be copied. The table stays untouched until that function runs, so a file
    // that fails to parse changes nothing.
    auto loaded = std::make_shared<std::array<Entry, kEntryCount>>();
    for (Entry &entry : *loaded) {
        entry.Record = reader.ReadText();
        if (std::string why = RecordLayoutError(entry.Record, RecordForm::CallChannel);
            !why.empty())
            reader.Refuse("call channel record: " + why);
        entry.TxRecord = reader.ReadText();
        if (std::string why = TxRecordLayoutError(entry.TxRecord); !why.empty())
            reader.Refuse("call channel record: " + why);
    }
    return [this, loaded] {
        for (int i = 0; i < kEntryCount; ++i) {
            const Entry &entry = (*loaded)[static_cast<std::size_t>(i)];
            AssignIfChanged(i, entry.Record, entry.TxRecord);
            UpdateGridRow(i);
        }
    };
}

void CallChannelTable::LoadFromFile(SaveFileReader &reader) {
    ParseFile(reader)();
}

// Writes two texts per entry in the order ParseFile reads them. Available() is not consulted in
// either, so the number of texts in a file does not depend on it.
void CallChannelTable::SaveToFile(SaveFileWriter &writer) {
    for (const Entry &entry : entries_) {
        writer.WriteText(entry.Record);
        writer.WriteText(entry.TxRecord);
    }
}

std::vector<CallChannelTable::UndoEntry> CallChannelTable::UndoEntries() const {
    return MarkedEntries(entries_, marks_);
}

// The entry and its mark are handed over together. Only the grid row is refreshed here;
// UnsavedChanges, CurrentIndex and the editor are left to the caller.
void CallChannelTable::RestoreUndoEntry(std::size_t index, const UndoEntry &entry) {
    RestoreMarkedEntry(entries_, marks_, index, entry);
    UpdateGridRow(static_cast<int>(index));
}

} // namespace quarn
