/*
 * Runs the channel grid's commands by turning the 1-based grid rows of the editor state into
 * 0-based slots and handing the list work to ops_. A command that edits the list first stores the
 * pending editor values, then does its work inside a block holding an UndoHistory::Action, so the
 * step is closed before the editor is refilled and the observer told. The cuts and Delete also
 * detach the editor inside that block, and finish through MoveToTop.
 */
#include "ChannelListCommands.h"

#include <algorithm>

namespace quarn {

ChannelListCommands::ChannelListCommands(RadioImage &image, MemoryEditorPage &page)
    : image_(image), page_(page), ops_(image.Channels) {}

// The selection may run upwards, so the smaller row counts as first: top 7 and bottom 3 give
// First() 2 and Last() 6.
int ChannelListCommands::First() const {
    return std::min(image_.Editor.ChannelSelectionTop, image_.Editor.ChannelSelectionBottom) - 1;
}

int ChannelListCommands::Last() const {
    return std::max(image_.Editor.ChannelSelectionTop, image_.Editor.ChannelSelectionBottom) - 1;
}

void ChannelListCommands::Changed() {
    if (image_.Observer)
        image_.Observer->EditorChanged();
}

void ChannelListCommands::Copy1Click() {
    page_.StoreEditor();
    ops_.Copy(First(), Last());
}

void ChannelListCommands::LeaveEditor() {
    image_.Editor.Controls.ClearEditor();
    image_.Channels.CurrentIndex = -1;
}

// Expects LeaveEditor to have run: with no channel current, the grid can change cells without the
// blank editor being stored into a slot. For first = 2 both selection ends become row 3, and slot
// 2 is then loaded into the editor.
void ChannelListCommands::MoveToTop(int first) {
    image_.Editor.ChannelSelectionTop = image_.Editor.ChannelSelectionBottom = first + 1;
    page_.ChannelStringGridSelectCell(1, first + 1);
    image_.Channels.ShowInEditor(first);
    Changed();
}

void ChannelListCommands::CutandClear1Click() {
    // Both ends are read up front because MoveToTop later collapses the selection they come from.
    const int first = First();
    const int last = Last();
    page_.StoreEditor();
    {
        UndoHistory::Action action(image_.History, "Cut and Clear");
        // The copy must come before ClearRange, which would otherwise leave only empty channels to
        // copy.
        ops_.Copy(first, last);
        LeaveEditor();
        ops_.ClearRange(first, last);
    }
    MoveToTop(first);
}

void ChannelListCommands::Delete1Click() {
    const int first = First();
    const int last = Last();
    page_.StoreEditor();
    {
        UndoHistory::Action action(image_.History, "Delete");
        LeaveEditor();
        ops_.ClearRange(first, last);
    }
    MoveToTop(first);
}

void ChannelListCommands::CutandShrink1Click() {
    const int first = First();
    const int last = Last();
    // A selection starting past the regular channels ends here, before anything is stored, copied
    // or recorded for undo. Only its start is tested; the end goes on to ShrinkRange as selected.
    if (first >= ChannelTable::kRegularCount)
        return;
    page_.StoreEditor();
    {
        UndoHistory::Action action(image_.History, "Cut and Shrink");
        ops_.Copy(first, last);
        LeaveEditor();
        ops_.ShrinkRange(first, last);
    }
    MoveToTop(first);
}

void ChannelListCommands::Insert1Click() {
    page_.StoreEditor();
    const int p = CurrentSlot();
    const int dropped = ops_.InsertDropCount(p);
    // The question is asked only when channels would be lost. On refusal the list stays as it is,
    // but the slot is still shown afresh and the observer told.
    if (dropped == 0 || (ConfirmInsertDrop && ConfirmInsertDrop(dropped))) {
        UndoHistory::Action action(image_.History, "Insert");
        ops_.Insert(p);
    }
    image_.Channels.ShowInEditor(p);
    Changed();
}

void ChannelListCommands::Overwrite1Click() {
    page_.StoreEditor();
    const int i = CurrentSlot();
    {
        UndoHistory::Action action(image_.History, "Overwrite");
        ops_.Overwrite(i);
    }
    image_.Channels.ShowInEditor(i);
    Changed();
}

void ChannelListCommands::SortChannels(ChannelListOperations::SortKey key) {
    const char *command =
        key == ChannelListOperations::SortKey::Name ? "Sort by Name" : "Sort by Freq";
    // Tested before StoreEditor, so a sort with nothing to do leaves the editor and the undo
    // history alone.
    if (First() == Last()) {
        if (Report)
            Report(std::string("Nothing to sort: ") + command +
                   " orders the selected rows; select two or more channels first.");
        return;
    }
    page_.StoreEditor();
    {
        UndoHistory::Action action(image_.History, command);
        ops_.Sort(First(), Last(), key);
    }
    // The current row stays put while channels move, so the editor must reload whichever channel
    // the sort left there.
    image_.Channels.ShowInEditor(CurrentSlot());
    Changed();
}

void ChannelListCommands::SetOnSelected(const ChannelFieldValue &value) {
    page_.StoreEditor();
    const char separator = image_.Editor.Controls.Separator;
    // Declared outside the block so that the report can be made after the undo step has closed.
    SetFieldOutcome outcome;
    {
        UndoHistory::Action action(image_.History, "Set on selected channels");
        outcome = ops_.SetField(First(), Last(), value, separator);
    }
    image_.Channels.ShowInEditor(CurrentSlot());
    Changed();
    if (Report)
        Report(outcome.Report(value, separator));
}

void ChannelListCommands::PasteIntoFree1Click() {
    const int copied = image_.Channels.CopyCount;
    if (copied <= 0) {
        if (Report)
            Report("Nothing to paste: copy channels first.");
        return;
    }
    // CopyCount includes empty slots, CopiedChannels() only those in use: 5 copied rows with 3 in
    // use give count 3 and empty 2.
    const int count = static_cast<int>(ops_.CopiedChannels().size());
    const int empty = copied - count;
    if (count == 0) {
        if (Report)
            Report(copied == 1 ? std::string("Nothing pasted: the slot copied is empty.")
                               : "Nothing pasted: the " + std::to_string(copied) +
                                     " slots copied are empty.");
        return;
    }
    page_.StoreEditor();
    // Row 0 would give slot -1, so the search starts at slot 0 at the lowest.
    const int from = std::max(CurrentSlot(), 0);
    std::vector<int> placed;
    {
        UndoHistory::Action action(image_.History, "Paste into free channels");
        placed = ops_.PasteIntoFree(from);
    }
    image_.Channels.ShowInEditor(CurrentSlot());
    Changed();
    if (!Report)
        return;
    const std::string channels = count == 1 ? "1 channel" : std::to_string(count) + " channels";
    // The empty slots among the copied rows, which a paste leaves out.
    auto leftOut = [empty](bool done) {
        // Gives an empty text when no empty slot was copied, so the sentence simply ends; `done`
        // picks the tense for a paste made or refused.
        if (empty == 0)
            return std::string();
        if (empty == 1)
            return std::string("; the empty slot copied ") + (done ? "was" : "is") + " left out";
        return "; the " + std::to_string(empty) + " empty slots copied " +
               (done ? "were" : "are") + " left out";
    };
    if (placed.empty()) {
        // Nothing was placed, so counting now still finds the room the paste had.
        const int room = ops_.FreeSlotCount(from);
        Report("Nothing pasted: " + channels + " copied, but only " + std::to_string(room) +
               (room == 1 ? " empty slot is" : " empty slots are") + " left" + leftOut(false) +
               ".");
        return;
    }
    Report("Pasted " + channels + " into " + ChannelListOperations::SlotListText(placed) +
           leftOut(true) + ".");
}

} // namespace quarn
