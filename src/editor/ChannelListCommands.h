#pragma once

#include "ChannelListOperations.h"
#include "MemoryEditorPage.h"
#include "RadioImage.h"

#include <functional>
#include <string>

namespace quarn {

// The channel grid's pop-up commands (also in the "&Edit" menu): Copy, Cut and Clear, Cut and
// Shrink, Insert, Overwrite and the two sorts, and the Edit menu's Delete, over the grid's
// selected rows and current row as the image's editor state holds them. Each stores the
// editor first (its own undo step), is one undo step itself, and leaves the editor on a slot
// of the operation. The main window owns one.
class ChannelListCommands {
public:
    ChannelListCommands(RadioImage &image, MemoryEditorPage &page);

    // Asked before an Insert drops filled channels past 199, with their number; true goes on.
    // Without an answer the Insert is not made.
    std::function<bool(int dropped)> ConfirmInsertDrop;
    // Says why a command did nothing, or what a command over many channels did; the window
    // shows it in the status bar.
    std::function<void(const std::string &why)> Report;

    void Copy1Click();
    void CutandClear1Click();
    void CutandShrink1Click();
    // Delete: the selected channels (clipped as a cut is) become empty channels, as Cut and
    // Clear leaves them, without touching the copied rows.
    void Delete1Click();
    void Insert1Click();
    void Overwrite1Click();
    void SortbyName1Click() { SortChannels(ChannelListOperations::SortKey::Name); }
    void SortbyFreq1Click() { SortChannels(ChannelListOperations::SortKey::Frequency); }
    // Sorts the selected rows; with one row selected there is nothing to sort, and Report says
    // so.
    void SortChannels(ChannelListOperations::SortKey key);

    // "Set on selected channels...": sets one field on every filled channel of the selection
    // (see ChannelListOperations::SetField) as one undo step, and reports what it set and
    // which channels it skipped, and why.
    void SetOnSelected(const ChannelFieldValue &value);
    // "Paste into free channels": the copied channels in use go into the first empty slots
    // from the current row on, wrapping round at the end, as one undo step; the report says
    // where, and how many empty slots among the copied rows were left out. When there are
    // fewer empty slots than copied channels none is placed, and the report says so.
    void PasteIntoFree1Click();

private:
    // The selection as slot indexes, first <= last.
    int First() const;
    int Last() const;
    int CurrentSlot() const { return image_.Editor.ChannelGridRow - 1; }
    // The cuts: clear the editor and leave no channel current, so the cleared editor is
    // stored nowhere while the grid moves.
    void LeaveEditor();
    // Collapses the selection to its top row, makes that row current and shows its slot.
    void MoveToTop(int first);
    void Changed();

    RadioImage &image_;
    MemoryEditorPage &page_;
    ChannelListOperations ops_;
};

} // namespace quarn
