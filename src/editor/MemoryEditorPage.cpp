/*
 * Moves entries between the four lists and the one shared editor as tabs, grid rows and the radio
 * model change. The usual path is to store the editor into the entry being left, then move the tab
 * or row, then show the new entry. Storing goes by the tab and entry still current at that moment,
 * so doing it after the move would put the values in the wrong place. Each store is an undo step
 * of its own, separate from the action that follows. The observer is told of changes so that the
 * window can follow.
 */
#include "MemoryEditorPage.h"

namespace quarn {

EditorLayout LayoutForTab(int tab, RadioModelId model) {
    using Tab = EditorPanelState::ListTab;
    EditorLayout l;
    // Call channels count as records only on model A. On the other model the call tab shows
    // CNALabel in place of the grid and the record controls.
    const bool recordTab =
        tab == Tab::ChannelsTab || tab == Tab::VfoTab || (tab == Tab::CallTab && model == kModelA);
    l.TonePanel = l.RxPanel = l.OffsetRadioGroup = l.ReverseCheckBox = recordTab;
    l.MemoryNameGroupBox = tab == Tab::ChannelsTab;
    l.PowerControls = l.ProgramVFOGroupBox = l.HideSplitPanel = tab == Tab::VfoTab;
    l.DTMFGroupBox = tab == Tab::DtmfTab;
    l.ChannelStringGrid = tab == Tab::ChannelsTab;
    l.VFOStringGrid = tab == Tab::VfoTab;
    l.CallStringGrid = tab == Tab::CallTab && model == kModelA;
    l.DTMFStringGrid = tab == Tab::DtmfTab;
    l.RxFreqPopup = tab == Tab::ChannelsTab;
    l.CNALabel = tab == Tab::CallTab && model != kModelA;
    // Reads CNALabel, so it has to come after that is set.
    l.ClearButton = !l.CNALabel;
    return l;
}

MemoryEditorPage::MemoryEditorPage(RadioImage &image) : image_(image) {}

void MemoryEditorPage::Changed() {
    if (image_.Observer)
        image_.Observer->EditorChanged();
}

void MemoryEditorPage::StoreEditor() {
    // The action spans this function's scope, so the step is closed before the caller goes on with
    // its own work.
    UndoHistory::Action action(image_.History, "Edit");
    image_.CollectEditorEntry();
}

void MemoryEditorPage::ShowCurrentEntry() {
    // Goes by each list's CurrentIndex, the entry last worked on, while a tab change goes by the
    // remembered grid row.
    switch (image_.Editor.TabSet1) {
    case EditorPanelState::ChannelsTab:
        image_.Channels.ShowInEditor(image_.Channels.CurrentIndex);
        break;
    case EditorPanelState::VfoTab:
        image_.Vfos.ShowInEditor(image_.Vfos.CurrentIndex);
        break;
    case EditorPanelState::CallTab:
        image_.CallChannels.ShowInEditor(image_.CallChannels.CurrentIndex);
        break;
    case EditorPanelState::DtmfTab:
        image_.Dtmf.ShowInEditor(image_.Dtmf.CurrentIndex);
        break;
    default:
        break;
    }
    Changed();
}

void MemoryEditorPage::Undo() {
    // The pending edit becomes the newest step, so this Undo takes back exactly that edit. Without
    // it, Undo would reach past the edit to an older change while the typed values still stood in
    // the editor.
    StoreEditor();
    if (image_.History.Undo())
        ShowCurrentEntry();
}

void MemoryEditorPage::Redo() {
    StoreEditor();
    if (image_.History.Redo())
        ShowCurrentEntry();
}

void MemoryEditorPage::TabSet1Change(int newTab) {
    // Each list stores the editor only when its own tab is the one being left, so the tab
    // switches after the lists have collected.
    StoreEditor();
    image_.Editor.TabSet1 = newTab;
    image_.Editor.Controls.ClearEditor();
    // Only a channel can fail to show; the other lists start editable. The shown list's
    // note goes with it.
    image_.Editor.NotShownReason.clear();
    image_.Editor.KeptNote.clear();
    // With no tab chosen the previous layout stays, as LayoutForTab describes list tabs only.
    if (newTab >= EditorPanelState::ChannelsTab && newTab <= EditorPanelState::DtmfTab)
        layout_ = LayoutForTab(newTab, image_.RadioModel);
    Changed();
    const EditorPanelState &editor = image_.Editor;
    switch (newTab) {
    case EditorPanelState::ChannelsTab:
        // Grid row 0 is the heading, so row 1 is entry 0; the same holds for the other lists.
        image_.Channels.ShowInEditor(editor.ChannelGridRow - 1);
        break;
    case EditorPanelState::VfoTab:
        image_.Vfos.ShowInEditor(editor.VfoGridRow - 1);
        break;
    case EditorPanelState::CallTab:
        image_.CallChannels.ShowInEditor(editor.CallGridRow - 1);
        break;
    case EditorPanelState::DtmfTab:
        image_.Dtmf.ShowInEditor(editor.DtmfGridRow - 1);
        break;
    default:
        break;
    }
}

void MemoryEditorPage::InitialState() {
    EditorControls &controls = image_.Editor.Controls;
    controls.TxStepComboBox = 1;
    controls.RxStepComboBox = 1;
    // The shift rule fires only on a change, so choose another item first.
    controls.SetOffsetChoice(0);
    controls.SetOffsetChoice(1);
    // Passing through no tab makes the second call a real switch, which clears the editor and
    // shows the channel at the remembered row.
    TabSet1Change(EditorPanelState::NoTab);
    TabSet1Change(EditorPanelState::ChannelsTab);
    // Cleared only after the tab changes, since those store the editor on their way and show a
    // channel in it.
    controls.ClearEditor();
    image_.Channels.CopyCount = 0;
    controls.AMFMRadioGroup = 0;
    controls.AMFMRadioGroupVisible = false;
    // Reset after every step above that can store something, so start-up itself does not count as
    // an unsaved change.
    image_.UnsavedChanges = false;
    Changed();
}

void MemoryEditorPage::SwitchToFirstTab() {
    if (image_.Editor.TabSet1 != EditorPanelState::ChannelsTab)
        TabSet1Change(EditorPanelState::ChannelsTab);
}

void MemoryEditorPage::ChannelStringGridSelectCell(int /*column*/, int row) {
    if (!image_.Editor.ChannelsShown())
        return;
    const int index = row - 1;
    // Row 200 is index 199, the last regular channel; row 201 is index 200, where Insert and "Cut
    // and Shrink" are off.
    regularRowShown_ = index < ChannelTable::kRegularCount;
    // Has to run before the row moves and the new channel is shown, or the typed values would be
    // lost or land in the wrong channel.
    StoreEditor();
    image_.Editor.ChannelGridRow = row;
    Changed();
    image_.Channels.ShowInEditor(index);
}

void MemoryEditorPage::CollectFromEditor() {
    StoreEditor();
}

void MemoryEditorPage::VFOStringGridSelectCell(int /*column*/, int row) {
    // Set even while another tab is shown, so the power list already fits the row when the VFO tab
    // opens.
    image_.Editor.Controls.PowerComboBoxEnabled = VfoTable::HasBandPower(row - 1);
    if (image_.Editor.VfosShown()) {
        StoreEditor();
        image_.Editor.VfoGridRow = row;
        image_.Vfos.ShowInEditor(row - 1);
    } else {
        // The editor belongs to another list now, so only the row is remembered; TabSet1Change
        // shows it later. The call and DTMF grids do the same.
        image_.Editor.VfoGridRow = row;
    }
    Changed();
}

void MemoryEditorPage::CallStringGridSelectCell(int /*column*/, int row) {
    if (image_.Editor.CallsShown()) {
        StoreEditor();
        image_.Editor.CallGridRow = row;
        image_.CallChannels.ShowInEditor(row - 1);
    } else {
        image_.Editor.CallGridRow = row;
    }
    Changed();
}

void MemoryEditorPage::DTMFStringGridSelectCell(int /*column*/, int row) {
    if (image_.Editor.DtmfShown()) {
        StoreEditor();
        image_.Editor.DtmfGridRow = row;
        image_.Dtmf.ShowInEditor(row - 1);
    } else {
        image_.Editor.DtmfGridRow = row;
    }
    Changed();
}

void MemoryEditorPage::ClearButtonClick() {
    EditorControls &controls = image_.Editor.Controls;
    UndoHistory::Action action(image_.History, "Clear");
    switch (image_.Editor.TabSet1) {
    case EditorPanelState::ChannelsTab:
        controls.ClearEditor();
        // A channel is cleared by emptying the editor and collecting it, so the flag is needed to
        // let the empty entry be stored. The other lists clear their entry themselves.
        image_.Channels.CollectFromEditor(/*storeEmptyAsShown=*/true);
        break;
    case EditorPanelState::VfoTab:
        image_.Vfos.ClearEntry();
        break;
    case EditorPanelState::CallTab:
        image_.CallChannels.ClearEntry();
        break;
    case EditorPanelState::DtmfTab:
        image_.Dtmf.ClearEntry();
        break;
    default:
        break;
    }
    Changed();
}

void MemoryEditorPage::DTMFEditChange(const std::string &typed) {
    Hint(image_.Editor.Controls.EditDtmfCode(typed));
}

void MemoryEditorPage::DTMFNameEditChange(const std::string &typed) {
    Hint(image_.Editor.Controls.EditDtmfName(typed));
}

void MemoryEditorPage::Hint(const std::string &hint) {
    // An empty hint means the typed text fitted as it was. ShowHint may be left unset, as when no
    // window is attached.
    if (!hint.empty() && ShowHint)
        ShowHint(hint);
}

void MemoryEditorPage::SelectModel(int model) {
    // Runs before the model changes, so an entry on another tab is still stored under the old
    // model. If "Channels" is already shown this does nothing, and the store further down collects
    // the channel with the new model set.
    SwitchToFirstTab();
    const RadioModelId id = model == kModelE ? kModelE : kModelA;
    image_.RadioModel = id;
    image_.Editor.Controls.Model = id;
    const int shown = image_.Editor.TabSet1;
    if (shown >= EditorPanelState::ChannelsTab && shown <= EditorPanelState::DtmfTab)
        layout_ = LayoutForTab(shown, id);
    StoreEditor();
    // -1 means no current channel and must be ruled out before At is called. The record is looked
    // at after the store, so a channel just typed in counts as filled and keeps its values.
    const int current = image_.Channels.CurrentIndex;
    // An empty channel in the editor takes the new model's defaults (its step above all).
    if (current != -1 && IsEmptyRecord(image_.Channels.At(current).RxRecord))
        image_.Editor.Controls.ClearEditor();
    image_.Editor.Controls.UpdateAmFmVisibility();
    Changed();
}

std::string MemoryEditorPage::SstvPageCaption() const {
    return image_.RadioModel == kModelE ? "SSTV" : "SSTV/Sky Command";
}

} // namespace quarn
