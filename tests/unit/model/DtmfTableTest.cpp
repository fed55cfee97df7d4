/*
 * Drives the DTMF table of a radio image through editing, upload, download, saving and loading,
 * with a scripted radio that records each command and gives prepared replies. Edits and loads
 * leave change marks on memories, an upload of changes sends what is marked, and sending clears
 * the marks. Three options travel beside the ten memories but stay out of save files, so the table
 * also tracks whether it knows their values. Tests replace the scripted radio between transfers,
 * because its command list and step count would otherwise run on from one transfer to the next.
 */
#include "DtmfTable.h"
#include "RadioImage.h"
#include "ScriptedRadio.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quarn;
using quarn::test::ScriptedRadio;

namespace {

using Lines = std::vector<std::string>;

class DtmfTableTest : public ::testing::Test {
protected:
    // The unsaved flag is cleared last, after the reset, so a test that later finds it true knows
    // its own calls raised it.
    void SetUp() override {
        image.Editor.TabSet1 = EditorPanelState::DtmfTab;
        image.ResetToDefaults();
        image.UnsavedChanges = false;
    }
    DtmfTable &table() { return image.Dtmf; }
    // ShowInEditor comes first because it picks the memory that CollectFromEditor writes back to.
    // The controls are assigned directly, which bypasses the fitting done by EditDtmfCode and
    // EditDtmfName, so blanks at either end reach the memory.
    void Edit(int index, const std::string &code, const std::string &name) {
        table().ShowInEditor(index);
        image.Editor.Controls.DTMFEdit = code;
        image.Editor.Controls.DTMFNameEdit = name;
        table().CollectFromEditor();
    }
    RadioImage image;
    ScriptedRadio radio;
};

} // namespace

TEST_F(DtmfTableTest, StartUpDefaults) {
    EXPECT_EQ(table().CurrentIndex, 0);
    EXPECT_EQ(table().TxSpeed(), 0);
    EXPECT_FALSE(table().TxHold());
    EXPECT_EQ(table().Pause(), 2);
    for (auto option : {DtmfTable::TxSpeedOption, DtmfTable::TxHoldOption, DtmfTable::PauseOption})
        EXPECT_FALSE(table().OptionMark(option));
    // Ten memories and three options make 13. A memory counts once although its code and name
    // travel as two commands.
    EXPECT_EQ(table().CommandCount(), 13);
    EXPECT_EQ(table().GridLabel(9), "9");
}

// The options are not in save files: an upload of everything sends only those read from the
// radio or chosen by the user since start-up, and still takes the three steps.
TEST_F(DtmfTableTest, UploadAllSendsOnlyTheOptionsTheProgramKnows) {
    // Empty memories are sent too in an upload of everything, as a code command and a name command
    // with nothing after the comma.
    Lines memories;
    for (int i = 0; i < 10; ++i) {
        memories.push_back("DM 0" + std::to_string(i) + ",");
        memories.push_back("DMN 0" + std::to_string(i) + ",");
    }
    struct Case {
        const char *what;
        std::function<void()> before;
        Lines options;
    };
    // The second row chooses 2, which is already the default pause. It is sent all the same,
    // because the user's choice makes the option known even when the value does not change.
    const Case cases[] = {
        {"start-up", [] {}, {}},
        {"chosen by the user", [this] { table().UserSetPause(2); }, {"PT 2"}},
        {"read from the radio",
         [this] { table().ReadFromRadio(radio); },
         {"TSP 0", "TXH 0", "PT 0"}}, // "N" answers
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        image.ResetToDefaults();
        c.before();
        // The third case has already used this radio for a download. A new one keeps those
        // commands and steps out of the upload's counts.
        radio = ScriptedRadio();
        table().WriteToRadio(radio, true);
        Lines expected = memories;
        expected.insert(expected.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(radio.Sent(), expected);
        EXPECT_EQ(radio.Steps, 13);
    }
}

TEST_F(DtmfTableTest, ChangedOnlySendsExactlyTheEditedMemoryOnce) {
    table().WriteToRadio(radio, false);
    EXPECT_TRUE(radio.Commands.empty());
    // Steps advance for skipped entries as well, so progress reaches 13 even when nothing is sent.
    EXPECT_EQ(radio.Steps, 13);

    Edit(3, "123A ", "HOME");
    EXPECT_TRUE(table().ChangeMark(3));
    EXPECT_TRUE(image.UnsavedChanges);
    EXPECT_EQ(table().GridText(3), "123A ");
    radio = ScriptedRadio();
    table().WriteToRadio(radio, false);
    EXPECT_EQ(radio.Sent(), (Lines{"DM 03,123A ", "DMN 03,HOME"}));
    // The upload before this cleared the mark on memory 3, so a second one finds nothing to send.
    radio = ScriptedRadio();
    table().WriteToRadio(radio, false);
    EXPECT_TRUE(radio.Commands.empty());
}

TEST_F(DtmfTableTest, OptionMarksFollowTheControlKinds) {
    // A user edit marks each option.
    table().UserSetTxSpeed(1);
    table().WriteToRadio(radio, false);
    EXPECT_EQ(radio.Sent(), (Lines{"TSP 1"}));
    EXPECT_FALSE(table().OptionMark(DtmfTable::TxSpeedOption));

    // A program store marks the radio group and the check box, not the drop-down list.
    image.UnsavedChanges = false;
    // The pause moves from 2 to 5 here, so the missing mark comes from the way it was stored and
    // not from an unchanged value.
    table().StorePause(5);
    EXPECT_FALSE(table().OptionMark(DtmfTable::PauseOption));
    EXPECT_FALSE(image.UnsavedChanges);
    table().StoreTxHold(true);
    EXPECT_TRUE(table().OptionMark(DtmfTable::TxHoldOption));
    EXPECT_TRUE(image.UnsavedChanges);
    table().UserSetPause(6);
    EXPECT_TRUE(table().OptionMark(DtmfTable::PauseOption));
}

TEST_F(DtmfTableTest, ReadStoresMemoriesWholeAndClearsOnlyOptionMarks) {
    // Gives memory 2 both a text and a mark, to tell them apart after the download: the text is
    // replaced by the radio's empty answer, the mark stays.
    Edit(2, "99", "");
    table().UserSetPause(0);
    image.UnsavedChanges = false;
    radio.Replies["DM 00"] = "DM 00,0123*#";
    radio.Replies["DMN 00"] = "DMN 00,CLUB";
    radio.Replies["TSP"] = "TSP 1";
    radio.Replies["TXH"] = "TXH 1";
    radio.Replies["PT"] = "PT 4";
    table().ReadFromRadio(radio);
    EXPECT_EQ(radio.Sent()[0], "DM 00");
    EXPECT_EQ(radio.Sent()[1], "DMN 00");
    // Two commands for each of ten memories plus one for each of three options: 20 + 3 = 23.
    EXPECT_EQ(radio.Sent().size(), 23u);
    EXPECT_EQ(table().At(0), (DtmfTable::Memory{"0123*#", "CLUB"}));
    EXPECT_EQ(table().At(2), (DtmfTable::Memory{"", ""}));
    EXPECT_TRUE(table().ChangeMark(2)) << "a download leaves memory marks alone";
    EXPECT_EQ(table().TxSpeed(), 1);
    EXPECT_TRUE(table().TxHold());
    EXPECT_EQ(table().Pause(), 4);
    for (auto option : {DtmfTable::TxSpeedOption, DtmfTable::TxHoldOption, DtmfTable::PauseOption})
        EXPECT_FALSE(table().OptionMark(option));
    EXPECT_TRUE(image.UnsavedChanges) << "the radio group showed a new value";
    // Edit left memory 2 in the editor, so this text shows that the download puts memory 0 there.
    EXPECT_EQ(image.Editor.Controls.DTMFEdit, "0123*#");
    EXPECT_EQ(radio.Steps, 13);

    // "N" gives "0" for each option.
    radio = ScriptedRadio();
    table().ReadFromRadio(radio);
    EXPECT_EQ(table().TxSpeed(), 0);
    EXPECT_FALSE(table().TxHold());
    EXPECT_EQ(table().Pause(), 0);

    // A TXH that is not a number is a damaged reply: the read ends and TX hold stays.
    table().UserSetTxHold(true);
    radio = ScriptedRadio();
    radio.Replies["TXH"] = "TXH x";
    // TX hold was switched on just before because a fallback to "0" would turn it off. Only a read
    // that stops before storing leaves it on.
    EXPECT_THROW(table().ReadFromRadio(radio), ConversionError);
    EXPECT_TRUE(table().TxHold());

    // A memory whose name does not arrive keeps its old code.
    radio = ScriptedRadio();
    radio.Replies["DM 00"] = "DM 00,777";
    // Commands count from 0: "DM 00" succeeds and "DMN 00" fails. The code 777 has arrived by then
    // but must not be stored without its name. Memory 0 was emptied by the earlier "N" answers,
    // hence the empty code expected below.
    radio.FailAtCommand = 1;
    EXPECT_THROW(table().ReadFromRadio(radio), FailureText);
    EXPECT_EQ(table().At(0).Code, "");

    // Values past the known ones are the radio's own: shown by each control's rule, named,
    // never sent by an upload of everything, until the user chooses.
    radio = ScriptedRadio();
    radio.Replies = {{"TSP", "TSP 3"}, {"TXH", "TXH 2"}, {"PT", "PT 9"}};
    table().ReadFromRadio(radio);
    // Three controls treat an unknown value in three ways: speed 3 shows as 1, hold 2 shows as
    // off, and pause 9 leaves the list without a choice, -1. What is shown can therefore differ
    // from what the radio holds, which is why the raw replies are kept in UnknownValues.
    EXPECT_EQ(table().TxSpeed(), 1);
    EXPECT_FALSE(table().TxHold());
    EXPECT_EQ(table().Pause(), -1);
    EXPECT_EQ(table().UnknownValues(), (std::vector<std::string>{"TSP 3", "TXH 2", "PT 9"}));
    ScriptedRadio upload;
    table().WriteToRadio(upload, true);
    for (const std::string &sent : upload.Sent())
        EXPECT_TRUE(sent.rfind("DM", 0) == 0) << sent;
    EXPECT_EQ(table().LeftAlone(), (std::vector<std::string>{"TSP 3", "TXH 2", "PT 9"}));
    table().UserSetPause(4);
    EXPECT_EQ(table().UnknownValues(), (std::vector<std::string>{"TSP 3", "TXH 2"}));
    // Only the pause goes out now. Memory 2 still carried its mark through the downloads, and the
    // upload of everything above cleared it.
    upload = ScriptedRadio();
    table().WriteToRadio(upload, false);
    EXPECT_EQ(upload.Sent(), std::vector<std::string>{"PT 4"});
}

TEST_F(DtmfTableTest, TrailingBlankIsSentButLostInAFile) {
    Edit(1, "12 ", " name");
    StringLineSink sink;
    SaveFileWriter writer(sink);
    table().SaveToFile(writer);
    // Ten memories with one line for the code and one for the name; the options add no lines.
    EXPECT_EQ(writer.LinesWritten(), 20);

    RadioImage other;
    // Speed 1 differs from the default 0, so a load that reset the options would be noticed.
    other.Dtmf.UserSetTxSpeed(1);
    StringByteSource source(sink.Text());
    SaveFileReader reader(source);
    other.Dtmf.LoadFromFile(reader);
    EXPECT_EQ(other.Dtmf.At(1), (DtmfTable::Memory{"12", "name"}));
    EXPECT_EQ(other.Dtmf.TxSpeed(), 1) << "a load leaves the options alone";
}

TEST_F(DtmfTableTest, ClearEmptiesAndMarks) {
    Edit(4, "5", "X");
    // Clears the mark left by Edit, so the mark checked at the end can only come from ClearEntry.
    table().WriteToRadio(radio, false);
    table().ShowInEditor(4);
    table().ClearEntry();
    EXPECT_EQ(table().At(4), (DtmfTable::Memory{"", ""}));
    EXPECT_TRUE(table().ChangeMark(4));
}

// A code or name typed into the editor is fitted as it is typed; the editor says what changed,
// and the memory stores what the editor shows.
TEST_F(DtmfTableTest, TypedCodesAndNamesAreFittedWhenTyped) {
    const std::string upper = "Changed to upper case: the radio keeps upper case.";
    const std::string dropped =
        "Removed what is not a DTMF digit: a code holds 0-9, A-D, *, # and blanks.";
    struct Case {
        bool code;
        std::string typed;
        std::string shown;
        std::string hint;
    };
    // In the first row "e" and "x" go because digits end at D. The third row types 17 characters
    // and loses the last; "Front door" has 10 and keeps 8. An empty hint means the text was taken
    // as typed.
    const Case cases[] = {
        {true, "12e4x#*", "124#*", dropped},
        {true, "*12ab", "*12AB", upper},
        {true, "0123456789ABCD*#0", "0123456789ABCD*#",
         "Cut to the 16 characters the radio keeps."},
        {true, "12 34", "12 34", ""},
        {false, "Front door", "Front do", "Cut to the 8 characters the radio keeps."},
        {false, "Gate", "Gate", ""},
    };
    EditorControls &editor = image.Editor.Controls;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        table().ShowInEditor(5);
        const std::string hint =
            c.code ? editor.EditDtmfCode(c.typed) : editor.EditDtmfName(c.typed);
        EXPECT_EQ(c.code ? editor.DTMFEdit : editor.DTMFNameEdit, c.shown);
        EXPECT_EQ(hint, c.hint);
        table().CollectFromEditor();
        EXPECT_EQ(c.code ? table().At(5).Code : table().At(5).Name, c.shown);
        EXPECT_TRUE(table().ChangeMark(5));
    }
}

// A memory from a file or the radio is shown as it is and sent as the radio keeps it; the
// upload names the memories it fitted, and only for the upload that sent them.
TEST_F(DtmfTableTest, MemoriesFromAFileAreShownWholeAndSentFitted) {
    // Two lines for each memory, code then name. Memory 2 breaks the limits with an "e", an "x"
    // and an 11-character name, memory 7 fits, and the other eight are pairs of empty lines.
    std::string file;
    for (int i = 0; i < DtmfTable::kMemoryCount; ++i)
        file += i == 2 ? "12e4x#*\r\nA 10-letter\r\n" : i == 7 ? "123\r\nHome\r\n" : "\r\n\r\n";
    StringByteSource source(file);
    SaveFileReader reader(source);
    table().LoadFromFile(reader);
    table().ShowInEditor(2);
    EXPECT_EQ(image.Editor.Controls.DTMFEdit, "12e4x#*");
    EXPECT_EQ(image.Editor.Controls.DTMFNameEdit, "A 10-letter");
    EXPECT_EQ(table().GridText(2), "12e4x#*");

    table().WriteToRadio(radio, false);
    // The load marked the two filled memories and not the empty ones, so an upload of changes
    // sends just these. Fitting touches only the outgoing text.
    EXPECT_EQ(radio.Sent(), (Lines{"DM 02,124#*", "DMN 02,A 10-let", "DM 07,123", "DMN 07,Home"}));
    EXPECT_EQ(table().Fitted(), std::vector<int>{2});
    EXPECT_EQ(table().At(2).Code, "12e4x#*") << "the memory keeps what it holds";

    radio = ScriptedRadio();
    table().WriteToRadio(radio, false);
    EXPECT_TRUE(table().Fitted().empty());
}
