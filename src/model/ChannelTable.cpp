#include "ChannelTable.h"

#include "Errors.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace quarn {

ChannelTable::ChannelTable(ImageState &state) : state_(state) {
    for (auto &slot : slots_)
        slot.RxRecord = std::string(DefaultRecord);
}

std::string ChannelTable::ChannelId(int index) {
    char text[16];
    if (index < kRegularCount)
        std::snprintf(text, sizeof text, "%3.3d", index);
    else
        std::snprintf(text, sizeof text, "%c%d", (index - kRegularCount) % 2 == 0 ? 'L' : 'U',
                      (index - kRegularCount) / 2 % 10);
    return text;
}

void ChannelTable::ResetToDefaults() {
    for (int i = 0; i < kSlotCount; ++i) {
        AssignIfChanged(i, std::string(DefaultRecord), "", "");
        marks_[static_cast<std::size_t>(i)] = false;
        UpdateGridRow(i);
    }
    CurrentIndex = -1;
}

void ChannelTable::UpdateGridRow(int index) {
    const Slot &slot = At(index);
    Hertz rx = RecordFrequency(slot.RxRecord);
    std::string text;
    if (rx != 0)
        text = FormatFixedMHz(rx, 5, state_.Editor.Controls.Separator) + "-" + slot.Name;
    gridText_[static_cast<std::size_t>(index)] = std::move(text);
    if (state_.Observer)
        state_.Observer->ChannelRowChanged(index);
}

void ChannelTable::SetMark(int index) {
    marks_[static_cast<std::size_t>(index)] = true;
    state_.UnsavedChanges = true;
}

void ChannelTable::AssignIfChanged(int index, const std::string &rxRecord, const std::string &name,
                                   const std::string &txRecord) {
    Slot &slot = slots_.at(static_cast<std::size_t>(index));
    if (slot.RxRecord != rxRecord) {
        slot.RxRecord = rxRecord;
        SetMark(index);
    }
    if (slot.TxRecord != txRecord) {
        slot.TxRecord = txRecord;
        SetMark(index);
    }
    if (slot.Name != name) {
        slot.Name = name;
        SetMark(index);
    }
}

void ChannelTable::ShowInEditor(int index) {
    if (index < 0)
        return;
    const Slot &slot = At(index);
    EditorPanelState &panel = state_.Editor;
    EditorControls &editor = panel.Controls;
    // Show the record on a copy first: a record that cannot be shown must leave nothing of
    // itself half in the editor, or the next collect would store that half into a slot.
    EditorControls shown = editor;
    try {
        shown.ShowRecord(slot.RxRecord, slot.TxRecord);
        shown.MemoryNameEdit = slot.Name;
        editor = shown;
        panel.NotShownReason.clear();
    } catch (const ConversionError &e) {
        editor.ClearEditor();
        panel.NotShownReason = "Channel " + ChannelId(index) + " cannot be shown (" + e.what() +
                               "); clear it or overwrite it to edit it.";
    }
    CurrentIndex = index;
    panel.MarkShown(EditorPanelState::ChannelsTab, index);
    UpdateKeptNote();
    if (state_.Observer)
        state_.Observer->EditorChanged();
}

void ChannelTable::UpdateKeptNote() {
    EditorPanelState &panel = state_.Editor;
    panel.KeptNote.clear();
    if (CurrentIndex < 0 || !panel.Editable())
        return;
    // Of an empty channel only the frequency is used.
    const Slot &slot = At(CurrentIndex);
    if (IsEmptyRecord(slot.RxRecord))
        return;
    const EditorControls &editor = panel.Controls;
    panel.KeptNote = KeptUnlessChangedNote(
        "Channel " + ChannelId(CurrentIndex), "this channel",
        RecordChangesOnEdit(slot.RxRecord, slot.TxRecord, editor.BuildRxRecord(),
                            editor.BuildTxRecord(), editor.Separator));
}

void ChannelTable::CollectFromEditor(bool storeEmptyAsShown) {
    EditorPanelState &panel = state_.Editor;
    if (!panel.ChannelsShown() || CurrentIndex < 0)
        return;
    // The editor holds nothing of a channel it could not show; only clearing stores into it.
    if (!panel.Editable() && !storeEmptyAsShown)
        return;
    const EditorControls &editor = panel.Controls;
    std::string tx = editor.BuildTxRecord();
    std::string name = TrimLine(editor.MemoryNameEdit);
    std::string rx = editor.BuildRxRecord();
    const Slot &stored = At(CurrentIndex);
    // A part the user did not change stays as stored, byte for byte: the editor shows some
    // values of the radio only approximately (tone number 02, tone and CTCSS both on, a longer
    // transmit record) and would otherwise rewrite a channel that was only looked at.
    if (!storeEmptyAsShown && panel.ShownEntryIs(EditorPanelState::ChannelsTab, CurrentIndex)) {
        if (editor.SameReceive(panel.Shown))
            rx = stored.RxRecord;
        if (editor.SameTransmit(panel.Shown) || SameTxValues(stored.TxRecord, tx))
            tx = stored.TxRecord;
        if (editor.MemoryNameEdit == panel.Shown.MemoryNameEdit)
            name = stored.Name;
    }
    bool untouchedEmpty = IsEmptyRecord(stored.RxRecord) && IsEmptyRecord(rx) &&
                          stored.TxRecord == tx && stored.Name == name;
    if (storeEmptyAsShown || !untouchedEmpty)
        AssignIfChanged(CurrentIndex, rx, name, tx);
    panel.NotShownReason.clear();
    // What is stored now is what the controls show.
    panel.MarkShown(EditorPanelState::ChannelsTab, CurrentIndex);
    UpdateKeptNote();
    UpdateGridRow(CurrentIndex);
}

std::vector<std::string> ChannelTable::UnknownValues() const {
    std::vector<std::string> values;
    for (int i = 0; i < kSlotCount; ++i) {
        const Slot &slot = At(i);
        for (const std::string &field :
             RecordUnusualFields(slot.RxRecord, RecordForm::Channel, slot.TxRecord))
            values.push_back("channel " + ChannelId(i) + " " + field);
    }
    return values;
}

void ChannelTable::ReadFromRadio(RadioLink &link, const ReadSelection &only) {
    for (int i = 0; i < kSlotCount; ++i)
        if (Selected(only, static_cast<std::size_t>(i)))
            ReadSlot(link, i);
    if (state_.Editor.ChannelsShown())
        ShowInEditor(state_.Editor.ChannelGridRow - 1);
}

void ChannelTable::ReadSlot(RadioLink &link, int index) {
    const std::string id = ChannelId(index);
    const int start = index < kRegularCount ? 12 : 11;
    // Read whole before anything is stored: a read that fails leaves the slot as it was.
    Slot read;
    read.RxRecord =
        link.QueryCommand("MR 0,0," + id + "\r", start, 100, std::string(DefaultRecord));
    // A reply without the record's layout would be stored as a damaged channel.
    if (std::string why = RecordLayoutError(read.RxRecord, RecordForm::Channel); !why.empty())
        throw ConversionError(why);
    if (read.RxRecord != DefaultRecord) {
        read.TxRecord = link.QueryCommand("MR 0,1," + id + "\r", start, 100, "");
        if (std::string why = TxRecordLayoutError(read.TxRecord); !why.empty())
            throw ConversionError(why);
        read.Name = link.QueryCommand("MNA 0," + id + "\r", start - 1, 20, "");
    }
    slots_.at(static_cast<std::size_t>(index)) = std::move(read);
    marks_[static_cast<std::size_t>(index)] = false;
    // Shown before the step, where a Cancel may end the download.
    UpdateGridRow(index);
    link.StepProgress();
}

ReadSelection ChannelTable::WrittenSteps(bool all) const {
    ReadSelection steps(kSlotCount, all);
    for (std::size_t i = 0; i < steps.size(); ++i)
        steps[i] = all || marks_[i];
    return steps;
}

void ChannelTable::WriteToRadio(RadioLink &link, bool all) {
    CollectFromEditor();
    for (int i = 0; i < kSlotCount; ++i)
        WriteSlot(link, i, all);
}

void ChannelTable::WriteSlot(RadioLink &link, int index, bool all) {
    auto i = static_cast<std::size_t>(index);
    if (all || marks_[i]) {
        const Slot &slot = slots_[i];
        const std::string id = ChannelId(index);
        if (IsEmptyRecord(slot.RxRecord)) {
            link.ExecuteCommand("MW 0,0," + id + "\r");
        } else {
            if (!IsSplitRecord(slot.RxRecord)) {
                link.ExecuteCommand("MW 0,0," + id + "," + slot.RxRecord + "\r");
            } else {
                // The radio takes a split channel as a normal record with offset zero plus
                // the transmit record.
                std::string normal = std::string(RecordField(slot.RxRecord, 1, 30)) + "000000000" +
                                     std::string(RecordField(slot.RxRecord, 31, 4));
                link.ExecuteCommand("MW 0,0," + id + "," + normal + "\r");
                link.ExecuteCommand("MW 0,1," + id + "," + slot.TxRecord + "\r");
            }
            link.ExecuteCommand("MNA 0," + id + "," + slot.Name + "\r");
        }
        marks_[i] = false;
    }
    link.StepProgress();
}

std::function<void()> ChannelTable::ParseFile(SaveFileReader &reader) {
    auto loaded = std::make_shared<std::array<Slot, kSlotCount>>();
    for (int i = 0; i < kSlotCount; ++i) {
        Slot &slot = (*loaded)[static_cast<std::size_t>(i)];
        // A record without the record's layout would be shown as an empty slot and written
        // back over the radio's channel: the whole file is refused instead.
        slot.RxRecord = reader.ReadText();
        if (std::string why = RecordLayoutError(slot.RxRecord, RecordForm::Channel); !why.empty())
            reader.Refuse("channel " + ChannelId(i) + ": " + why);
        slot.TxRecord = reader.ReadText();
        if (std::string why = TxRecordLayoutError(slot.TxRecord); !why.empty())
            reader.Refuse("channel " + ChannelId(i) + ": " + why);
        slot.Name = reader.ReadText();
    }
    return [this, loaded] {
        for (int i = 0; i < kSlotCount; ++i) {
            const Slot &slot = (*loaded)[static_cast<std::size_t>(i)];
            AssignIfChanged(i, slot.RxRecord, slot.Name, slot.TxRecord);
            UpdateGridRow(i);
        }
    };
}

void ChannelTable::LoadFromFile(SaveFileReader &reader) {
    ParseFile(reader)();
}

void ChannelTable::SaveToFile(SaveFileWriter &writer) {
    CollectFromEditor();
    for (const Slot &slot : slots_) {
        writer.WriteText(slot.RxRecord);
        writer.WriteText(slot.TxRecord);
        writer.WriteText(slot.Name);
    }
}

std::vector<ChannelTable::UndoEntry> ChannelTable::UndoEntries() const {
    return MarkedEntries(slots_, marks_);
}

void ChannelTable::RestoreUndoEntry(std::size_t index, const UndoEntry &entry) {
    RestoreMarkedEntry(slots_, marks_, index, entry);
    UpdateGridRow(static_cast<int>(index));
}

} // namespace quarn
