#pragma once

#include "RadioImage.h"

#include <functional>
#include <string>

namespace quarn {

// Which parts of the "Memory Channels" page are shown for a list tab. The transmit and offset
// controls and the AM/FM choice are not here: the editor controls decide those.
struct EditorLayout {
    bool TonePanel = true;
    bool RxPanel = true;
    bool OffsetRadioGroup = true;
    bool ReverseCheckBox = true;
    bool MemoryNameGroupBox = true;
    bool PowerControls = false; // PowerLabel and PowerComboBox
    bool ProgramVFOGroupBox = false;
    bool HideSplitPanel = false;
    bool DTMFGroupBox = false;
    bool ChannelStringGrid = true;
    bool VFOStringGrid = false;
    bool CallStringGrid = false;
    bool DTMFStringGrid = false;
    bool RxFreqPopup = true; // PopupMenu2 opens on a right click into RxFreqEdit
    bool ClearButton = true;
    bool CNALabel = false;

    bool operator==(const EditorLayout &) const = default;
};

// The layout of the page for a list tab (0 "Channels", 1 "VFO", 2 "Call", 3 "DTMF").
EditorLayout LayoutForTab(int tab, RadioModelId model);

// The headless logic of the "Memory Channels" page: the list tabs, the channel grid's row
// moves, the Clear button and the model choice, working on the radio image's editor state.
// The main window owns one and mirrors what it changes; tests drive it without a window.
class MemoryEditorPage {
public:
    explicit MemoryEditorPage(RadioImage &image);

    // The tab strip is about to switch to newTab (-1 is no tab): stores the entry being left,
    // clears the editor, lays out the page and shows the new list's current entry.
    void TabSet1Change(int newTab);
    // The page's state at the end of start-up, after the sections' reset: both step lists on
    // "6.25 kHz", the shift laid out once, the tab strip set to no tab and then to "Channels"
    // (so channel 000 is shown), the editor cleared, nothing copied, nothing unsaved.
    void InitialState();
    // Switches to "Channels" unless it is already shown.
    void SwitchToFirstTab();
    // The channel grid's current row moved to row (row 0 is the heading).
    void ChannelStringGridSelectCell(int column, int row);
    // The VFO, call-channel and DTMF grids' current rows moved (row 0 is the heading). The
    // power list is enabled only on the "144" and "440" rows.
    void VFOStringGridSelectCell(int column, int row);
    void CallStringGridSelectCell(int column, int row);
    void DTMFStringGridSelectCell(int column, int row);
    void ClearButtonClick();
    // A code typed into DTMFEdit, a name typed into DTMFNameEdit: the editor holds it fitted
    // to what the radio keeps, and ShowHint says what the fit changed.
    void DTMFEditChange(const std::string &typed);
    void DTMFNameEditChange(const std::string &typed);
    // Takes the shown entry's values from the editor into its list (the list whose tab is
    // shown); what closing, loading and reading the radio do before they ask about changes.
    void CollectFromEditor();
    // Chooses the radio model. A stored value other than 0 or 1 is taken as model A, so the
    // window always shows one of the two models and writes that back.
    void SelectModel(int model);

    // Stores the editor into the channel being edited as one undo step (when it changed
    // anything). Every action that collects the editor before it works goes through here, so
    // an edit and the action after it are undone one at a time.
    void StoreEditor();
    // Edit menu: "&Undo" and "&Redo". The editor's pending edit is stored first (so Undo takes
    // it back before anything else), and the editor shows the stored entry afterwards.
    void Undo();
    void Redo();

    const EditorLayout &Layout() const { return layout_; }
    // Pop-up items "Cut and Shrink" and "Insert": only for the regular channels 000-199.
    bool CutandShrinkEnabled() const { return regularRowShown_; }
    bool InsertEnabled() const { return regularRowShown_; }
    // Caption of the fourth page of the main window for the model.
    std::string SstvPageCaption() const;

    // Says why a typed text was changed; the window shows it where the editor's hints go.
    std::function<void(const std::string &hint)> ShowHint;

private:
    void Changed();
    void Hint(const std::string &hint);
    void ShowCurrentEntry();

    RadioImage &image_;
    EditorLayout layout_;
    bool regularRowShown_ = true;
};

} // namespace quarn
