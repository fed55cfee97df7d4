/*
 * Runs the channel list commands on a radio image held in memory and checks the channels, the
 * editor, the messages and the undo history they leave. The fixture's page and commands share one
 * image: a selection goes through the page into image.Editor, a command acts on it, and Undo and
 * Redo go through the page again. Text typed into the editor stays pending until a later click,
 * command or undo stores it as a step of its own, so the order of calls decides the step counts.
 * Snapshots from UndoEntries hold value and change mark together, so comparing one after an undo
 * covers both.
 */
#include "ChannelListCommands.h"

#include <gtest/gtest.h>

using namespace quarn;

namespace {

// A channel record from a frequency in kHz. The product is in Hz and padded to 11 digits:
// Rx(144005) begins "00144005000". The last field, the step index, is 0.
std::string Rx(long khz) {
    return ZeroPadded(khz * 1000, 11) + ",1,0,0,0,0,,09,,09,000000000,0,0";
}

// Members are built in the order declared, and page and commands hold on to the image, so image
// must stay first and page before commands.
struct Commands : ::testing::Test {
    RadioImage image;
    MemoryEditorPage page{image};
    ChannelListCommands commands{image, page};
    // The count passed to each insert question, in order; its size tells how often the user was
    // asked.
    std::vector<int> asked;
    // The reply to the insert question. It is read when the question comes, so a test may change
    // it between two commands.
    bool answer = false;

    // Also called by hand to start over within a test, so it has to rebuild the channels, history
    // and flag itself. It leaves a Report callback in place.
    void SetUp() override {
        image.ResetToDefaults();
        page.InitialState();
        // Each regular slot gets its own frequency and its own number as name: slot 37 holds
        // 144.037 MHz and "037". After a command, a name therefore tells which slot a channel came
        // from.
        for (int i = 0; i < ChannelTable::kRegularCount; ++i)
            image.Channels.AssignIfChanged(i, Rx(144000 + i), ChannelTable::ChannelId(i), "");
        // The assignments above leave change marks. Writing back the same values with the mark
        // false removes them; the snapshot is a copy, so the loop does not read what it is
        // changing.
        auto entries = image.Channels.UndoEntries(); // as read from the radio: no marks
        for (std::size_t i = 0; i < entries.size(); ++i)
            image.Channels.RestoreUndoEntry(i, {entries[i].value, false});
        // The editor must show the new slot 0 before a test clicks elsewhere, or the click could
        // take the old editor contents for a pending edit.
        image.Channels.ShowInEditor(0);
        image.History.Clear();
        image.UnsavedChanges = false;
        commands.ConfirmInsertDrop = [this](int n) {
            asked.push_back(n);
            return answer;
        };
    }
    // The user clicks row `from` and shift-clicks row `to` (grid rows; slot + 1).
    void Select(int fromSlot, int toSlot) {
        // The click makes fromSlot the current row and stores a pending edit of the row left. The
        // ends are then set as given, so top is greater than bottom for an upward selection:
        // Select(12, 10) gives 13 and 11.
        page.ChannelStringGridSelectCell(1, fromSlot + 1);
        image.Editor.ChannelSelectionTop = fromSlot + 1;
        image.Editor.ChannelSelectionBottom = toSlot + 1;
    }
    std::string Name(int i) { return image.Channels.At(i).Name; }
};

} // namespace

TEST_F(Commands, CutAndClearCollapsesToTheTopAndUndoesWhole) {
    const auto before = image.Channels.UndoEntries();
    Select(20, 39); // a cut of 20 rows
    commands.CutandClear1Click();
    EXPECT_EQ(image.Channels.CopyCount, 20);
    EXPECT_EQ(image.Channels.CopyBuffer[0].Name, "020");
    for (int i = 20; i <= 39; ++i)
        EXPECT_TRUE(IsEmptyRecord(image.Channels.At(i).RxRecord));
    // Grid rows are one above slots, so row 21 is slot 20, the top of the cut.
    EXPECT_EQ(image.Editor.ChannelGridRow, 21);
    EXPECT_EQ(image.Editor.ChannelSelectionTop, 21);
    EXPECT_EQ(image.Editor.ChannelSelectionBottom, 21);
    EXPECT_EQ(image.Channels.CurrentIndex, 20);
    EXPECT_TRUE(image.UnsavedChanges);

    page.Undo();
    EXPECT_TRUE(image.Channels.UndoEntries() == before) << "one step takes back all 20 rows";
    // Undo restores the unsaved flag too, here to the false it had before the cut.
    EXPECT_FALSE(image.UnsavedChanges);
    EXPECT_EQ(image.Editor.Controls.MemoryNameEdit, "020");
    page.Redo();
    EXPECT_TRUE(IsEmptyRecord(image.Channels.At(39).RxRecord));
    EXPECT_TRUE(image.UnsavedChanges);
}

// Sorting slots 5 to 7 by name puts "006" and "007" before "NEWER", so slot 5 really changes and
// the first undo can be told from the second.
TEST_F(Commands, AnEditThenAnOperationAreTwoSteps) {
    Select(5, 5);
    image.Editor.Controls.MemoryNameEdit = "NEW";
    Select(5, 7);
    commands.Copy1Click(); // stores the edit; copying changes nothing
    EXPECT_EQ(image.History.UndoCount(), 1u) << "the click into the selection stored the edit";
    image.Editor.Controls.MemoryNameEdit = "NEWER";
    commands.SortbyName1Click();
    EXPECT_EQ(image.History.UndoCount(), 3u) << "edit, edit, sort";
    page.Undo(); // the sort
    EXPECT_EQ(Name(5), "NEWER");
    page.Undo(); // the edit
    EXPECT_EQ(Name(5), "NEW");
}

// A CopyCount still at 0 shows that the command stops before its copy, not just before closing the
// gap.
TEST_F(Commands, CutAndShrinkFromAnLUSlotDoesNothing) {
    Select(201, 203);
    commands.CutandShrink1Click();
    EXPECT_EQ(image.Channels.CopyCount, 0);
    EXPECT_FALSE(image.History.CanUndo());
}

// Three rows go, so 013 moves from slot 13 to slot 10 and the end of the regular channels falls
// empty. The current row becomes the top of the selection, slot 10, though the click was on slot
// 12.
TEST_F(Commands, CutAndShrinkClosesTheGap) {
    Select(12, 10); // selected upwards: the current row is the bottom end
    commands.CutandShrink1Click();
    EXPECT_EQ(Name(10), "013");
    EXPECT_TRUE(IsEmptyRecord(image.Channels.At(199).RxRecord));
    EXPECT_EQ(image.Editor.ChannelGridRow, 11);
    page.Undo();
    EXPECT_EQ(Name(10), "010");
    EXPECT_EQ(Name(199), "199");
}

TEST_F(Commands, InsertThatDropsFilledChannelsAsksAndNoKeepsEverything) {
    Select(0, 2);
    commands.Copy1Click();
    Select(198, 198);
    const auto before = image.Channels.UndoEntries();
    answer = false;
    commands.Insert1Click();
    // Three rows inserted at 198 push out the two filled channels 198 and 199. The question gives
    // that number, 2, not the 3 rows copied.
    EXPECT_EQ(asked, std::vector<int>{2});
    EXPECT_TRUE(image.Channels.UndoEntries() == before);
    EXPECT_FALSE(image.UnsavedChanges);

    answer = true;
    commands.Insert1Click();
    // Only two of the three copied rows fit before the end; 002 finds no room.
    EXPECT_EQ(Name(198), "000");
    EXPECT_EQ(Name(199), "001");
    EXPECT_EQ(image.Editor.Controls.MemoryNameEdit, "000");

    // Nothing to drop: no question.
    asked.clear();
    image.Channels.AssignIfChanged(198, std::string(DefaultRecord), "", "");
    image.Channels.AssignIfChanged(199, std::string(DefaultRecord), "", "");
    // The slots were emptied behind the editor's back. Reloading it keeps the old "000" from
    // counting as an edit when Select clicks.
    image.Channels.ShowInEditor(198);
    Select(198, 198);
    commands.Insert1Click();
    EXPECT_TRUE(asked.empty());
}

// Slots 49 and 50 start with different marks and the unsaved flag starts true, so an undo that
// simply cleared marks and flag would fail here.
TEST_F(Commands, OverwriteAndUndoRestoresMarksExactly) {
    image.Channels.AssignIfChanged(50, Rx(430000), "MARKED", ""); // marked before
    image.History.Clear();
    image.UnsavedChanges = true;
    const auto before = image.Channels.UndoEntries();
    Select(0, 1);
    commands.Copy1Click();
    Select(49, 49);
    commands.Overwrite1Click();
    EXPECT_EQ(Name(49), "000");
    EXPECT_EQ(Name(50), "001");
    page.Undo();
    EXPECT_TRUE(image.Channels.UndoEntries() == before);
    EXPECT_TRUE(image.Channels.ChangeMark(50));
    EXPECT_FALSE(image.Channels.ChangeMark(49));
    EXPECT_TRUE(image.UnsavedChanges);
}

TEST_F(Commands, SortMarksAndSetsUnsavedAndUndoes) {
    image.Channels.AssignIfChanged(0, Rx(440000), "Z", "");
    image.Channels.AssignIfChanged(1, Rx(145000), "A", "");
    image.Channels.ShowInEditor(0);
    image.History.Clear();
    const auto before = image.Channels.UndoEntries();
    // Set to false by hand after the direct assignments, so that the true seen below comes from
    // the sort.
    image.UnsavedChanges = false;
    Select(0, 1);
    commands.SortbyFreq1Click();
    EXPECT_EQ(Name(0), "A");
    EXPECT_TRUE(image.Channels.ChangeMark(0));
    EXPECT_TRUE(image.UnsavedChanges);
    page.Undo();
    EXPECT_TRUE(image.Channels.UndoEntries() == before);
    EXPECT_FALSE(image.UnsavedChanges);
}

TEST_F(Commands, ClearAndEditorStoresAreUndoable) {
    Select(3, 3);
    const auto before = image.Channels.UndoEntries();
    page.ClearButtonClick();
    EXPECT_TRUE(IsEmptyRecord(image.Channels.At(3).RxRecord));
    page.Undo();
    EXPECT_TRUE(image.Channels.UndoEntries() == before);
    EXPECT_EQ(image.Editor.Controls.MemoryNameEdit, "003");

    // A pending edit is stored and taken back by the first Undo.
    image.Editor.Controls.MemoryNameEdit = "TYPED";
    // Undo first stores "TYPED" as a step and then takes that step back. The Redo below brings
    // back this edit, not the Clear undone earlier.
    page.Undo();
    EXPECT_EQ(Name(3), "003");
    EXPECT_EQ(image.Editor.Controls.MemoryNameEdit, "003");
    page.Redo();
    EXPECT_EQ(Name(3), "TYPED");
}

TEST_F(Commands, DeleteEmptiesTheSelectionKeepsTheCopiedRowsAndUndoesWhole) {
    Select(0, 1);
    commands.Copy1Click();
    const auto before = image.Channels.UndoEntries();
    // The click lands on slot 7, so the text typed next belongs to 007 although the selection's
    // top is slot 5.
    Select(7, 5);
    image.Editor.Controls.MemoryNameEdit = "TYPED"; // stored first, a step of its own
    commands.Delete1Click();
    for (int i = 5; i <= 7; ++i) {
        EXPECT_TRUE(IsEmptyRecord(image.Channels.At(i).RxRecord)) << i;
        EXPECT_TRUE(image.Channels.ChangeMark(i)) << i;
    }
    EXPECT_EQ(Name(8), "008");
    EXPECT_EQ(image.Channels.CopyCount, 2) << "Delete copies nothing";
    EXPECT_EQ(image.Channels.CopyBuffer[0].Name, "000");
    EXPECT_EQ(image.Editor.ChannelGridRow, 6);
    EXPECT_EQ(image.Editor.ChannelSelectionBottom, 6);
    EXPECT_EQ(image.History.UndoCount(), 2u) << "the edit, then the delete";
    EXPECT_EQ(image.History.UndoLabel(), "Delete");

    page.Undo();
    EXPECT_EQ(Name(5), "005");
    EXPECT_EQ(Name(7), "TYPED");
    EXPECT_FALSE(image.Channels.ChangeMark(5));
    page.Undo();
    EXPECT_TRUE(image.Channels.UndoEntries() == before);

    // Among the L/U channels, as a cut is: a selection from 199 on ends at 199.
    Select(199, 201);
    commands.Delete1Click();
    EXPECT_TRUE(IsEmptyRecord(image.Channels.At(199).RxRecord));
}

TEST_F(Commands, SortOfOneRowSaysWhyAndChangesNothing) {
    std::vector<std::string> reports;
    // The callback refers to a local vector while commands belongs to the fixture and outlives it,
    // so nothing may report after the test body ends.
    commands.Report = [&](const std::string &why) { reports.push_back(why); };
    image.Channels.AssignIfChanged(0, Rx(440000), "Z", "");
    image.History.Clear();
    const auto before = image.Channels.UndoEntries();
    Select(0, 0);
    commands.SortbyName1Click();
    commands.SortbyFreq1Click();
    EXPECT_TRUE(image.Channels.UndoEntries() == before);
    EXPECT_FALSE(image.History.CanUndo());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], "Nothing to sort: Sort by Name orders the selected rows; select two or "
                          "more channels first.");
    EXPECT_NE(reports[1].find("Sort by Freq"), std::string::npos);

    Select(0, 1);
    commands.SortbyFreq1Click();
    EXPECT_EQ(reports.size(), 2u) << "a sort of two rows says nothing";
}

TEST_F(Commands, SetOnSelectedIsOneStepThatSaysWhatItSkipped) {
    std::vector<std::string> reports;
    commands.Report = [&](const std::string &text) { reports.push_back(text); };
    // 003 on 144.0025 MHz cannot take a 12.5 kHz step; 004 is an empty slot.
    image.Channels.AssignIfChanged(
        3, ZeroPadded(144002500, 11) + ",1,0,0,0,0,,09,,09,000000000,0,0", "ODD", "");
    image.Channels.AssignIfChanged(4, std::string(DefaultRecord), "", "");
    auto entries = image.Channels.UndoEntries(); // unmarked again
    for (std::size_t i = 0; i < entries.size(); ++i)
        image.Channels.RestoreUndoEntry(i, {entries[i].value, false});
    image.History.Clear();
    const auto before = image.Channels.UndoEntries();
    // Kept rather than assumed false, since the channels were changed after SetUp.
    const bool unsavedBefore = image.UnsavedChanges;
    Select(0, 8);
    ChannelFieldValue step;
    step.Kind = ChannelFieldValue::Field::Step;
    step.StepIndex = 8; // 50 kHz: 144.000, 144.050 ... fit; 144.001 and the like do not
    commands.SetOnSelected(step);
    ASSERT_EQ(reports.size(), 1u);
    // rfind with position 0 matches only at the start, so this compares the beginning and leaves
    // the text after the first reason open. Of slots 0 to 8 only 144.000 MHz fits 50 kHz; the
    // empty 004 is neither counted nor listed as skipped.
    EXPECT_EQ(reports[0].rfind("Set step 50 kHz on 1 channel; skipped 001, 002, 003, 005, 006, "
                               "007, 008: 001 frequency 144.001 MHz is not on a step of 50 kHz",
                               0),
              0u)
        << reports[0];
    // Fields count from 1 and the record has 13, so this is the last one, the step index.
    EXPECT_EQ(RecordField(image.Channels.At(0).RxRecord, 13), "8");
    EXPECT_TRUE(IsEmptyRecord(image.Channels.At(4).RxRecord));
    EXPECT_EQ(image.Channels.At(4).RxRecord, DefaultRecord) << "the empty slot is untouched";
    EXPECT_EQ(image.History.UndoCount(), 1u);

    // Lockout fits every filled channel: eight change, in one step.
    ChannelFieldValue lockout;
    lockout.Kind = ChannelFieldValue::Field::Lockout;
    lockout.On = true;
    commands.SetOnSelected(lockout);
    EXPECT_EQ(reports.back(), "Set lockout on for 8 channels.");
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8})
        EXPECT_TRUE(image.Channels.ChangeMark(i)) << i;
    // Slot 4 is empty and slot 9 lies just outside the selection; neither may be marked.
    EXPECT_FALSE(image.Channels.ChangeMark(4));
    EXPECT_FALSE(image.Channels.ChangeMark(9));
    EXPECT_EQ(image.History.UndoCount(), 2u);
    page.Undo();
    page.Undo();
    EXPECT_TRUE(image.Channels.UndoEntries() == before) << "each command undoes whole";
    EXPECT_EQ(image.UnsavedChanges, unsavedBefore);
}

TEST_F(Commands, PasteIntoFreeSaysWhereTheChannelsWentOrWhyNot) {
    std::vector<std::string> reports;
    commands.Report = [&](const std::string &text) { reports.push_back(text); };
    commands.PasteIntoFree1Click();
    EXPECT_EQ(reports.back(), "Nothing to paste: copy channels first.");

    Select(10, 11);
    commands.Copy1Click();
    Select(198, 198);
    commands.PasteIntoFree1Click();
    EXPECT_EQ(reports.back(),
              "Nothing pasted: 2 channels copied, but only 0 empty slots are left.");
    EXPECT_FALSE(image.History.CanUndo());

    Select(5, 5);
    commands.Delete1Click(); // one step
    Select(199, 199);
    commands.Delete1Click();
    const auto before = image.Channels.UndoEntries();
    // The search for empty slots starts at the selected row and wraps round: from 150 it meets 199
    // first and then 005, so 010 goes to 199 and 011 to 005.
    Select(150, 150);
    commands.PasteIntoFree1Click();
    EXPECT_EQ(reports.back(), "Pasted 2 channels into 199, 005.");
    EXPECT_EQ(Name(199), "010");
    EXPECT_EQ(Name(5), "011");
    EXPECT_TRUE(image.Channels.ChangeMark(5));
    page.Undo();
    EXPECT_TRUE(image.Channels.UndoEntries() == before) << "one step";
}

// Empty slots among the copied rows are left out of a paste into free channels, and the report
// says so.
TEST_F(Commands, PasteIntoFreeLeavesOutTheEmptySlotsCopied) {
    std::vector<std::string> reports;
    commands.Report = [&](const std::string &text) { reports.push_back(text); };
    // Gaps are free slots too. In the fourth case slot 1 and slot 40 make the 2 empty slots
    // reported, too few for 4 channels. In the first, the search from slot 5 reaches 10 and 11
    // before it would wrap round to 1.
    struct Case {
        const char *what;
        std::vector<int> gaps; // among the copied slots 000-004
        std::vector<int> free; // emptied after the copy
        int from;
        std::string report;
        // Left empty when the paste is refused; the expected number of undo steps follows from
        // this.
        std::vector<int> placed;
    } cases[] = {
        {"three empty slots between two channels", {1, 2, 3}, {10, 11, 12}, 5,
         "Pasted 2 channels into 010-011; the 3 empty slots copied were left out.", {10, 11}},
        {"one empty slot", {4}, {20, 21, 22, 23}, 5,
         "Pasted 4 channels into 020-023; the empty slot copied was left out.",
         {20, 21, 22, 23}},
        {"no empty slot", {}, {30, 31, 32, 33, 34}, 5, "Pasted 5 channels into 030-034.",
         {30, 31, 32, 33, 34}},
        {"too few free slots for the channels", {1}, {40}, 5,
         "Nothing pasted: 4 channels copied, but only 2 empty slots are left; the empty slot "
         "copied is left out.",
         {}},
        {"only empty slots copied", {0, 1, 2, 3, 4}, {50}, 5,
         "Nothing pasted: the 5 slots copied are empty.", {}},
    };
    for (const Case &c : cases) {
        SetUp();
        reports.clear();
        for (int i : c.gaps) {
            Select(i, i);
            commands.Delete1Click();
        }
        Select(0, 4);
        commands.Copy1Click();
        for (int i : c.free) {
            Select(i, i);
            commands.Delete1Click();
        }
        // The deletes above are steps of their own, so the count is taken just before the paste.
        const std::size_t steps = image.History.UndoCount();
        Select(c.from, c.from);
        commands.PasteIntoFree1Click();
        // Exactly one message also means that the deletes and the copy reported nothing.
        ASSERT_EQ(reports.size(), 1u) << c.what;
        EXPECT_EQ(reports[0], c.report) << c.what;
        for (int i : c.placed)
            EXPECT_FALSE(IsEmptyRecord(image.Channels.At(i).RxRecord)) << c.what << " " << i;
        // The copied gaps must still be empty, which shows that the paste did not put a channel
        // into them.
        for (int i : c.gaps)
            EXPECT_TRUE(IsEmptyRecord(image.Channels.At(i).RxRecord)) << c.what << " " << i;
        EXPECT_EQ(image.History.UndoCount(), steps + (c.placed.empty() ? 0 : 1)) << c.what;
    }
}
