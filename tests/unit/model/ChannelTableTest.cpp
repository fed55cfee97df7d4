/*
 * Tests the table of 220 memory channels on each way its data travels: from and to the radio, into
 * and out of the editor, and through a save file. A scripted radio answers from a map of replies
 * and records the commands, so that the exact traffic can be compared. Most tests turn on the
 * change marks: a real change sets one, a successful write clears it, and merely looking at a
 * channel must not touch it. The later tests apply the same rule to records the editor cannot show
 * exactly, which have to stay as read until the user edits them.
 */
#include "ChannelTable.h"
#include "RadioImage.h"
#include "ScriptedRadio.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quarn;
using quarn::test::ScriptedRadio;

namespace {

// 145.125 MHz with step 2, shift 1, the tone switched on with number 12 and an offset of 0.6 MHz.
const std::string kHome = "00145125000,2,1,0,1,0,,12,,09,000600000,0,0";
// The empty offset field, two commas in a row after the CTCSS number, is what makes this a split
// channel.
const std::string kSplit = "00144000000,1,0,0,0,0,,09,,09,,0,0";
// The short transmit form: frequency, step and a closing comma. The comma counts, as a record
// without it is treated below as one the editor shows differently.
const std::string kSplitTx = "00118000000,3,";

class ChannelTableTest : public ::testing::Test {
protected:
    // The Channels tab has to be active, since collecting from the editor does nothing on another
    // tab. The unsaved flag is cleared last, so that the preparation cannot leave it set.
    void SetUp() override
    {
        image.Editor.TabSet1 = EditorPanelState::ChannelsTab;
        image.Editor.Controls.ClearEditor();
        table().ResetToDefaults();
        image.UnsavedChanges = false;
    }
    ChannelTable &table() { return image.Channels; }
    RadioImage image;
    // A command without an entry in Replies is answered with N, which the table takes as an empty
    // slot.
    ScriptedRadio radio;
};

} // namespace

TEST(ChannelIdTest, ThreeDigitsThenAlternatingLU)
{
    // From 200 on, even indexes are L and odd ones U, and the digit is half the distance from 200:
    // 218 gives 18 / 2 = 9, so L9.
    std::pair<int, const char *> cases[] = {{0, "000"},   {5, "005"},   {199, "199"}, {200, "L0"},
                                            {201, "U0"},  {202, "L1"},  {218, "L9"},  {219, "U9"}};
    for (auto [index, id] : cases)
        EXPECT_EQ(ChannelTable::ChannelId(index), id);
}

TEST_F(ChannelTableTest, ResetLeavesDefaultsWithoutMarks)
{
    // A changed slot comes first, so that the reset has a record, a name and a mark to remove.
    table().AssignIfChanged(3, kHome, "HOME", "");
    table().ResetToDefaults();
    for (int i = 0; i < ChannelTable::kSlotCount; ++i) {
        EXPECT_EQ(table().At(i).RxRecord, DefaultRecord);
        EXPECT_FALSE(table().ChangeMark(i));
        EXPECT_EQ(table().GridText(i), "");
    }
    EXPECT_EQ(table().CurrentIndex, -1);
    // One progress step for each slot, which is what Steps counts during a full read or write.
    EXPECT_EQ(table().CommandCount(), 220);
}

TEST_F(ChannelTableTest, AssignIfChangedMarksOnlyRealChanges)
{
    table().AssignIfChanged(7, std::string(DefaultRecord), "", "");
    EXPECT_FALSE(table().ChangeMark(7));
    EXPECT_FALSE(image.UnsavedChanges);
    // A different name alone is a change, even when the record stays the default.
    table().AssignIfChanged(7, std::string(DefaultRecord), "home", "");
    EXPECT_TRUE(table().ChangeMark(7));
    EXPECT_TRUE(image.UnsavedChanges);
}

TEST_F(ChannelTableTest, GridRowText)
{
    table().AssignIfChanged(0, kHome, "HOME", "");
    table().AssignIfChanged(1, kHome, "", "");
    // The frequency is shown with five decimals and the dash stays even without a name; an empty
    // slot gives no text at all.
    table().UpdateGridRow(0);
    table().UpdateGridRow(1);
    EXPECT_EQ(table().GridText(0), "145.12500-HOME");
    EXPECT_EQ(table().GridText(1), "145.12500-");
    EXPECT_EQ(table().GridText(2), "");
    // The row text is stored, so a new separator takes effect when the row is updated.
    image.Editor.Controls.Separator = ',';
    table().UpdateGridRow(0);
    EXPECT_EQ(table().GridText(0), "145,12500-HOME");
}

TEST_F(ChannelTableTest, ReadSlotCommandsAndReplyPositions)
{
    // A reply repeats the command and adds the data after another comma, so the record starts
    // behind MR 0,0,005, and not at a fixed field of the bare text.
    radio.Replies["MR 0,0,005"] = "MR 0,0,005," + kHome;
    radio.Replies["MR 0,1,005"] = "N";
    radio.Replies["MNA 0,005"] = "MNA 0,005,HOME";
    radio.Replies["MR 0,0,L0"] = "MR 0,0,L0," + kSplit;
    radio.Replies["MR 0,1,L0"] = "MR 0,1,L0," + kSplitTx;
    radio.Replies["MNA 0,L0"] = "MNA 0,L0,AIRPORT";
    table().ReadSlot(radio, 5);
    table().ReadSlot(radio, 200);
    table().ReadSlot(radio, 6); // empty: "N"
    // A filled slot takes three queries: receive record, transmit record and name. An N to the
    // first one ends the slot, so 006 costs a single command.
    EXPECT_EQ(radio.Sent(), (std::vector<std::string>{"MR 0,0,005", "MR 0,1,005", "MNA 0,005",
                                                      "MR 0,0,L0", "MR 0,1,L0", "MNA 0,L0",
                                                      "MR 0,0,006"}));
    EXPECT_EQ(table().At(5), (ChannelTable::Slot{kHome, "", "HOME"}));
    EXPECT_EQ(table().At(200), (ChannelTable::Slot{kSplit, kSplitTx, "AIRPORT"}));
    EXPECT_EQ(table().At(6).RxRecord, DefaultRecord);
    // Progress advances once per slot, however many commands the slot needed.
    EXPECT_EQ(radio.Steps, 3);
    EXPECT_FALSE(image.UnsavedChanges);
}

TEST_F(ChannelTableTest, ReadClearsMarkAndOldNameOfAnEmptySlot)
{
    // Name, transmit record and mark are all set beforehand, because the N from the radio has to
    // wipe each of them.
    table().AssignIfChanged(9, kHome, "OLD", "x");
    table().ReadSlot(radio, 9);
    EXPECT_EQ(table().At(9), (ChannelTable::Slot{std::string(DefaultRecord), "", ""}));
    EXPECT_FALSE(table().ChangeMark(9));
}

TEST_F(ChannelTableTest, ZeroFrequencyThatIsNotTheDefaultStillQueriesAndErasesOnWrite)
{
    // The frequency is zero, but the text differs from DefaultRecord. Reading therefore goes on to
    // ask for transmit record and name, while writing goes by the frequency and sends the erase
    // form.
    const std::string zero = "00000000000,0,0,0,0,0,,09,,09,000000000,0,0";
    radio.Replies["MR 0,0,010"] = "MR 0,0,010," + zero;
    table().ReadSlot(radio, 10);
    EXPECT_EQ(radio.Sent().size(), 3u);
    // Drops the three queries, so that only the write is compared.
    radio.Commands.clear();
    table().WriteSlot(radio, 10, true);
    EXPECT_EQ(radio.Sent(), (std::vector<std::string>{"MW 0,0,010"}));
}

TEST_F(ChannelTableTest, WriteSlotForms)
{
    table().AssignIfChanged(0, kHome, "HOME", "");
    table().AssignIfChanged(201, kSplit, "AIR", kSplitTx);
    table().AssignIfChanged(2, std::string(DefaultRecord), "", "");
    // The last argument forces the write: slot 2 is unmarked and would be left out with false.
    table().WriteSlot(radio, 0, false);
    table().WriteSlot(radio, 201, false);
    table().WriteSlot(radio, 2, true);
    // Commands keeps the raw text with its closing carriage return, which Sent leaves out. For a
    // split channel the empty offset is sent as nine zeros and the transmit record follows as MW
    // 0,1. The name comes last, and an empty slot is a bare MW 0,0 with its id and no name
    // command.
    EXPECT_EQ(radio.Commands,
              (std::vector<std::string>{
                  "MW 0,0,000," + kHome + "\r", "MNA 0,000,HOME\r",
                  "MW 0,0,U0,00144000000,1,0,0,0,0,,09,,09,000000000,0,0\r",
                  "MW 0,1,U0," + kSplitTx + "\r", "MNA 0,U0,AIR\r", "MW 0,0,002\r"}));
    EXPECT_FALSE(table().ChangeMark(0));
    EXPECT_FALSE(table().ChangeMark(201));
    EXPECT_EQ(radio.Steps, 3);
}

TEST_F(ChannelTableTest, ChangedOnlyWriteSendsExactlyTheMarkedSlots)
{
    table().AssignIfChanged(4, kHome, "A", "");
    table().AssignIfChanged(150, kHome, "B", "");
    table().WriteToRadio(radio, false);
    EXPECT_EQ(radio.Sent(), (std::vector<std::string>{"MW 0,0,004," + kHome, "MNA 0,004,A",
                                                      "MW 0,0,150," + kHome, "MNA 0,150,B"}));
    // Unmarked slots advance the progress too, so it reaches 220 even though only two slots were
    // sent.
    EXPECT_EQ(radio.Steps, 220);
    radio.Commands.clear();
    // The first write cleared both marks, so there is nothing left to send.
    table().WriteToRadio(radio, false);
    EXPECT_TRUE(radio.Commands.empty());
    EXPECT_EQ(radio.Steps, 440);
}

TEST_F(ChannelTableTest, FailedWriteKeepsMarksOfUnwrittenSlots)
{
    table().AssignIfChanged(1, kHome, "A", "");
    table().AssignIfChanged(2, kHome, "B", "");
    radio.FailAtCommand = 3; // MW and MNA of slot 1 go, MW of slot 2 fails
    EXPECT_THROW(table().WriteToRadio(radio, false), FailureText);
    // A mark goes only once the slot's own commands have been sent, so after a failure a second
    // changed-only write picks up exactly what is missing.
    EXPECT_FALSE(table().ChangeMark(1));
    EXPECT_TRUE(table().ChangeMark(2));
}

TEST_F(ChannelTableTest, EditorRoundTripMarksAndShows)
{
    table().AssignIfChanged(3, kHome, "HOME", "");
    table().ShowInEditor(3);
    EXPECT_EQ(table().CurrentIndex, 3);
    EXPECT_EQ(image.Editor.Controls.MemoryNameEdit, "HOME");
    // The edit field holds masked text: unused decimal places stay as spaces, hence the two at the
    // end.
    EXPECT_EQ(image.Editor.Controls.RxFreqEdit, "145.125  ");

    // Collecting unchanged controls changes nothing.
    image.UnsavedChanges = false;
    image.Channels.WriteSlot(radio, 3, true); // clears the mark
    table().CollectFromEditor();
    EXPECT_FALSE(table().ChangeMark(3));
    EXPECT_FALSE(image.UnsavedChanges);

    // Spaces around a typed name are dropped before it is compared and stored. Collecting also
    // refreshes the grid row.
    image.Editor.Controls.MemoryNameEdit = "  WORK  ";
    table().CollectFromEditor();
    EXPECT_EQ(table().At(3).Name, "WORK");
    EXPECT_TRUE(table().ChangeMark(3));
    EXPECT_EQ(table().GridText(3), "145.12500-WORK");
}

TEST_F(ChannelTableTest, LookingAtAnEmptyChannelDoesNotMarkIt)
{
    // The empty editor's record is not the same text as DefaultRecord, so collecting has to
    // recognise the untouched empty channel instead of comparing records alone.
    table().ShowInEditor(8);
    table().CollectFromEditor();
    EXPECT_EQ(table().At(8).RxRecord, DefaultRecord);
    EXPECT_FALSE(table().ChangeMark(8));
    EXPECT_FALSE(image.UnsavedChanges);

    // Clearing stores the empty editor's record, so the slot is written as an erase.
    table().CollectFromEditor(/*storeEmptyAsShown=*/true);
    // The step field is 0 here because this record is built from the cleared controls. The mark is
    // what makes a changed-only write send the erase.
    EXPECT_EQ(table().At(8).RxRecord, "00000000000,0,0,0,0,0,,09,,09,000000000,0,0");
    EXPECT_TRUE(table().ChangeMark(8));

    // A name typed into an empty channel is kept.
    table().ShowInEditor(9);
    image.Editor.Controls.MemoryNameEdit = "NEW";
    table().CollectFromEditor();
    EXPECT_EQ(table().At(9).Name, "NEW");
    EXPECT_TRUE(table().ChangeMark(9));
}

TEST_F(ChannelTableTest, CollectNeedsChannelsTabAndACurrentSlot)
{
    // Three ways in which typed text must go nowhere: before any slot was shown, after showing
    // index -1, and with another tab in front although slot 0 is current.
    image.Editor.Controls.MemoryNameEdit = "X";
    table().CollectFromEditor(); // no current slot
    table().ShowInEditor(-1);
    EXPECT_EQ(table().CurrentIndex, -1);
    table().ShowInEditor(0);
    image.Editor.TabSet1 = EditorPanelState::VfoTab;
    image.Editor.Controls.MemoryNameEdit = "Y";
    table().CollectFromEditor();
    EXPECT_EQ(table().At(0).Name, "");
    EXPECT_FALSE(image.UnsavedChanges);
}

TEST_F(ChannelTableTest, ReadFromRadioShowsTheGridRow)
{
    radio.Replies["MR 0,0,001"] = "MR 0,0,001," + kHome;
    radio.Replies["MNA 0,001"] = "MNA 0,001,HOME";
    // Grid row 2 belongs to slot 1, so the slot is the row less one. The read ends by showing that
    // slot, so the editor does not keep values from before it.
    image.Editor.ChannelGridRow = 2;
    table().ReadFromRadio(radio);
    EXPECT_EQ(radio.Steps, 220);
    EXPECT_EQ(table().CurrentIndex, 1);
    EXPECT_EQ(image.Editor.Controls.MemoryNameEdit, "HOME");
    EXPECT_EQ(table().GridText(1), "145.12500-HOME");
}

TEST_F(ChannelTableTest, SaveAndLoadRoundTrip)
{
    table().AssignIfChanged(0, kHome, "HOME", "");
    table().AssignIfChanged(219, kSplit, "AIR", kSplitTx);
    StringLineSink sink;
    SaveFileWriter writer(sink);
    table().SaveToFile(writer);
    // Three lines for each slot, 220 times 3.
    EXPECT_EQ(writer.LinesWritten(), 660);

    // A fresh image holds defaults, so the load marks just the slots whose text differs from them,
    // 0 and 219.
    RadioImage other;
    StringByteSource source(sink.Text());
    SaveFileReader reader(source);
    other.Channels.LoadFromFile(reader);
    for (int i = 0; i < ChannelTable::kSlotCount; ++i)
        EXPECT_EQ(other.Channels.At(i), table().At(i)) << i;
    EXPECT_TRUE(other.Channels.ChangeMark(0));
    EXPECT_TRUE(other.Channels.ChangeMark(219));
    EXPECT_FALSE(other.Channels.ChangeMark(1)); // same text as before: no mark
    EXPECT_EQ(other.Channels.GridText(0), "145.12500-HOME");
}

TEST_F(ChannelTableTest, ARecordThatCannotBeShownChangesNoOtherEntry)
{
    const std::string bad = "00145125000,2,1,0,1,0,,x2,,09,000600000,0,0"; // tone not a number
    // The unreadable record sits between two good ones, so that a value left over in the editor
    // would show up in a neighbour.
    table().AssignIfChanged(3, kHome, "HOME", "");
    table().AssignIfChanged(4, bad, "BAD", "");
    table().AssignIfChanged(5, kSplit, "AIR", kSplitTx);
    // A forced write is used here only to clear the marks; what it sends is not looked at.
    for (int i : {3, 4, 5})
        table().WriteSlot(radio, i, true); // clears the marks
    image.UnsavedChanges = false;

    // 3 -> 4 (cannot be shown) -> 5 -> 4 -> 3: looking changes nothing anywhere.
    table().ShowInEditor(3);
    for (int next : {4, 5, 4, 3}) {
        // Collecting before showing the next channel is the order in which a change of selection
        // works. Leaving slot 4 is the critical step, because the editor is empty then and must
        // not be stored over the record.
        table().CollectFromEditor();
        EXPECT_NO_THROW(table().ShowInEditor(next));
        EXPECT_EQ(table().CurrentIndex, next);
        // Only slot 4 makes the editor read-only; showing a good channel afterwards lifts that
        // again.
        EXPECT_EQ(image.Editor.Editable(), next != 4);
    }
    table().CollectFromEditor();
    EXPECT_EQ(table().At(3), (ChannelTable::Slot{kHome, "", "HOME"}));
    EXPECT_EQ(table().At(4), (ChannelTable::Slot{bad, "", "BAD"}));
    EXPECT_EQ(table().At(5), (ChannelTable::Slot{kSplit, kSplitTx, "AIR"}));
    for (int i : {3, 4, 5})
        EXPECT_FALSE(table().ChangeMark(i)) << i;
    EXPECT_FALSE(image.UnsavedChanges);

    // Shown, the bad channel leaves an empty editor that is never stored, and says why.
    table().ShowInEditor(4);
    EXPECT_NE(image.Editor.NotShownReason.find("Channel 004 cannot be shown"), std::string::npos)
        << image.Editor.NotShownReason;
    EXPECT_EQ(image.Editor.Controls.MemoryNameEdit, "");
    // Even text put straight into the control must not be stored while the channel is not shown.
    image.Editor.Controls.MemoryNameEdit = "TYPED";
    table().CollectFromEditor();
    EXPECT_EQ(table().At(4).Name, "BAD");

    // Clearing it is the way out: the slot becomes empty and editable again.
    image.Editor.Controls.ClearEditor();
    // Here storeEmptyAsShown overrides the protection of the unreadable record, and the editor
    // becomes editable without the channel being shown again.
    table().CollectFromEditor(/*storeEmptyAsShown=*/true);
    EXPECT_TRUE(IsEmptyRecord(table().At(4).RxRecord));
    EXPECT_TRUE(table().ChangeMark(4));
    EXPECT_TRUE(image.Editor.Editable());
}

// A well-formed record the editor would store back differently is shown and editable: moving
// across it never rewrites it, and the note names what the editor would not keep.
TEST_F(ChannelTableTest, ARecordTheEditorCannotShowExactlyIsEditableAndLeftAsItIs)
{
    // The member change is the middle part of the note, which names the stored value and what the
    // editor shows instead.
    struct Case {
        std::string rx, tx, change;
    };
    // Each row has one property the controls cannot hold: a frequency out of range, digits below
    // the shown resolution, tone and CTCSS together, or a transmit record in another form. The
    // last one has 13 characters because it lacks the closing comma.
    const Case cases[] = {
        {"00050000000,0,0,0,0,0,,09,,09,000600000,0,0", "",
         "frequency 50.000 MHz does not fit the editor"},
        {"00145125001,0,0,0,0,0,,09,,09,000600000,0,0", "",
         "frequency 145.125001 MHz is shown as 145.125 MHz"},
        {"00145125000,0,0,0,0,0,,09,,09,000600001,0,0", "",
         "offset 0.600001 MHz is shown as 0.60 MHz"},
        {"00145125000,0,0,0,1,1,,09,,09,000600000,0,0", "",
         "tone and CTCSS both on are shown as CTCSS only"},
        {kSplit, "00050000000,3,", "transmit frequency 50.000 MHz does not fit the editor"},
        {kSplit, "00118000000,3", "transmit record of 13 characters is shown as its frequency "
                                  "and step"},
    };
    for (const Case &c : cases) {
        // Names the record in every failure message of this round, since the checks below are the
        // same for all cases.
        SCOPED_TRACE(c.rx + " " + c.tx);
        table().AssignIfChanged(3, kHome, "HOME", "");
        table().AssignIfChanged(4, c.rx, "ODD", c.tx);
        for (int i : {3, 4})
            table().WriteSlot(radio, i, true); // clears the marks
        image.UnsavedChanges = false;
        table().ShowInEditor(3);
        // Goes from 3 to 4 and back, so the odd record is both entered and left; each time the
        // editor is collected first.
        for (int next : {4, 3}) {
            table().CollectFromEditor();
            table().ShowInEditor(next);
        }
        table().CollectFromEditor();
        EXPECT_EQ(table().At(4), (ChannelTable::Slot{c.rx, c.tx, "ODD"}));
        EXPECT_FALSE(table().ChangeMark(4));
        EXPECT_FALSE(image.UnsavedChanges);
        table().ShowInEditor(4);
        EXPECT_TRUE(image.Editor.Editable()) << image.Editor.NotShownReason;
        EXPECT_EQ(image.Editor.KeptNote, "Channel 004: the radio's " + c.change +
                                             "; it is kept unless you change this channel.");
    }
    // What the editor writes itself shows exactly, without a note.
    for (const std::string &rx :
         {kHome, std::string("00439987500,1,2,1,0,1,,38,,01,009950000,1,1")}) {
        // The counterpart: if a record that the editor can reproduce got a note, the note would
        // tell the user nothing.
        table().AssignIfChanged(4, rx, "OK", "");
        table().ShowInEditor(4);
        EXPECT_TRUE(image.Editor.Editable()) << rx << ": " << image.Editor.NotShownReason;
        EXPECT_EQ(image.Editor.KeptNote, "") << rx;
    }
}

namespace {

// What a radio may hold in a slot, as the MR and MNA replies give it: a record with its
// fields' form is taken, shown editable, left as it is until the user changes it, and written
// back as it was read.
struct RadioCase {
    const char *what;
    std::string rx;                   // the record after "MR 0,0,003,"
    std::string tx;                   // after "MR 0,1,003,"; empty: the radio answers "N"
    bool taken;                       // false: the read is refused
    std::string note;                 // the editor's note on the slot; empty: none
    std::vector<std::string> unknown; // the table's unknown values
    std::vector<std::string> written; // the slot's commands in a write of all slots
    // Changes one control, as the user would. It is null in the refused rows, so it may only be
    // called when taken is true.
    std::function<void(EditorControls &)> edit;
    std::string rxAfter, txAfter; // the slot after that edit
};

// A full 43-character record instead of the short form. Only its frequency and step reach the
// editor, but the whole text has to go back to the radio.
const std::string kRadioTx = "00431845000,4,0,0,0,0,,09,,09,000000000,0,0";
const std::string kRadioSplit = "00439000000,4,0,0,0,0,,09,,09,,0,0";

std::vector<RadioCase> RadioCases()
{
    // Between the two parts each row puts the odd values and then "it is" or "they are", depending
    // on their number.
    const std::string note = "Channel 003: the radio's ";
    const std::string kept = " kept unless you change this channel.";
    // An edit rebuilds the record it touches in full, so odd values elsewhere in it give way to
    // what was shown: a new step turns tone number 02 into 01, and a new offset turns shift 3 into
    // 2. The other record stays, as the split channel shows, where only the transmit record
    // becomes 00432000000,4 with its comma. A transmit record on a channel that is not split is
    // kept but not sent.
    return {
        {"split channel with the radio's whole transmit record",
         kRadioSplit,
         kRadioTx,
         true,
         note + "transmit record of 43 characters is shown as its frequency and step; it is" +
             kept,
         {},
         {"MW 0,0,003,00439000000,4,0,0,0,0,,09,,09,000000000,0,0", "MW 0,1,003," + kRadioTx,
          "MNA 0,003,ODD"},
         [](EditorControls &c) { c.SetTxFreqText(c.FrequencyMaskText("432.000")); },
         kRadioSplit,
         "00432000000,4,"},
        {"channel that is not split, with a transmit record",
         kHome,
         kHome,
         true,
         "",
         {},
         {"MW 0,0,003," + kHome, "MNA 0,003,ODD"},
         [](EditorControls &c) { c.ReverseCheckBox = true; },
         "00145125000,2,1,1,1,0,,12,,09,000600000,0,0",
         kHome},
        {"tone number 02",
         "00145125000,2,0,0,1,0,,02,,09,000000000,0,0",
         "",
         true,
         note + "tone number 02 is shown as 67.0 Hz (01); it is" + kept,
         {"channel 003 tone number 02"},
         {"MW 0,0,003,00145125000,2,0,0,1,0,,02,,09,000000000,0,0", "MNA 0,003,ODD"},
         [](EditorControls &c) { c.RxStepComboBox = 3; },
         "00145125000,3,0,0,1,0,,01,,09,000000000,0,0",
         ""},
        {"tone and CTCSS both on",
         "00145125000,2,0,0,1,1,,09,,12,000000000,0,0",
         "",
         true,
         note + "tone and CTCSS both on are shown as CTCSS only; it is" + kept,
         {"channel 003 tone and CTCSS both on"},
         {"MW 0,0,003,00145125000,2,0,0,1,1,,09,,12,000000000,0,0", "MNA 0,003,ODD"},
         [](EditorControls &c) { c.LockoutCheckBox = true; },
         "00145125000,2,0,0,0,1,,09,,12,000000000,0,1",
         ""},
        {"shift 3",
         "00145125000,2,3,0,0,0,,09,,09,000600000,0,0",
         "",
         true,
         note + "shift 3 is shown as -Shift; it is" + kept,
         {"channel 003 shift 3"},
         {"MW 0,0,003,00145125000,2,3,0,0,0,,09,,09,000600000,0,0", "MNA 0,003,ODD"},
         [](EditorControls &c) { c.SetOffsetText(c.OffsetMaskText("0.70")); },
         "00145125000,2,2,0,0,0,,09,,09,000700000,0,0",
         ""},
        {"reverse flag 2, tone number 40 and mode 2",
         "00120000000,2,0,2,0,0,,40,,09,000000000,2,0",
         "",
         true,
         note + "reverse flag 2 is shown as off, tone number 40 is not in the list, mode 2 is "
                "shown as AM; they are" +
             kept,
         {"channel 003 reverse flag 2", "channel 003 tone number 40", "channel 003 mode 2"},
         {"MW 0,0,003,00120000000,2,0,2,0,0,,40,,09,000000000,2,0", "MNA 0,003,ODD"},
         [](EditorControls &c) { c.AMFMRadioGroup = 0; },
         "00120000000,2,0,0,0,0,,09,,09,000000000,0,0",
         ""},
        {"empty slot with odd unused fields",
         "00000000000,1,3,2,0,0,,40,,09,000000000,2,0",
         "",
         true,
         "",
         {},
         {"MW 0,0,003"},
         [](EditorControls &c) { c.SetRxFreqText(c.FrequencyMaskText("145.500")); },
         "00145500000,0,0,0,0,0,,09,,09,000000000,0,0",
         ""},
        {"letter in the shift",
         "00145125000,2,x,0,0,0,,09,,09,000600000,0,0",
         "",
         false,
         "",
         {},
         {},
         nullptr,
         "",
         ""},
        {"letter in the transmit frequency",
         kRadioSplit,
         "0043184500x,4,",
         false,
         "",
         {},
         {},
         nullptr,
         "",
         ""},
    };
}

// The commands a write sent for slot 003.
std::vector<std::string> Slot003Commands(const ScriptedRadio &radio)
{
    std::vector<std::string> commands;
    // A write of all slots sends commands for the whole table. The prefixes end right after the
    // slot id, so they match the bare erase command as well as one with a record.
    for (const std::string &c : radio.Sent())
        if (c.starts_with("MW 0,0,003") || c.starts_with("MW 0,1,003") ||
            c.starts_with("MNA 0,003"))
            commands.push_back(c);
    return commands;
}

// After the slot was read or loaded: shown editable with its note, left as it is by looking,
// written back as it is, and rebuilt only where the user changes it.
void CheckKeptUntilChanged(RadioImage &image, const RadioCase &c)
{
    ChannelTable &table = image.Channels;
    // The exact text as read; it is compared three times below, after loading, after looking and
    // after writing.
    const ChannelTable::Slot taken{c.rx, c.tx, "ODD"};
    EXPECT_EQ(table.At(3), taken);
    EXPECT_EQ(table.UnknownValues(), c.unknown);

    table.ShowInEditor(3);
    EXPECT_TRUE(image.Editor.Editable()) << image.Editor.NotShownReason;
    EXPECT_EQ(image.Editor.KeptNote, c.note);
    // Leaves the slot and comes back, collecting each time, which must not rewrite it from the
    // controls.
    for (int next : {4, 3}) {
        table.CollectFromEditor();
        table.ShowInEditor(next);
    }
    table.CollectFromEditor();
    EXPECT_EQ(table.At(3), taken);
    EXPECT_FALSE(table.ChangeMark(3));
    EXPECT_FALSE(image.UnsavedChanges);

    // A separate radio, so that only the commands of this write are in its list.
    ScriptedRadio radio;
    table.WriteToRadio(radio, true); // collects the editor first
    EXPECT_EQ(Slot003Commands(radio), c.written);
    EXPECT_EQ(table.At(3), taken);

    // Slot 3 is still the current one and its values are in the controls, so the edit is measured
    // against what the editor showed.
    c.edit(image.Editor.Controls);
    table.CollectFromEditor();
    EXPECT_EQ(table.At(3), (ChannelTable::Slot{c.rxAfter, c.txAfter, "ODD"}));
    EXPECT_TRUE(table.ChangeMark(3));
    EXPECT_EQ(image.Editor.KeptNote, "") << "what is stored now is what the editor shows";
}

// Brings an image to the same state as the fixture's SetUp, for tests that need a new image in
// every round of a loop.
void StartImage(RadioImage &image)
{
    image.Editor.TabSet1 = EditorPanelState::ChannelsTab;
    image.Editor.Controls.ClearEditor();
    image.Channels.ResetToDefaults();
    image.UnsavedChanges = false;
}

} // namespace

TEST(ChannelTableRadioValuesTest, WhatTheRadioHoldsIsReadShownAndKeptUntilChanged)
{
    for (const RadioCase &c : RadioCases()) {
        SCOPED_TRACE(c.what);
        RadioImage image;
        StartImage(image);
        ScriptedRadio radio;
        radio.Replies["MR 0,0,003"] = "MR 0,0,003," + c.rx;
        // Without an entry the radio answers N, which stands for a channel without a transmit
        // record.
        if (!c.tx.empty())
            radio.Replies["MR 0,1,003"] = "MR 0,1,003," + c.tx;
        radio.Replies["MNA 0,003"] = "MNA 0,003,ODD";
        if (!c.taken) {
            // A letter in a numeric field refuses the whole slot, even when it is only in the
            // transmit record, and the receive record already fetched is not stored either.
            EXPECT_THROW(image.Channels.ReadSlot(radio, 3), ConversionError);
            EXPECT_EQ(image.Channels.At(3).RxRecord, DefaultRecord) << "nothing of it is stored";
            continue;
        }
        image.Channels.ReadSlot(radio, 3);
        CheckKeptUntilChanged(image, c);
    }
}

TEST(ChannelTableRadioValuesTest, TheSameRecordsLoadFromAFile)
{
    for (const RadioCase &c : RadioCases()) {
        SCOPED_TRACE(c.what);
        RadioImage source;
        // Storing directly does not check the fields, so the malformed records reach the file too
        // and it is the load that has to refuse them.
        source.Channels.AssignIfChanged(3, c.rx, "ODD", c.tx);
        StringLineSink sink;
        SaveFileWriter writer(sink);
        source.Channels.SaveToFile(writer);

        RadioImage image;
        StartImage(image);
        StringByteSource bytes(sink.Text());
        SaveFileReader reader(bytes);
        if (!c.taken) {
            // The same bad field is reported as a FileError here, where reading from the radio
            // gives a ConversionError.
            EXPECT_THROW(image.Channels.LoadFromFile(reader), FileError);
            continue;
        }
        image.Channels.LoadFromFile(reader);
        // A load marks what it changed; the checks start from a written image.
        ScriptedRadio radio;
        // The forced write clears the mark that the load set on slot 3.
        image.Channels.WriteSlot(radio, 3, true);
        image.UnsavedChanges = false;
        CheckKeptUntilChanged(image, c);
    }
}

TEST_F(ChannelTableTest, OnlyThePartsTheUserEditsChange)
{
    // A new name leaves the radio's records as they are; a transmit frequency changed and
    // changed back keeps the radio's transmit record, whose frequency and step are all that
    // is read of it.
    table().AssignIfChanged(3, kRadioSplit, "ODD", kRadioTx);
    table().ShowInEditor(3);
    // A reference to the live controls, so each assignment below acts like typing in the editor.
    EditorControls &c = image.Editor.Controls;
    c.MemoryNameEdit = "NEW";
    table().CollectFromEditor();
    EXPECT_EQ(table().At(3), (ChannelTable::Slot{kRadioSplit, kRadioTx, "NEW"}));
    // The shown text is kept to put back exactly the same characters; the comparison is with what
    // was shown, not with whether the field was touched.
    const std::string shown = c.TxFreqEdit;
    c.SetTxFreqText(c.FrequencyMaskText("432.000"));
    c.SetTxFreqText(shown);
    table().CollectFromEditor();
    EXPECT_EQ(table().At(3).TxRecord, kRadioTx);

    // Stored once, the editor's values are what a later change is measured against.
    c.ToneComboBox = 1;
    table().CollectFromEditor();
    // List position 1 is stored as 03 and position 0 as 01, as the list has no entry for 02. The
    // tone flag stays 0, so a number can change while the tone is off.
    EXPECT_EQ(table().At(3).RxRecord, "00439000000,4,0,0,0,0,,03,,09,,0,0");
    c.ToneComboBox = 0;
    table().CollectFromEditor();
    // Going back to position 0 has to store 01; measured against the first shown values instead of
    // the last stored ones, this change could be missed.
    EXPECT_EQ(table().At(3).RxRecord, "00439000000,4,0,0,0,0,,01,,09,,0,0");

    // The Clear button stores the empty editor whatever was shown.
    c.ClearEditor();
    table().CollectFromEditor(/*storeEmptyAsShown=*/true);
    // The transmit record goes as well, so nothing of the split channel is left behind an empty
    // slot.
    EXPECT_EQ(table().At(3), (ChannelTable::Slot{"00000000000,0,0,0,0,0,,09,,09,000000000,0,0",
                                                  "", ""}));
}

TEST_F(ChannelTableTest, LongNamesFromTheRadioSurviveBeingLookedAt)
{
    // Twenty characters have to pass through the name control uncut, or collecting would store a
    // shortened name and mark the slot.
    const std::string name = "A-NAME-OF-20-LETTERS";
    table().AssignIfChanged(6, kHome, name, "");
    table().WriteSlot(radio, 6, true);
    image.UnsavedChanges = false;
    table().ShowInEditor(6);
    EXPECT_EQ(image.Editor.Controls.MemoryNameEdit, name);
    table().CollectFromEditor();
    EXPECT_EQ(table().At(6).Name, name);
    EXPECT_FALSE(table().ChangeMark(6));
}
