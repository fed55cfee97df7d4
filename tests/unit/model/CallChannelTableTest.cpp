/*
 * Checks the table of two call channels through upload, download, editing, clearing and saving.
 * ScriptedRadio stands in for the device, giving prepared replies and recording the commands,
 * while the editor path runs from ShowInEditor through the controls to CollectFromEditor. A split
 * channel has a transmit record beside its receive record; otherwise the second one is empty.
 * Change marks pick what a changed-only upload sends. Under model E the table exchanges nothing
 * with the radio, yet it is still saved and loaded.
 */
#include "CallChannelTable.h"
#include "RadioImage.h"
#include "ScriptedRadio.h"

#include <gtest/gtest.h>

using namespace quarn;
using quarn::test::ScriptedRadio;

namespace {

using Lines = std::vector<std::string>;

// This and k440 are the defaults of entries 0 and 1, in the short form without the final lockout
// field.
const std::string k144 = "00144000000,0,0,0,0,0,,09,,09,000000000,0";
const std::string k440 = "00440000000,6,0,0,0,0,,09,,09,000000000,0";
// The empty offset field marks the split form, which goes with a transmit record.
const std::string kSplit = "00144000000,1,0,0,0,0,,09,,09,,0,0";
const std::string kSplitTx = "00118000000,3,";

class CallChannelTableTest : public ::testing::Test {
protected:
    void Start(RadioModelId model) {
        SelectModel(model);
        image.Editor.TabSet1 = EditorPanelState::ChannelsTab;
        image.ResetToDefaults();
        image.UnsavedChanges = false;
    }
    // The model is held twice, in the image and in the editor controls, and the two must agree.
    void SelectModel(RadioModelId model) {
        image.RadioModel = model;
        image.Editor.Controls.Model = model;
    }
    CallChannelTable &table() { return image.CallChannels; }
    RadioImage image;
    ScriptedRadio radio;
};

} // namespace

TEST_F(CallChannelTableTest, UploadAllAfterStartUpWithModelA) {
    Start(kModelA);
    table().WriteToRadio(radio, true);
    EXPECT_EQ(radio.Sent(), (Lines{"CW 0,0," + k144, "CW 1,0," + k440}));
    EXPECT_EQ(radio.Steps, 2);
    EXPECT_EQ(table().CommandCount(), 2);
}

TEST_F(CallChannelTableTest, ModelESendsNothingAndTakesNoStep) {
    Start(kModelE);
    table().AssignIfChanged(0, kSplit, kSplitTx);
    table().ReadFromRadio(radio);
    table().WriteToRadio(radio, true);
    EXPECT_TRUE(radio.Commands.empty());
    EXPECT_EQ(radio.Steps, 0);
    EXPECT_EQ(table().CommandCount(), 0);
    // The mark waits for the next changed-only upload under model A.
    SelectModel(kModelA);
    // The model was switched with SelectModel and not Start, whose reset to defaults would wipe
    // the mark. Entry 0 is split and gives two lines; unmarked entry 1 gives none.
    table().WriteToRadio(radio, false);
    EXPECT_EQ(radio.Sent().size(), 2u);
}

TEST_F(CallChannelTableTest, SplitChannelIsSentAsTwoLines) {
    Start(kModelA);
    table().AssignIfChanged(0, kSplit, kSplitTx);
    table().WriteToRadio(radio, false);
    // The empty offset field goes out as 000000000, and the entry loses its mark once sent.
    EXPECT_EQ(radio.Sent(), (Lines{"CW 0,0,00144000000,1,0,0,0,0,,09,,09,000000000,0,0",
                                   "CW 0,1,00118000000,3,"}));
    EXPECT_FALSE(table().ChangeMark(0));
    EXPECT_EQ(radio.Steps, 2);
}

TEST_F(CallChannelTableTest, ReadStoresBothRecordsOrNothing) {
    Start(kModelA);
    table().AssignIfChanged(1, k144, "");
    image.UnsavedChanges = false;
    // CR 1,1 gets no scripted reply, which leaves entry 1 without a transmit record.
    radio.Replies["CR 0,0"] = "CR 0,0," + kSplit;
    radio.Replies["CR 0,1"] = "CR 0,1," + kSplitTx;
    radio.Replies["CR 1,0"] = "CR 1,0," + k440;
    table().ReadFromRadio(radio);
    EXPECT_EQ(radio.Sent(), (Lines{"CR 0,0", "CR 0,1", "CR 1,0", "CR 1,1"}));
    EXPECT_EQ(table().At(0), (CallChannelTable::Entry{kSplit, kSplitTx}));
    EXPECT_EQ(table().At(1), (CallChannelTable::Entry{k440, ""}));
    EXPECT_TRUE(table().ChangeMark(1)) << "a download leaves the marks alone";
    EXPECT_FALSE(image.UnsavedChanges);
    EXPECT_EQ(table().GridText(1), "440.00000");

    Start(kModelA);
    radio = ScriptedRadio();
    radio.Replies["CR 0,0"] = "CR 0,0," + kSplit;
    // The download breaks off although a reply for the first record was prepared; entry 0 must
    // keep its default rather than take half a channel.
    radio.FailAtCommand = 1;
    EXPECT_THROW(table().ReadFromRadio(radio), FailureText);
    EXPECT_EQ(table().At(0).Record, k144);
}

TEST_F(CallChannelTableTest, EditorBuildsTheSplitFormAndLooksChangeNothing) {
    Start(kModelA);
    image.Editor.TabSet1 = EditorPanelState::CallTab;
    // Entry 1 is stored in the short form; collecting it unedited must not count a difference in
    // form as a change.
    table().ShowInEditor(1);
    table().CollectFromEditor();
    EXPECT_FALSE(table().ChangeMark(1));

    table().AssignIfChanged(0, kSplit, kSplitTx);
    table().ShowInEditor(0);
    EXPECT_EQ(image.Editor.Controls.OffsetRadioGroup(), 0);
    table().CollectFromEditor();
    EXPECT_EQ(table().At(0), (CallChannelTable::Entry{kSplit, kSplitTx}));

    image.Editor.Controls.SetOffsetChoice(1);
    table().CollectFromEditor();
    // Back on simplex, the entry returns to the short form with a zero offset and drops its
    // transmit record. Character 12 is the step index, which stays 1.
    EXPECT_EQ(table().At(0),
              (CallChannelTable::Entry{k144.substr(0, 12) + "1" + k144.substr(13), ""}));

    // Model E shows and collects nothing.
    SelectModel(kModelE);
    // The -1 would be overwritten if the entry were shown.
    table().CurrentIndex = -1;
    table().ShowInEditor(1);
    EXPECT_EQ(table().CurrentIndex, -1);
}

TEST_F(CallChannelTableTest, ClearResetsTheSelectedRowAndMarks) {
    Start(kModelA);
    image.Editor.TabSet1 = EditorPanelState::CallTab;
    table().AssignIfChanged(1, kSplit, kSplitTx);
    table().ResetToDefaults();
    EXPECT_FALSE(table().ChangeMark(1));
    table().AssignIfChanged(1, kSplit, kSplitTx);
    image.Editor.CallGridRow = 2;
    table().ShowInEditor(1);
    table().ClearEntry();
    EXPECT_EQ(table().At(1), (CallChannelTable::Entry{k440, ""}));
    EXPECT_TRUE(table().ChangeMark(1));
}

TEST_F(CallChannelTableTest, FileLinesForBothModels) {
    Start(kModelE);
    table().AssignIfChanged(0, kSplit, kSplitTx);
    StringLineSink sink;
    SaveFileWriter writer(sink);
    table().SaveToFile(writer);
    // An entry takes two lines whether split or not, so k440 is followed by an empty one; a reader
    // depends on these pairs to stay in step.
    EXPECT_EQ(sink.Text(), kSplit + "\r\n" + kSplitTx + "\r\n" + k440 + "\r\n\r\n");

    RadioImage other;
    other.RadioModel = kModelE;
    StringByteSource source(sink.Text());
    SaveFileReader reader(source);
    other.CallChannels.LoadFromFile(reader);
    EXPECT_EQ(other.CallChannels.At(0), (CallChannelTable::Entry{kSplit, kSplitTx}));
    EXPECT_EQ(other.CallChannels.GridText(0), "144.00000");
}

TEST_F(CallChannelTableTest, ValuesTheEditorDoesNotKnowAreReadAndKeptUntilChanged) {
    Start(kModelA);
    // A split call channel with tone number 02 and the radio's whole transmit record.
    const std::string rx = "00144000000,1,0,0,1,0,,02,,09,,0,0";
    const std::string tx = "00118000000,3,0,0,0,0,,09,,09,000000000,0,0";
    radio.Replies["CR 0,0"] = "CR 0,0," + rx;
    radio.Replies["CR 0,1"] = "CR 0,1," + tx;
    radio.Replies["CR 1,0"] = "CR 1,0," + k440;
    table().ReadFromRadio(radio);
    EXPECT_EQ(table().At(0), (CallChannelTable::Entry{rx, tx}));
    // The long transmit record is not listed here, though the editor's note mentions it.
    EXPECT_EQ(table().UnknownValues(),
              (Lines{"call channel 144 tone number 02"}));

    image.Editor.TabSet1 = EditorPanelState::CallTab;
    table().ShowInEditor(0);
    EXPECT_EQ(image.Editor.KeptNote,
              "Call channel 144: the radio's tone number 02 is shown as 67.0 Hz (01), transmit "
              "record of 43 characters is shown as its frequency and step; they are kept unless "
              "you change this call channel.");
    // Goes to entry 1 and back, collecting before each move; none of this may rewrite the odd
    // values.
    for (int next : {1, 0}) {
        table().CollectFromEditor();
        table().ShowInEditor(next);
    }
    table().CollectFromEditor();
    EXPECT_EQ(table().At(0), (CallChannelTable::Entry{rx, tx}));
    EXPECT_FALSE(table().ChangeMark(0));
    EXPECT_FALSE(image.UnsavedChanges);

    radio = ScriptedRadio();
    table().WriteToRadio(radio, true);
    EXPECT_EQ(radio.Sent(), (Lines{"CW 0,0,00144000000,1,0,0,1,0,,02,,09,000000000,0,0",
                                   "CW 0,1," + tx, "CW 1,0," + k440}));

    // A changed tone rebuilds the record and keeps the transmit record; a changed transmit
    // frequency rebuilds that.
    image.Editor.Controls.ToneComboBox = 1;
    table().CollectFromEditor();
    // Index 0 of the tone list is number 01 and index 1 is 03, as the list has no entry for 02.
    EXPECT_EQ(table().At(0), (CallChannelTable::Entry{"00144000000,1,0,0,1,0,,03,,09,,0,0", tx}));
    image.Editor.Controls.SetTxFreqText(image.Editor.Controls.FrequencyMaskText("119.000"));
    table().CollectFromEditor();
    EXPECT_EQ(table().At(0).TxRecord, "00119000000,3,");
}
