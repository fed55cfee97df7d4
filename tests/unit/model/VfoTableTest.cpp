/*
 * Checks the table of four VFO entries on its ways to and from the radio, the editor and the save
 * file. An entry holds a record, an upper and a lower limit and a power, and a change mark tells
 * whether it still has to be sent. ScriptedRadio stands in for the radio: a test sets replies or a
 * failing command, runs a read or write and compares the lines sent. Start must come first in each
 * test that uses the table, since it picks the model and fills in that model's defaults.
 */
#include "VfoTable.h"
#include "RadioImage.h"
#include "ScriptedRadio.h"

#include <gtest/gtest.h>

using namespace quarn;
using quarn::test::ScriptedRadio;

namespace {

using Lines = std::vector<std::string>;

// A record starts with the frequency in Hz as 11 digits, then the step; the tone number is the
// eighth field and the mode the last. The names ending in A or E are defaults of kModelA or
// kModelE, k118 is the default of both, and k145 differs from all defaults.
const std::string k118 = "00118000000,3,0,0,0,0,,09,,09,000600000,0";
const std::string k144A = "00144000000,0,0,0,0,0,,09,,09,000000000,0";
const std::string k144E = "00144000000,3,0,0,0,0,,09,,09,000000000,0";
const std::string k440A = "00440000000,6,0,0,0,0,,09,,09,000000000,0";
const std::string k430E = "00430000000,6,0,0,0,0,,09,,09,000000000,0";
const std::string k145 = "00145500000,2,1,0,1,0,,12,,09,000600000,0";

class VfoTableTest : public ::testing::Test {
protected:
    // The model is set before the reset because the defaults depend on it: the last entry starts
    // at 440 for kModelA and at 430 for kModelE. The unsaved flag is cleared last, so that the
    // setup does not count as a change.
    void Start(RadioModelId model) {
        image.RadioModel = model;
        image.Editor.Controls.Model = model;
        image.Editor.TabSet1 = EditorPanelState::ChannelsTab;
        image.ResetToDefaults();
        image.UnsavedChanges = false;
    }
    // Entries 0 to 3 go with the radio's numbers 1, 2, 3 and 6, so entry 3 is sent as "VW 6" and
    // "PV 6".
    VfoTable &table() { return image.Vfos; }
    RadioImage image;
    ScriptedRadio radio;
};

} // namespace

TEST_F(VfoTableTest, UploadAllAfterStartUpPerModel) {
    // A full upload sends the two powers first, then VW and PV for each entry. PV takes the lower
    // limit before the upper one, the reverse of the order in an entry.
    struct Case {
        RadioModelId model;
        Lines lines;
    } cases[] = {
        {kModelA,
         {"PC 0,0", "PC 1,0", "VW 1," + k118, "PV 1,00118,00135", "VW 2," + k144A,
          "PV 2,00136,00173", "VW 3," + k144A, "PV 3,00144,00147", "VW 6," + k440A,
          "PV 6,00440,00479"}},
        {kModelE,
         {"PC 0,0", "PC 1,0", "VW 1," + k118, "PV 1,00118,00135", "VW 2," + k144E,
          "PV 2,00136,00173", "VW 3," + k144A, "PV 3,00144,00147", "VW 6," + k430E,
          "PV 6,00430,00479"}},
    };
    for (const auto &c : cases) {
        Start(c.model);
        // A new radio starts with no lines sent, so each model is compared on its own.
        radio = ScriptedRadio();
        table().WriteToRadio(radio, true);
        EXPECT_EQ(radio.Sent(), c.lines) << int(c.model);
        // The step count does not follow the number of lines: it is 6 here for ten lines and also
        // 6 when a changed-only upload sends two.
        EXPECT_EQ(radio.Steps, 6);
    }
}

TEST_F(VfoTableTest, PowerConversionBothWays) {
    EXPECT_EQ(VfoTable::PowerToRadio(0), 0);
    EXPECT_EQ(VfoTable::PowerToRadio(1), 2);
    EXPECT_EQ(VfoTable::PowerToRadio(2), 3);
    // The way back is not one to one: the radio's 0 and 1 both become power 0, while 2 becomes 1
    // and 3 becomes 2.
    std::pair<int, int> replies[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}};
    for (auto [reply, power] : replies) {
        Start(kModelA);
        radio = ScriptedRadio();
        radio.Replies["PC 0"] = "PC 0," + std::to_string(reply);
        // This reply has to be a number, or the read would end in a ConversionError. It sets the
        // power of entry 3, while "PC 0" sets that of entry 1.
        radio.Replies["PC 1"] = "PC 1,3";
        table().ReadFromRadio(radio);
        EXPECT_EQ(table().At(1).Power, power) << reply;
        EXPECT_EQ(table().At(3).Power, 2);
        EXPECT_EQ(table().At(0).Power, 0);
    }
}

TEST_F(VfoTableTest, ReadUsesReplyPositionsAndLeavesMarksAlone) {
    Start(kModelA);
    // Gives entry 2 a mark before the read, to show that a download neither clears marks nor sets
    // new ones.
    table().AssignIfChanged(2, k145, 0, 147, 144);
    ASSERT_TRUE(table().ChangeMark(2));
    image.UnsavedChanges = false;
    radio.Replies["VR 1"] = "VR 1," + k118;
    radio.Replies["PV 1"] = "PV 1,00120,00130";
    radio.Replies["VR 3"] = "VR 3," + k145;
    radio.Replies["PC 0"] = "PC 0,2";
    radio.Replies["PC 1"] = "PC 1,0";
    table().ReadFromRadio(radio);
    EXPECT_EQ(radio.Sent(), (Lines{"VR 1", "PV 1", "VR 2", "PV 2", "VR 3", "PV 3", "VR 6", "PV 6",
                                   "PC 0", "PC 1"}));
    // The reply "00120,00130" names the lower limit first, but an entry lists the upper one first,
    // hence 130, 120.
    EXPECT_EQ(table().At(0), (VfoTable::Entry{k118, 130, 120, 0}));
    // "N" gives the default record and 118-136.
    EXPECT_EQ(table().At(1), (VfoTable::Entry{std::string(DefaultRecord), 136, 118, 1}));
    EXPECT_EQ(table().At(2).Record, k145);
    EXPECT_TRUE(table().ChangeMark(2));
    EXPECT_FALSE(table().ChangeMark(0));
    EXPECT_FALSE(image.UnsavedChanges);
    EXPECT_EQ(radio.Steps, 6);
}

TEST_F(VfoTableTest, AnEntryIsStoredOnlyWhenAllItsReadsSucceeded) {
    Start(kModelA);
    radio.Replies["VR 1"] = "VR 1," + k145;
    // The record in the VR reply is good, but "0x118" is no decimal number. The entry must keep
    // its old record instead of taking half of the new data.
    radio.Replies["PV 1"] = "PV 1,0x118,00135";
    EXPECT_THROW(table().ReadFromRadio(radio), ConversionError);
    EXPECT_EQ(table().At(0).Record, k118);

    radio = ScriptedRadio();
    radio.Replies["VR 1"] = "VR 1," + k145;
    // Commands are counted from 0: "VR 1" is command 0 and "PV 1" is command 1.
    radio.FailAtCommand = 1; // the PV query times out
    EXPECT_THROW(table().ReadFromRadio(radio), FailureText);
    EXPECT_EQ(table().At(0).Record, k118);

    // "N" to PC gives no number: the download ends with a conversion failure.
    radio = ScriptedRadio();
    EXPECT_THROW(table().ReadFromRadio(radio), ConversionError);
    radio = ScriptedRadio();
    // A number outside 0 to 3 is refused like text that is no number.
    radio.Replies["PC 0"] = "PC 0,7";
    EXPECT_THROW(table().ReadFromRadio(radio), ConversionError);
}

TEST_F(VfoTableTest, ChangedOnlyUploads) {
    Start(kModelA);
    // The power stays 0, so no PC line is expected, just the two lines of the entry itself.
    table().AssignIfChanged(2, k145, 0, 147, 144);
    table().WriteToRadio(radio, false);
    EXPECT_EQ(radio.Sent(), (Lines{"VW 3," + k145, "PV 3,00144,00147"}));
    EXPECT_EQ(radio.Steps, 6);
    EXPECT_FALSE(table().ChangeMark(2));

    // A power change on "144" sends its band's PC and the entry's VW and PV.
    radio = ScriptedRadio();
    // Record and limits are the defaults already in the entry, so the power alone makes the
    // change. Power 2 goes out as 3.
    table().AssignIfChanged(1, k144A, 2, 173, 136);
    table().WriteToRadio(radio, false);
    EXPECT_EQ(radio.Sent(), (Lines{"PC 0,3", "VW 2," + k144A, "PV 2,00136,00173"}));

    radio = ScriptedRadio();
    // The upload before this one cleared the marks and settled the power, so nothing is left to
    // send.
    table().WriteToRadio(radio, false);
    EXPECT_TRUE(radio.Sent().empty());
}

TEST_F(VfoTableTest, FailedWriteKeepsTheMark) {
    Start(kModelA);
    table().AssignIfChanged(0, k145, 0, 135, 118);
    // No power changed, so no PC comes first and the VW is command 0. The mark must outlive the
    // failure, or the next changed-only upload would skip an entry whose limits never arrived.
    radio.FailAtCommand = 1; // the VW goes, the PV fails
    EXPECT_THROW(table().WriteToRadio(radio, false), FailureText);
    EXPECT_TRUE(table().ChangeMark(0));
}

TEST_F(VfoTableTest, EditorRoundTripAndPowerEnabling) {
    Start(kModelA);
    image.Editor.TabSet1 = EditorPanelState::VfoTab;
    for (int i = 0; i < 4; ++i) {
        table().ShowInEditor(i);
        // The power can be chosen for entries 1 and 3, the two whose power is read from the radio.
        EXPECT_EQ(image.Editor.Controls.PowerComboBoxEnabled, i == 1 || i == 3) << i;
        table().CollectFromEditor();
        EXPECT_FALSE(table().ChangeMark(i)) << "looking at a VFO changes nothing: " << i;
    }
    EXPECT_FALSE(image.UnsavedChanges);

    table().ShowInEditor(3);
    EXPECT_EQ(image.Editor.Controls.LowerVFOEdit, "440");
    EXPECT_EQ(image.Editor.Controls.UpperVFOEdit, "479");
    image.Editor.Controls.LowerVFOEdit = "430";
    image.Editor.Controls.PowerComboBox = 1;
    // The blanks at the end are ignored: the text becomes "00438500000" in the record, and the
    // grid shows it as "438.50000".
    image.Editor.Controls.SetRxFreqText("438.500  ");
    table().CollectFromEditor();
    EXPECT_EQ(table().At(3),
              (VfoTable::Entry{"00438500000,6,0,0,0,0,,09,,09,000000000,0", 479, 430, 1}));
    EXPECT_TRUE(table().ChangeMark(3));
    EXPECT_TRUE(image.UnsavedChanges);
    EXPECT_EQ(table().GridText(3), "438.50000");

    // A limit that is not a number stores nothing.
    image.Editor.Controls.UpperVFOEdit = "   ";
    // A valid change beside the bad limit. The power staying at 1 shows that nothing is stored
    // before all fields are converted.
    image.Editor.Controls.PowerComboBox = 2;
    EXPECT_THROW(table().CollectFromEditor(), ConversionError);
    EXPECT_EQ(table().At(3).Power, 1);
}

TEST_F(VfoTableTest, GridShowsFiveDecimals) {
    Start(kModelA);
    EXPECT_EQ(table().GridLabel(2), "S144");
    EXPECT_EQ(table().GridText(1), "144.00000");
    // A record that cannot be read as a frequency is shown as zero and does not throw.
    table().AssignIfChanged(0, "garbage", 0, 135, 118);
    table().UpdateGridRow(0);
    EXPECT_EQ(table().GridText(0), "0.00000");
}

TEST_F(VfoTableTest, ClearGivesTheDefaultsOfTheModelSelectedNowAndMarks) {
    Start(kModelA);
    image.Editor.TabSet1 = EditorPanelState::VfoTab;
    // The model changes without a reset, so the table still holds the kModelA defaults until an
    // entry is cleared.
    image.RadioModel = kModelE;
    image.Editor.Controls.Model = kModelE;
    EXPECT_EQ(table().At(3).Record, k440A);
    table().ShowInEditor(3);
    // Takes no index: it clears the entry last shown in the editor and shows the new defaults
    // there as well.
    table().ClearEntry();
    EXPECT_EQ(table().At(3), (VfoTable::Entry{k430E, 479, 430, 0}));
    EXPECT_TRUE(table().ChangeMark(3));
    EXPECT_EQ(image.Editor.Controls.LowerVFOEdit, "430");
}

TEST_F(VfoTableTest, SaveLinesAreRecordUpperLowerPower) {
    Start(kModelA);
    StringLineSink sink;
    SaveFileWriter writer(sink);
    table().SaveToFile(writer);
    // Four entries with four lines each.
    EXPECT_EQ(writer.LinesWritten(), 16);
    const std::string first = k118 + "\r\n135\r\n118\r\n0\r\n";
    EXPECT_EQ(sink.Text().substr(0, first.size()), first);

    // A power from a file is kept for the "118" entry, although it is never sent.
    std::string text = sink.Text();
    // The first line that is just "0" is the power of entry 0, because its record and its limits
    // 135 and 118 do not match. Old and new text are both 5 characters long.
    text.replace(text.find("\r\n0\r\n"), 5, "\r\n2\r\n");
    StringByteSource source(text);
    SaveFileReader reader(source);
    table().LoadFromFile(reader);
    EXPECT_EQ(table().At(0).Power, 2);
    table().WriteToRadio(radio, true);
    // The 0 comes from entry 1. Had the power of entry 0 been used, the line would be "PC 0,3".
    EXPECT_EQ(radio.Sent()[0], "PC 0,0");
}

TEST_F(VfoTableTest, ValuesTheEditorDoesNotKnowAreReadAndKeptUntilChanged) {
    Start(kModelA);
    // Tone number 02 and mode 2: a record with its fields' form is the radio's value.
    const std::string odd = "00145500000,2,0,0,1,0,,02,,09,000600000,2";
    radio.Replies["VR 1"] = "VR 1," + odd;
    radio.Replies["PC 0"] = "PC 0,0";
    radio.Replies["PC 1"] = "PC 1,0";
    table().ReadFromRadio(radio);
    EXPECT_EQ(table().At(0).Record, odd);
    EXPECT_EQ(table().UnknownValues(), (Lines{"VFO 118 tone number 02", "VFO 118 mode 2"}));

    image.Editor.TabSet1 = EditorPanelState::VfoTab;
    table().ShowInEditor(0);
    EXPECT_EQ(image.Editor.KeptNote,
              "VFO 118: the radio's tone number 02 is shown as 67.0 Hz (01), mode 2 is shown as "
              "AM; they are kept unless you change this VFO.");
    table().CollectFromEditor();
    table().ShowInEditor(1);
    EXPECT_EQ(image.Editor.KeptNote, "");
    table().CollectFromEditor();
    table().ShowInEditor(0);
    table().CollectFromEditor();
    EXPECT_EQ(table().At(0).Record, odd);
    EXPECT_FALSE(table().ChangeMark(0));
    EXPECT_FALSE(image.UnsavedChanges);

    radio = ScriptedRadio();
    table().WriteToRadio(radio, true);
    EXPECT_EQ(radio.Sent().at(2), "VW 1," + odd);

    // A changed limit leaves the record; a changed step rebuilds it.
    image.Editor.Controls.UpperVFOEdit = "140";
    table().CollectFromEditor();
    EXPECT_EQ(table().At(0), (VfoTable::Entry{odd, 140, 118, 0}));
    // A rebuild takes all fields from the controls, so the kept values give way to the shown ones:
    // tone 02 becomes 01 and mode 2 becomes 1, along with the new step 3.
    image.Editor.Controls.RxStepComboBox = 3;
    table().CollectFromEditor();
    EXPECT_EQ(table().At(0).Record, "00145500000,3,0,0,1,0,,01,,09,000600000,1");
    EXPECT_TRUE(table().ChangeMark(0));

    // Letters are no value: the read is refused.
    radio = ScriptedRadio();
    radio.Replies["VR 1"] = "VR 1,00145500000,2,0,0,1,0,,0x,,09,000600000,2";
    EXPECT_THROW(table().ReadFromRadio(radio), ConversionError);
}
