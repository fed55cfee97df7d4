/*
 * Drives the editor page the way the window does and checks what ends up in the channel, VFO, call
 * channel and DTMF tables. The tabs share one set of controls in the image, so changing the row or
 * the tab first stores the entry in view and then shows the next one; an edit can be read from its
 * table after such a move and not before. Grid rows count from 1 and table indexes from 0.
 * UnsavedChanges and the change marks tell a real edit from merely looking at an entry, and
 * several tests reset the flag before the step they watch.
 */
#include "MemoryEditorPage.h"

#include <gtest/gtest.h>

using namespace quarn;

namespace {

// The image and page as the window has them after start-up.
struct Page {
    RadioImage image;
    MemoryEditorPage page{image};

    explicit Page(int model = 0) {
        // The model comes first: the VFO defaults written by ResetToDefaults differ between
        // models, and a later model change does not redo them.
        page.SelectModel(model);
        image.ResetToDefaults();
        page.InitialState();
    }
    EditorControls &Controls() { return image.Editor.Controls; }
    // Types a receive frequency and a name into the editor, as the window's edits would.
    void Type(const std::string &mhz, const std::string &name) {
        // The mask pads the text with blanks, so 145.125 is held as nine characters. The channel
        // table is not touched yet; that takes a grid move, a tab change or SelectModel.
        Controls().SetRxFreqText(Controls().FrequencyMaskText(mhz));
        Controls().MemoryNameEdit = name;
    }
};

const std::string kChannel145 = "00145125000,2,0,0,0,1,,09,,12,000000000,0,0";

} // namespace

TEST(MemoryEditorPageTest, StartUpShowsChannel000WithNothingUnsaved) {
    Page p;
    EXPECT_EQ(p.image.Editor.TabSet1, EditorPanelState::ChannelsTab);
    EXPECT_EQ(p.image.Channels.CurrentIndex, 0);
    EXPECT_EQ(p.image.Editor.ChannelGridRow, 1);
    EXPECT_FALSE(p.image.UnsavedChanges);
    EXPECT_EQ(p.page.Layout(), LayoutForTab(EditorPanelState::ChannelsTab, kModelA));
    // Choice 1 is simplex, which needs neither transmit nor offset controls, so both start hidden.
    EXPECT_EQ(p.Controls().OffsetRadioGroup(), 1);
    EXPECT_FALSE(p.Controls().TxControlsVisible);
    EXPECT_FALSE(p.Controls().OffsetControlsVisible);
    EXPECT_FALSE(p.Controls().AMFMRadioGroupVisible);
    EXPECT_EQ(p.Controls().RxStepComboBox, 0); // the empty editor of model A
    EXPECT_TRUE(p.page.CutandShrinkEnabled());
}

TEST(MemoryEditorPageTest, LayoutFollowsTheTabAndModel) {
    struct Case {
        int tab;
        RadioModelId model;
        // recordControls covers the tone panel, the receive panel, the offset choice and the
        // reverse box, which come and go together. Tab 2 appears with both models because the
        // model decides there: model E has no call channels, so just CNALabel is left.
        bool recordControls, name, vfo, dtmf, clear, cna, popup;
        bool channelGrid, vfoGrid, callGrid, dtmfGrid;
    };
    const Case cases[] = {
        {0, kModelA, true, true, false, false, true, false, true, true, false, false, false},
        {1, kModelA, true, false, true, false, true, false, false, false, true, false, false},
        {2, kModelA, true, false, false, false, true, false, false, false, false, true, false},
        {2, kModelE, false, false, false, false, false, true, false, false, false, false, false},
        {3, kModelE, false, false, false, true, true, false, false, false, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("tab " + std::to_string(c.tab) + " model " + std::to_string(c.model));
        EditorLayout l = LayoutForTab(c.tab, c.model);
        EXPECT_EQ(l.TonePanel, c.recordControls);
        EXPECT_EQ(l.RxPanel, c.recordControls);
        EXPECT_EQ(l.OffsetRadioGroup, c.recordControls);
        EXPECT_EQ(l.ReverseCheckBox, c.recordControls);
        EXPECT_EQ(l.MemoryNameGroupBox, c.name);
        EXPECT_EQ(l.PowerControls, c.vfo);
        EXPECT_EQ(l.ProgramVFOGroupBox, c.vfo);
        EXPECT_EQ(l.HideSplitPanel, c.vfo);
        EXPECT_EQ(l.DTMFGroupBox, c.dtmf);
        EXPECT_EQ(l.ClearButton, c.clear);
        EXPECT_EQ(l.CNALabel, c.cna);
        EXPECT_EQ(l.RxFreqPopup, c.popup);
        EXPECT_EQ(l.ChannelStringGrid, c.channelGrid);
        EXPECT_EQ(l.VFOStringGrid, c.vfoGrid);
        EXPECT_EQ(l.CallStringGrid, c.callGrid);
        EXPECT_EQ(l.DTMFStringGrid, c.dtmfGrid);
    }
}

// Row 6 is channel 005, since row 1 is channel 000. Leaving the row writes the controls into the
// channel and sets its change mark; the channel moved to is merely shown and stays unmarked.
TEST(MemoryEditorPageTest, MovingTheGridStoresTheEditedChannelAndShowsTheNext) {
    Page p;
    p.page.ChannelStringGridSelectCell(2, 6); // channel 005
    p.Type("145.125", "HOME");
    p.page.ChannelStringGridSelectCell(2, 8); // to channel 007
    EXPECT_EQ(p.image.Channels.At(5).Name, "HOME");
    EXPECT_EQ(p.image.Channels.GridText(5), "145.12500-HOME");
    EXPECT_TRUE(p.image.Channels.ChangeMark(5));
    EXPECT_FALSE(p.image.Channels.ChangeMark(7));
    EXPECT_TRUE(p.image.UnsavedChanges);
    EXPECT_EQ(p.image.Channels.CurrentIndex, 7);
    EXPECT_EQ(p.image.Editor.ChannelGridRow, 8);
    EXPECT_EQ(p.Controls().MemoryNameEdit, "");

    p.page.ChannelStringGridSelectCell(2, 6); // back: the channel shows again
    EXPECT_EQ(p.Controls().MemoryNameEdit, "HOME");
    EXPECT_EQ(p.Controls().RxFreqEdit, p.Controls().FrequencyMaskText("145.125"));
}

TEST(MemoryEditorPageTest, PopupItemsOnlyForRegularChannels) {
    // Rows 200 and 201 sit on either side of the limit: channel 199 is the last one where cutting
    // and inserting are allowed.
    const std::pair<int, bool> rows[] = {{1, true}, {200, true}, {201, false}, {220, false}};
    Page p;
    for (auto [row, enabled] : rows) {
        p.page.ChannelStringGridSelectCell(1, row);
        EXPECT_EQ(p.page.CutandShrinkEnabled(), enabled) << "row " << row;
        EXPECT_EQ(p.page.InsertEnabled(), enabled) << "row " << row;
    }
}

TEST(MemoryEditorPageTest, GridMovesOffTheChannelsTabDoNothing) {
    Page p;
    // The channel grid ignores a selection made from another tab altogether, row included; the
    // call grid differs and still remembers its row.
    p.page.TabSet1Change(EditorPanelState::DtmfTab);
    p.page.ChannelStringGridSelectCell(1, 50);
    EXPECT_EQ(p.image.Editor.ChannelGridRow, 1);
    EXPECT_EQ(p.image.Channels.CurrentIndex, 0);
}

TEST(MemoryEditorPageTest, ClearEmptiesAndMarksTheChannelEvenWhenItWasEmpty) {
    Page p;
    p.image.Channels.AssignIfChanged(3, kChannel145, "HOME", "");
    p.page.ChannelStringGridSelectCell(1, 4);
    p.image.UnsavedChanges = false;
    p.page.ClearButtonClick();
    EXPECT_TRUE(IsEmptyRecord(p.image.Channels.At(3).RxRecord));
    EXPECT_EQ(p.image.Channels.At(3).Name, "");
    EXPECT_EQ(p.image.Channels.GridText(3), "");
    EXPECT_EQ(p.image.Channels.CurrentIndex, 3);
    EXPECT_TRUE(p.image.UnsavedChanges);

    // A slot holding the default record differs from the empty editor's step and is marked.
    p.page.ChannelStringGridSelectCell(1, 11);
    ASSERT_EQ(p.image.Channels.At(10).RxRecord, DefaultRecord);
    p.page.ClearButtonClick();
    // Both records are empty, but clearing writes what the editor builds for model A, with step 0.
    // That text differs from DefaultRecord, and the difference sets the mark.
    EXPECT_TRUE(p.image.Channels.ChangeMark(10));
    EXPECT_EQ(p.image.Channels.At(10).RxRecord, "00000000000,0,0,0,0,0,,09,,09,000000000,0,0");
}

TEST(MemoryEditorPageTest, SwitchingToDtmfStoresTheChannelAndClearsTheEditor) {
    Page p;
    p.page.ChannelStringGridSelectCell(1, 3);
    p.Type("438.00625", "REP");
    p.page.TabSet1Change(EditorPanelState::DtmfTab);
    EXPECT_EQ(p.image.Channels.At(2).Name, "REP");
    EXPECT_EQ(p.image.Editor.TabSet1, EditorPanelState::DtmfTab);
    EXPECT_EQ(p.Controls().MemoryNameEdit, "");
    EXPECT_EQ(p.page.Layout(), LayoutForTab(EditorPanelState::DtmfTab, kModelA));

    // Clear acts on the tab in view, so it empties the DTMF entry and leaves channel 002 with its
    // name, as the return to the channels tab shows.
    p.Controls().DTMFEdit = "123";
    p.page.ClearButtonClick();
    EXPECT_EQ(p.Controls().DTMFEdit, "");

    // Coming back shows the channel of the grid's row again; leaving DTMF stores no channel.
    p.page.TabSet1Change(EditorPanelState::ChannelsTab);
    EXPECT_EQ(p.Controls().MemoryNameEdit, "REP");
    EXPECT_EQ(p.image.Channels.CurrentIndex, 2);
}

TEST(MemoryEditorPageTest, SelectModelRulesPerModel) {
    struct Case {
        int stored;
        RadioModelId model;
        int emptyStep;
        bool amfmAt120;
        const char *caption;
    };
    const Case cases[] = {
        {0, kModelA, 0, true, "SSTV/Sky Command"},
        {1, kModelE, 3, false, "SSTV"},
        {7, kModelA, 0, true, "SSTV/Sky Command"}, // an unknown stored model is model A
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // Starting from the other model gives SelectModel something to switch; stored number 7
        // starts from model E and must end on A.
        Page p(c.stored == 1 ? 0 : 1); // start from the other model
        p.page.TabSet1Change(EditorPanelState::VfoTab);
        p.page.SelectModel(c.stored);
        EXPECT_EQ(p.image.RadioModel, c.model);
        EXPECT_EQ(p.image.Editor.TabSet1, EditorPanelState::ChannelsTab);
        EXPECT_EQ(p.page.SstvPageCaption(), c.caption);
        EXPECT_EQ(p.Controls().RxStepComboBox, c.emptyStep) << "empty channel takes the defaults";

        // Selecting the same model once more still stores the controls and then shows the channel
        // again. That showing settles the AM/FM choice: 120.000 brings it up on model A but not on
        // model E.
        p.Type("120.000", "AIR");
        p.page.SelectModel(c.stored);
        EXPECT_EQ(p.Controls().AMFMRadioGroupVisible, c.amfmAt120);
        EXPECT_EQ(p.image.Channels.At(0).Name, "AIR") << "the editor is stored first";
    }
}

TEST(MemoryEditorPageTest, ObserverHearsEveryEditorChange) {
    // The observer is declared ahead of the page so that it outlives the image that points to it.
    struct Counter : ImageObserver {
        int editor = 0;
        void EditorChanged() override { ++editor; }
    } counter;
    Page p;
    p.image.Observer = &counter;
    p.page.ClearButtonClick();
    EXPECT_GE(counter.editor, 1);
    int before = counter.editor;
    p.page.ChannelStringGridSelectCell(1, 2);
    EXPECT_GT(counter.editor, before);
}

TEST(MemoryEditorPageTest, AChannelThatCannotBeShownLocksOnlyTheChannelsTab) {
    Page p;
    // Q stands where the step index belongs, so the record cannot be turned into control values
    // and the editor locks. The lock follows the channel in view: it goes while another tab is
    // shown, comes back with the channel, and ends when Clear replaces the record.
    p.image.Channels.AssignIfChanged(4, "00145125000,Q,0,0,0,1,,09,,12,000000000,0,0", "BAD", "");
    p.page.ChannelStringGridSelectCell(2, 5);
    EXPECT_FALSE(p.image.Editor.Editable());
    p.page.TabSet1Change(EditorPanelState::DtmfTab);
    EXPECT_TRUE(p.image.Editor.Editable());
    p.page.TabSet1Change(EditorPanelState::ChannelsTab);
    EXPECT_FALSE(p.image.Editor.Editable()) << "back on the channel, it is locked again";
    p.page.ClearButtonClick();
    EXPECT_TRUE(p.image.Editor.Editable());
    EXPECT_TRUE(IsEmptyRecord(p.image.Channels.At(4).RxRecord));
}

// Moving through the page across a channel with a value the editor shows only approximately:
// it stays editable with a note, is never rewritten by looking, and undo and redo keep it.
TEST(MemoryEditorPageTest, AChannelWithTheRadiosOddValueIsEditableAndKept) {
    Page p;
    const std::string tone02 = "00145125000,2,0,0,1,0,,02,,09,000000000,0,0";
    p.image.Channels.AssignIfChanged(4, tone02, "ODD", "");
    p.image.UnsavedChanges = false;
    p.page.ChannelStringGridSelectCell(2, 5);
    EXPECT_TRUE(p.image.Editor.Editable());
    EXPECT_EQ(p.image.Editor.KeptNote, "Channel 004: the radio's tone number 02 is shown as 67.0 "
                                       "Hz (01); it is kept unless you change this channel.");
    p.page.TabSet1Change(EditorPanelState::DtmfTab);
    EXPECT_EQ(p.image.Editor.KeptNote, "") << "the note goes with the channel";
    p.page.TabSet1Change(EditorPanelState::ChannelsTab);
    EXPECT_NE(p.image.Editor.KeptNote, "");
    // Going away and back runs the store step on the shown channel. The controls stand at tone 01,
    // yet 02 must stay in the record because no control was changed.
    p.page.ChannelStringGridSelectCell(2, 6);
    p.page.ChannelStringGridSelectCell(2, 5);
    EXPECT_EQ(p.image.Channels.At(4).RxRecord, tone02);
    EXPECT_FALSE(p.image.UnsavedChanges);

    // An edit rebuilds it; undo gives the radio's record back, shown with its note again.
    p.Controls().LockoutCheckBox = true;
    p.page.ChannelStringGridSelectCell(2, 6);
    // The record is built anew from the controls, so the tone turns from 02 into the 01 on view,
    // and the last field becomes 1 for the lockout.
    EXPECT_EQ(p.image.Channels.At(4).RxRecord, "00145125000,2,0,0,1,0,,01,,09,000000000,0,1");
    p.page.ChannelStringGridSelectCell(2, 5);
    p.page.Undo();
    EXPECT_EQ(p.image.Channels.At(4).RxRecord, tone02);
    EXPECT_NE(p.image.Editor.KeptNote, "");
    // Leaving the channel after the undo must not store the undone edit again.
    p.page.ChannelStringGridSelectCell(2, 6);
    EXPECT_EQ(p.image.Channels.At(4).RxRecord, tone02);
}

TEST(MemoryEditorPageTest, VfoTabShowsTheGridRowAndEnablesPowerOnlyForBandRows) {
    Page p;
    p.page.TabSet1Change(EditorPanelState::VfoTab);
    EXPECT_EQ(p.image.Vfos.CurrentIndex, 0);
    EXPECT_EQ(p.Controls().LowerVFOEdit, "118");
    EXPECT_EQ(p.Controls().UpperVFOEdit, "135");
    EXPECT_FALSE(p.Controls().PowerComboBoxEnabled);
    // The loop ends on row 4, so the power set after it belongs to VFO index 3 and is stored by
    // the move to row 2.
    for (int row : {1, 2, 3, 4}) {
        p.page.VFOStringGridSelectCell(1, row);
        EXPECT_EQ(p.Controls().PowerComboBoxEnabled, row == 2 || row == 4) << row;
        EXPECT_EQ(p.image.Vfos.CurrentIndex, row - 1);
    }
    EXPECT_FALSE(p.image.UnsavedChanges) << "looking at the VFOs changes nothing";

    // An edit is stored when the grid moves on, and when the tab is left.
    p.Controls().PowerComboBox = 2;
    p.page.VFOStringGridSelectCell(1, 2);
    EXPECT_EQ(p.image.Vfos.At(3).Power, 2);
    EXPECT_TRUE(p.image.Vfos.ChangeMark(3));
    // Row 2 is in view now, so the new limit goes to index 1, and it is the tab change rather than
    // a grid move that stores it.
    p.Controls().UpperVFOEdit = "170";
    p.page.TabSet1Change(EditorPanelState::DtmfTab);
    EXPECT_EQ(p.image.Vfos.At(1).UpperLimit, 170);
    EXPECT_EQ(p.Controls().LowerVFOEdit, "136") << "the VFO controls are only hidden";
}

TEST(MemoryEditorPageTest, ClearOnVfoGivesTheDefaultsOfTheModelSelectedNow) {
    Page p;
    // The VFOs were filled with the defaults of model A and keep them through the switch, so index
    // 3 still starts at 440 MHz; Clear goes by the current model and gives 430.
    p.page.SelectModel(kModelE);
    EXPECT_EQ(p.image.Vfos.At(3).LowerLimit, 440) << "a model change leaves the VFOs";
    p.page.TabSet1Change(EditorPanelState::VfoTab);
    p.page.VFOStringGridSelectCell(1, 4);
    p.page.ClearButtonClick();
    EXPECT_EQ(p.image.Vfos.At(3).LowerLimit, 430);
    EXPECT_EQ(p.image.Vfos.At(3).Record, "00430000000,6,0,0,0,0,,09,,09,000000000,0");
    EXPECT_EQ(p.Controls().RxFreqEdit, "430.000  ");
    EXPECT_TRUE(p.image.Vfos.ChangeMark(3));
}

TEST(MemoryEditorPageTest, CallTabPerModel) {
    Page a;
    a.page.CallStringGridSelectCell(1, 2); // off the tab: only the row moves
    a.page.TabSet1Change(EditorPanelState::CallTab);
    EXPECT_EQ(a.image.CallChannels.CurrentIndex, 1);
    EXPECT_EQ(a.Controls().RxFreqEdit, "440.000  ");
    // Choice 0 makes the channel split. No transmit step is picked, so index 6 has to come from
    // the receive side of the 440 MHz call channel.
    a.Controls().SetOffsetChoice(0);
    a.Controls().SetTxFreqText(a.Controls().FrequencyMaskText("435.000"));
    a.page.CallStringGridSelectCell(1, 1);
    EXPECT_EQ(a.image.CallChannels.At(1).TxRecord, "00435000000,6,")
        << "the transmit step starts from the channel's receive step";
    EXPECT_TRUE(a.image.CallChannels.ChangeMark(1));

    // Model E has no call channels: opening the tab selects no entry, hence index -1, and leaving
    // it stores nothing.
    Page e(kModelE);
    e.page.TabSet1Change(EditorPanelState::CallTab);
    EXPECT_EQ(e.image.CallChannels.CurrentIndex, -1);
    EXPECT_TRUE(e.page.Layout().CNALabel);
    EXPECT_FALSE(e.page.Layout().ClearButton);
    e.page.TabSet1Change(EditorPanelState::ChannelsTab);
    EXPECT_FALSE(e.image.UnsavedChanges);
}

TEST(MemoryEditorPageTest, DtmfGridAndClear) {
    Page p;
    p.page.TabSet1Change(EditorPanelState::DtmfTab);
    p.page.DTMFStringGridSelectCell(1, 6);
    // Row 6 is memory index 5. The trailing blank is part of the entry and is kept in both the
    // table and the grid text.
    p.Controls().DTMFEdit = "*12 ";
    p.Controls().DTMFNameEdit = "GATE";
    p.page.DTMFStringGridSelectCell(1, 7);
    EXPECT_EQ(p.image.Dtmf.At(5), (DtmfTable::Memory{"*12 ", "GATE"}));
    EXPECT_EQ(p.image.Dtmf.GridText(5), "*12 ");
    p.page.DTMFStringGridSelectCell(1, 6);
    EXPECT_EQ(p.Controls().DTMFNameEdit, "GATE");
    p.page.ClearButtonClick();
    EXPECT_EQ(p.image.Dtmf.At(5), (DtmfTable::Memory{"", ""}));
    EXPECT_TRUE(p.image.Dtmf.ChangeMark(5));
}
