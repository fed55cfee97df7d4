/*
 * Checks that an undo history turns the changes made during an Action into one step that can be
 * taken back and made again, together with the unsaved flag. The fixture joins two plain vectors
 * to a history, each with a function that gives its entries and one that puts back a single entry.
 * An Action takes in what changes while it lives and closes the step when it goes out of scope, so
 * the braces in the tests set where a step ends. The last tests do the same with the sections of a
 * whole RadioImage.
 */
#include "UndoHistory.h"
#include "ChannelListOperations.h"
#include "RadioImage.h"

#include <gtest/gtest.h>

using namespace quarn;

namespace {

// A second kind of section, as a settings block would join: values with their marks.
struct Setting {
    int value = 0;
    bool mark = false;
    // Equality takes in the mark too, so a test that compares entries also notices a mark that was
    // not put back.
    bool operator==(const Setting &) const = default;
};

struct TwoSections : ::testing::Test {
    // Declared before the history, which is built on it. Undo and Redo change this flag, as the
    // tests see.
    bool unsaved = false;
    UndoHistory history{unsaved};
    // A Setting cannot be made from a bare 3, so the braces choose the size constructor: three
    // default settings. The braces of b list its two elements instead.
    std::vector<Setting> a{3};
    std::vector<std::string> b{"x", "y"};
    std::vector<std::size_t> restored; // indexes of section a put back

    // The history gets a copy of the whole section to compare, but puts entries back one by one by
    // index.
    void SetUp() override {
        history.Join<Setting>([this] { return a; },
                              [this](std::size_t i, const Setting &s) {
                                  a[i] = s;
                                  restored.push_back(i);
                              });
        history.Join<std::string>([this] { return b; },
                                  [this](std::size_t i, const std::string &s) { b[i] = s; });
    }
    // Changes value, mark and unsaved flag together, but records nothing itself: the caller must
    // have an Action open around it.
    void Edit(std::size_t i, int value) {
        a[i] = {value, true};
        unsaved = true;
    }
};

// Builds a channel record whose first field has 11 digits: 145 gives "00145000000". This needs a
// value of three digits.
std::string Rx(int mhz) {
    return "00" + std::to_string(mhz) + "000000,1,0,0,0,0,,09,,09,000000000,0,0";
}

} // namespace

TEST_F(TwoSections, OneActionAcrossSectionsIsOneStepAndRoundTrips) {
    {
        UndoHistory::Action outer(history, "outer");
        Edit(1, 5);
        {
            UndoHistory::Action inner(history, "inner"); // nested: part of the outer step
            b[0] = "z";
        }
    }
    ASSERT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.UndoLabel(), "outer");

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(a[1], Setting{});
    EXPECT_EQ(b[0], "x");
    EXPECT_FALSE(unsaved);
    // Section a has three entries, but the step changed entry 1 alone, so the log holds a single
    // index.
    EXPECT_EQ(restored, std::vector<std::size_t>{1}) << "only touched entries are put back";
    EXPECT_FALSE(history.CanUndo());

    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(a[1], (Setting{5, true}));
    EXPECT_EQ(b[0], "z");
    EXPECT_TRUE(unsaved);
    EXPECT_FALSE(history.Redo());
}

TEST_F(TwoSections, NoChangeNoStepAndANewStepDropsRedo) {
    { UndoHistory::Action nothing(history, "look"); }
    EXPECT_FALSE(history.CanUndo());

    {
        UndoHistory::Action s(history, "one");
        Edit(0, 1);
    }
    {
        UndoHistory::Action s(history, "two");
        Edit(0, 2);
    }
    // This leaves "one" to undo and "two" to redo. The new step "three" then drops "two", so the
    // two undos further down take back "three" and "one" and end at the defaults.
    history.Undo();
    EXPECT_TRUE(history.CanRedo());
    {
        UndoHistory::Action s(history, "three");
        Edit(2, 3);
    }
    EXPECT_FALSE(history.CanRedo());
    history.Undo();
    history.Undo();
    EXPECT_EQ(a, std::vector<Setting>(3));
}

// The Action is destroyed while the exception leaves the block, before the handler runs, so the
// half done change is already a step when Undo is called.
TEST_F(TwoSections, AnActionThatThrowsIsStillRecorded) {
    try {
        UndoHistory::Action s(history, "half");
        Edit(0, 9);
        throw std::runtime_error("conversion");
    } catch (const std::runtime_error &) {
    }
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(a[0], Setting{});
}

TEST_F(TwoSections, AfterASaveUndoKnowsWhetherItLeadsBackToTheSavedState) {
    {
        UndoHistory::Action s(history, "one");
        Edit(0, 1);
    }
    // Tells the history which position matches the file. The flag is cleared separately, as the
    // next line does.
    history.MarkSaved();
    unsaved = false; // the save cleared the flag
    history.Undo();
    EXPECT_TRUE(unsaved) << "the image no longer matches the file";
    history.Redo();
    EXPECT_FALSE(unsaved) << "back at the saved state";

    // Steps back before "one", whose result is the saved state. The step "other" then replaces the
    // redo of "one", so no undo or redo leads to that state again and the flag must stay set.
    history.Undo();
    {
        UndoHistory::Action s(history, "other");
        Edit(2, 7);
    } // the saved state is now out of reach
    history.Undo();
    EXPECT_TRUE(unsaved);
}

TEST_F(TwoSections, ClearAndTheStepLimit) {
    for (std::size_t i = 0; i < UndoHistory::kMaxSteps + 5; ++i) {
        UndoHistory::Action s(history, "n");
        // The value differs in each round, so each action is a real change and counts as a step.
        // The limit then lets five of them go.
        Edit(0, static_cast<int>(i) + 1);
    }
    EXPECT_EQ(history.UndoCount(), UndoHistory::kMaxSteps);
    history.Clear();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
}

// The radio image's own history covers the channel table: values, marks and UnsavedChanges.
TEST(RadioImageUndoTest, ChannelChangesRoundTripExactly) {
    RadioImage image;
    image.ResetToDefaults();
    image.Channels.AssignIfChanged(3, Rx(145), "OLD", "");
    image.UnsavedChanges = false;
    const auto before = image.Channels.UndoEntries();
    ChannelListOperations ops(image.Channels);
    {
        UndoHistory::Action s(image.History, "Sort by Freq");
        image.Channels.AssignIfChanged(0, Rx(440), "A", "");
        // The assignment and the sort share one Action, so a single Undo must take back both the
        // new channel and the new order.
        ops.Sort(0, 5, ChannelListOperations::SortKey::Frequency);
    }
    const auto after = image.Channels.UndoEntries();
    // Without a real difference here the comparisons after Undo would prove nothing.
    ASSERT_FALSE(before == after);

    ASSERT_TRUE(image.History.Undo());
    EXPECT_TRUE(image.Channels.UndoEntries() == before);
    EXPECT_FALSE(image.UnsavedChanges);
    EXPECT_EQ(image.Channels.GridText(0), "") << "grid rows follow";
    ASSERT_TRUE(image.History.Redo());
    EXPECT_TRUE(image.Channels.UndoEntries() == after);
    EXPECT_TRUE(image.UnsavedChanges);

    image.ResetToDefaults();
    EXPECT_FALSE(image.History.CanUndo()) << "a reset is not undoable";
}

TEST(RadioImageUndoTest, EveryListSectionJoinsTheHistory) {
    RadioImage image;
    image.ResetToDefaults();
    image.UnsavedChanges = false;
    const auto vfos = image.Vfos.UndoEntries();
    const auto calls = image.CallChannels.UndoEntries();
    const auto dtmf = image.Dtmf.UndoEntries();
    {
        UndoHistory::Action s(image.History, "several lists");
        const VfoTable::Entry v = image.Vfos.At(1);
        // Power and limits are passed back as they were, so the record is the one value that
        // differs.
        image.Vfos.AssignIfChanged(1, "00145000000,0,0,0,0,0,,09,,09,000600000,0", v.Power,
                                   v.UpperLimit, v.LowerLimit);
        image.CallChannels.AssignIfChanged(0, "00146000000,0,0,0,0,0,,09,,09,000600000,0", "");
        // This is a copy: the changed memory reaches the table through RestoreUndoEntry, with its
        // mark set by hand.
        auto memories = image.Dtmf.UndoEntries();
        memories[2].value.Code = "123";
        memories[2].mark = true;
        image.Dtmf.RestoreUndoEntry(2, memories[2]);
    }
    ASSERT_TRUE(image.History.Undo());
    EXPECT_TRUE(image.Vfos.UndoEntries() == vfos);
    EXPECT_TRUE(image.CallChannels.UndoEntries() == calls);
    EXPECT_TRUE(image.Dtmf.UndoEntries() == dtmf);
    EXPECT_FALSE(image.UnsavedChanges);
}

// No Action is opened here: an edit of a setting makes its own step.
TEST(RadioImageUndoTest, ASettingChangedByTheUserIsOneStep) {
    RadioImage image;
    image.ResetToDefaults();
    image.UnsavedChanges = false;
    const auto before = image.AprsSettings.UndoEntries();
    int field = -1;
    // Looks for the first field that accepts a new value, trying 1 for a zero and 0 for anything
    // else. The undo count of 1 afterwards shows that edits without effect before it left no step.
    for (int f = 0; f < image.AprsSettings.FieldCount() && field < 0; ++f) {
        image.AprsSettings.Edit(f, image.AprsSettings.Number(f) == 0 ? 1 : 0);
        if (!(image.AprsSettings.UndoEntries() == before))
            field = f;
    }
    ASSERT_GE(field, 0);
    EXPECT_EQ(image.History.UndoCount(), 1u);
    EXPECT_TRUE(image.UnsavedChanges);
    ASSERT_TRUE(image.History.Undo());
    EXPECT_TRUE(image.AprsSettings.UndoEntries() == before);
    EXPECT_FALSE(image.UnsavedChanges);
    ASSERT_TRUE(image.History.Redo());
    EXPECT_FALSE(image.AprsSettings.UndoEntries() == before);
}
