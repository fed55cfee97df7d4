#pragma once

#include "EditorControls.h"
#include "RadioModel.h"

#include <algorithm>
#include <string>

namespace quarn {

class UndoHistory;

// Told when the image changes something a window shows. The window implements it; headless
// code and tests may leave it unset.
class ImageObserver {
public:
    virtual ~ImageObserver() = default;
    virtual void ChannelRowChanged(int /*index*/) {}
    virtual void VfoRowChanged(int /*index*/) {}
    virtual void CallRowChanged(int /*index*/) {}
    virtual void DtmfRowChanged(int /*index*/) {}
    virtual void DtmfOptionsChanged() {}
    virtual void EditorChanged() {}
};

// The memory editor page's state the sections work with: the controls' values, the list tab
// and the current grid row of the channel list.
struct EditorPanelState {
    enum ListTab { NoTab = -1, ChannelsTab = 0, VfoTab = 1, CallTab = 2, DtmfTab = 3 };

    EditorControls Controls;
    int TabSet1 = NoTab;
    int ChannelGridRow = 1; // grid row r shows slot r - 1; row 0 is the heading
    int VfoGridRow = 1;
    int CallGridRow = 1;
    int DtmfGridRow = 1;
    // The channel grid's selected range of rows; the current row is one of its ends.
    int ChannelSelectionTop = 1;
    int ChannelSelectionBottom = 1;
    bool InChannelSelection(int gridRow) const
    {
        return gridRow >= std::min(ChannelSelectionTop, ChannelSelectionBottom) &&
               gridRow <= std::max(ChannelSelectionTop, ChannelSelectionBottom);
    }

    // Why the entry at the grid's row could not be shown: the editor then holds nothing of it,
    // is not editable and is never stored, until the entry is cleared or overwritten. Empty
    // while the editor shows its entry.
    std::string NotShownReason;

    // The controls as the entry was last shown or stored, and which list and entry that was.
    // Collecting keeps each part of the stored entry (receive record, transmit record, name)
    // whose controls are still as shown, so an entry changes only when the user changes it.
    EditorControls Shown;
    int ShownTab = NoTab;
    int ShownIndex = -1;
    void MarkShown(int tab, int index)
    {
        Shown = Controls;
        ShownTab = tab;
        ShownIndex = index;
    }
    // Whether Shown belongs to entry index of list tab.
    bool ShownEntryIs(int tab, int index) const { return ShownTab == tab && ShownIndex == index; }
    // What the editor would not keep of the shown entry if the user changes it (a value the
    // radio holds that the controls cannot show exactly); the entry stays editable. Empty when
    // it would build the entry back.
    std::string KeptNote;

    bool ChannelsShown() const { return TabSet1 == ChannelsTab; }
    bool VfosShown() const { return TabSet1 == VfoTab; }
    bool CallsShown() const { return TabSet1 == CallTab; }
    bool DtmfShown() const { return TabSet1 == DtmfTab; }
    bool Editable() const { return NotShownReason.empty(); }
};

// Where the image's values came from. Writing everything to the radio is safe only from a
// complete image: one read completely from the radio or loaded from a file.
enum class ImageOrigin {
    Defaults,        // start-up values: empty channels
    Downloaded,      // a download that ran to its end
    Loaded,          // a save file that loaded
    PartialDownload, // a download that stopped early over start-up values
};

// Program-wide state shared by the sections of the radio image.
struct ImageState {
    RadioModelId RadioModel = kModelA;
    ImageOrigin Origin = ImageOrigin::Defaults;
    bool Complete() const
    {
        return Origin == ImageOrigin::Downloaded || Origin == ImageOrigin::Loaded;
    }
    bool UnsavedChanges = false;
    std::string SavedDlSetting;
    EditorPanelState Editor;
    ImageObserver *Observer = nullptr;
    // The image's undo history, for sections that record their own user edits; may be null.
    UndoHistory *Undo = nullptr;
};

} // namespace quarn
