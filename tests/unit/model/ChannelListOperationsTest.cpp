#include "ChannelListOperations.h"
#include "RadioImage.h"

#include <gtest/gtest.h>

using namespace quarn;

namespace {

// A record of the given frequency in kHz.
std::string Rx(long khz) {
    return ZeroPadded(khz * 1000, 11) + ",1,0,0,0,0,,09,,09,000000000,0,0";
}

struct ChannelListOperationsTest : ::testing::Test {
    RadioImage image;
    ChannelListOperations ops{image.Channels};

    void SetUp() override {
        image.ResetToDefaults();
        // Every slot filled: slot i on 144 MHz + i kHz, named after its id.
        for (int i = 0; i < ChannelTable::kSlotCount; ++i)
            Fill(i, 144000 + i, ChannelTable::ChannelId(i));
        Settle();
    }
    void Fill(int i, long khz, const std::string &name) {
        image.Channels.AssignIfChanged(i, Rx(khz), name, "");
    }
    // Clears every mark by reading the table's own entries back.
    void Settle() {
        auto entries = image.Channels.UndoEntries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entries[i].mark = false;
            image.Channels.RestoreUndoEntry(i, entries[i]);
        }
        image.UnsavedChanges = false;
    }
    std::string Name(int i) { return image.Channels.At(i).Name; }
    bool Empty(int i) { return IsEmptyRecord(image.Channels.At(i).RxRecord); }
    std::vector<int> Marked() {
        std::vector<int> marked;
        for (int i = 0; i < ChannelTable::kSlotCount; ++i)
            if (image.Channels.ChangeMark(i))
                marked.push_back(i);
        return marked;
    }
};

} // namespace

TEST_F(ChannelListOperationsTest, CopyClipsARegularRangeAtTheLUSlots) {
    struct Case {
        int first, last, count;
        std::string firstName, lastName;
    } cases[] = {
        {195, 202, 5, "195", "199"}, // 195 to L1: the regular part only
        {201, 205, 5, "U0", "U2"},   // U0 to U2 with the L slots between
        {7, 7, 1, "007", "007"},
    };
    for (const Case &c : cases) {
        ops.Copy(c.first, c.last);
        EXPECT_EQ(image.Channels.CopyCount, c.count) << c.first;
        EXPECT_EQ(image.Channels.CopyBuffer[0].Name, c.firstName);
        EXPECT_EQ(image.Channels.CopyBuffer[static_cast<std::size_t>(c.count - 1)].Name,
                  c.lastName);
    }
    EXPECT_TRUE(Marked().empty());
    EXPECT_FALSE(image.UnsavedChanges);
}

TEST_F(ChannelListOperationsTest, ClearRangeEmptiesAndMarksOnlyChangedSlots) {
    Fill(11, 0, ""); // already an empty row...
    image.Channels.AssignIfChanged(11, std::string(DefaultRecord), "", "");
    Settle();
    ops.ClearRange(10, 12);
    EXPECT_TRUE(Empty(10) && Empty(11) && Empty(12));
    EXPECT_EQ(image.Channels.GridText(10), "");
    EXPECT_EQ(Marked(), (std::vector<int>{10, 12}));
    EXPECT_TRUE(image.UnsavedChanges);
}

TEST_F(ChannelListOperationsTest, ShrinkClosesTheGapUpTo199AndLeavesLUAlone) {
    ops.ShrinkRange(10, 12);
    EXPECT_EQ(Name(10), "013");
    EXPECT_EQ(Name(196), "199");
    EXPECT_TRUE(Empty(197) && Empty(198) && Empty(199));
    EXPECT_EQ(Name(200), "L0");
    EXPECT_FALSE(image.Channels.ChangeMark(200));

    SetUp();
    ops.ShrinkRange(198, 205); // clipped to 198-199: both freed
    EXPECT_TRUE(Empty(198) && Empty(199));
    EXPECT_EQ(Name(201), "U0");

    SetUp();
    ops.ShrinkRange(201, 203); // starts on an L/U slot: nothing
    EXPECT_TRUE(Marked().empty());
}

TEST_F(ChannelListOperationsTest, InsertAt198KeepsWhatFitsAndCountsTheDroppedChannels) {
    ops.Copy(0, 2); // 000, 001, 002
    EXPECT_EQ(ops.InsertDropCount(198), 2);
    ops.Insert(198);
    EXPECT_EQ(Name(198), "000");
    EXPECT_EQ(Name(199), "001");
    EXPECT_EQ(Name(200), "L0");
    EXPECT_EQ(image.Channels.CopyCount, 3);

    SetUp();
    ops.Copy(0, 1);
    EXPECT_EQ(ops.InsertDropCount(50), 2) << "198 and 199 are pushed out";
    image.Channels.AssignIfChanged(199, std::string(DefaultRecord), "", "");
    EXPECT_EQ(ops.InsertDropCount(50), 1) << "an empty slot is no loss";
    ops.Insert(50);
    EXPECT_EQ(Name(50), "000");
    EXPECT_EQ(Name(51), "001");
    EXPECT_EQ(Name(52), "050");
    EXPECT_EQ(Name(199), "197");
    EXPECT_EQ(ops.InsertDropCount(200), 0);
}

TEST_F(ChannelListOperationsTest, InsertWithNothingCopiedChangesNothing) {
    image.Channels.CopyCount = 0;
    ops.Insert(10);
    EXPECT_TRUE(Marked().empty());
    EXPECT_FALSE(image.UnsavedChanges);
}

TEST_F(ChannelListOperationsTest, OverwriteStopsAt199OrAtU9) {
    ops.Copy(0, 4);
    ops.Overwrite(218); // L9: 218 and 219 only
    EXPECT_EQ(Name(218), "000");
    EXPECT_EQ(Name(219), "001");
    EXPECT_EQ(Marked(), (std::vector<int>{218, 219}));

    SetUp();
    ops.Copy(0, 4);
    ops.Overwrite(197);
    EXPECT_EQ(Name(199), "002");
    EXPECT_EQ(Name(200), "L0");
    EXPECT_EQ(Marked(), (std::vector<int>{197, 198, 199}));
}

TEST_F(ChannelListOperationsTest, SortByFreqPutsEmptySlotsFirstAndMarksMovedSlots) {
    const long khz[] = {440000, 0, 145000, 0, 430000, 0, 144500, 0, 146000, 145000};
    for (int i = 0; i < 10; ++i) {
        if (khz[i] == 0)
            image.Channels.AssignIfChanged(i, std::string(DefaultRecord), "", "");
        else
            Fill(i, khz[i], std::string(1, 'n').append(std::to_string(i)));
    }
    Fill(10, 1, "keep");
    Settle();
    ops.Sort(0, 9, ChannelListOperations::SortKey::Frequency);
    std::vector<Hertz> freqs;
    for (int i = 0; i < 10; ++i)
        freqs.push_back(RecordFrequency(image.Channels.At(i).RxRecord) / 1000);
    EXPECT_EQ(freqs,
              (std::vector<Hertz>{0, 0, 0, 0, 144500, 145000, 145000, 146000, 430000, 440000}));
    // Every slot whose content changed is marked and the image is unsaved.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(image.Channels.ChangeMark(i), i != 1 && i != 3) << i; // 1 and 3 stay empty
    EXPECT_FALSE(image.Channels.ChangeMark(10));
    EXPECT_TRUE(image.UnsavedChanges);
}

TEST_F(ChannelListOperationsTest, SortByNameIsCaseBlindAndUnstable) {
    Fill(0, 145000, "b");
    Fill(1, 145100, "B");
    Fill(2, 145200, "a");
    Settle();
    ops.Sort(0, 2, ChannelListOperations::SortKey::Name);
    EXPECT_EQ(Name(0), "a");
    EXPECT_EQ(Name(1), "B");
    EXPECT_EQ(Name(2), "b");
    EXPECT_EQ(Marked(), (std::vector<int>{0, 2}));
}

TEST_F(ChannelListOperationsTest, NameKeys) {
    EXPECT_EQ(ChannelListOperations::NameKey("abc\xe9\xf7"), "ABC\xc9\xf7");
    EXPECT_LT(ChannelListOperations::NameKey(""), ChannelListOperations::NameKey("A"));
    EXPECT_LT(ChannelListOperations::NameKey("AB"), ChannelListOperations::NameKey("ABC"));
    EXPECT_LT(ChannelListOperations::NameKey("Z"), ChannelListOperations::NameKey("\xe9"))
        << "bytes compare unsigned";
}
