/*
 * Tests the operations on ranges of channels: copy, clear, shrink, insert, overwrite, sort,
 * setting one field and pasting into free slots. They work on the table of a RadioImage and its
 * copy buffer, and leave their trace in change marks, the unsaved flag or a returned result. The
 * fixture names every channel after its own slot, so a name tells where a channel came from. Slots
 * 0 to 199 are the regular ones, and from 200 to 219 L and U slots alternate; many cases check
 * that an operation stays on its side of that line.
 */
#include "ChannelListOperations.h"
#include "RadioImage.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quarn;

namespace {

// A record of the given frequency in kHz.
std::string Rx(long khz) {
    // The kHz become Hz in eleven digits: 144005 gives 00144005000.
    return ZeroPadded(khz * 1000, 11) + ",1,0,0,0,0,,09,,09,000000000,0,0";
}

struct ChannelListOperationsTest : ::testing::Test {
    RadioImage image;
    // Members are built in the order they are declared, so image has to stand before ops, which is
    // built from its table.
    ChannelListOperations ops{image.Channels};

    // Tests also call this by hand to start again from a full table, so it has to give the same
    // state whatever ran before.
    void SetUp() override {
        image.ResetToDefaults();
        // Every slot filled: slot i on 144 MHz + i kHz, named after its id.
        for (int i = 0; i < ChannelTable::kSlotCount; ++i)
            Fill(i, 144000 + i, ChannelTable::ChannelId(i));
        // Without this the slots just filled would still count as changed, and no test could tell
        // its own marks apart.
        Settle();
    }
    void Fill(int i, long khz, const std::string &name) {
        // The last argument is the transmit record; left empty, the channel is not a split one.
        image.Channels.AssignIfChanged(i, Rx(khz), name, "");
    }
    // Clears every mark by reading the table's own entries back.
    void Settle() {
        // This is a copy of the entries. Each goes back with its content as it was and only the
        // mark cleared.
        auto entries = image.Channels.UndoEntries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entries[i].mark = false;
            image.Channels.RestoreUndoEntry(i, entries[i]);
        }
        // The marks sit in the table but this flag sits in the image, so it needs its own reset.
        image.UnsavedChanges = false;
    }
    std::string Name(int i) { return image.Channels.At(i).Name; }
    bool Empty(int i) { return IsEmptyRecord(image.Channels.At(i).RxRecord); }
    // The slots come out in ascending order; a list in any other order must be sorted before it is
    // compared with this one.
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
    // The first slot decides which part is copied. From 195 the copy ends at 199, while from 201
    // it takes U0, L1, U1, L2 and U2, five rows.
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
    // A copy fills only the buffer: no slot is marked and there is nothing to save.
    EXPECT_TRUE(Marked().empty());
    EXPECT_FALSE(image.UnsavedChanges);
}

TEST_F(ChannelListOperationsTest, ClearRangeEmptiesAndMarksOnlyChangedSlots) {
    Fill(11, 0, ""); // already an empty row...
    // The default record with no name is what an empty slot holds, so clearing this slot changes
    // nothing and must leave no mark.
    image.Channels.AssignIfChanged(11, std::string(DefaultRecord), "", "");
    Settle();
    ops.ClearRange(10, 12);
    EXPECT_TRUE(Empty(10) && Empty(11) && Empty(12));
    EXPECT_EQ(image.Channels.GridText(10), "");
    EXPECT_EQ(Marked(), (std::vector<int>{10, 12}));
    EXPECT_TRUE(image.UnsavedChanges);
}

TEST_F(ChannelListOperationsTest, ShrinkClosesTheGapUpTo199AndLeavesLUAlone) {
    // Three slots are taken out, so each later regular channel moves down by three: 013 lands on
    // 10 and 199 on 196, which frees 197 to 199.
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
    // The count is of channels the table loses, here 198 and 199. The copied 002 finds no room
    // either but is not counted.
    EXPECT_EQ(ops.InsertDropCount(198), 2);
    ops.Insert(198);
    EXPECT_EQ(Name(198), "000");
    EXPECT_EQ(Name(199), "001");
    EXPECT_EQ(Name(200), "L0");
    // The buffer still holds all three rows, including the one that did not fit.
    EXPECT_EQ(image.Channels.CopyCount, 3);

    SetUp();
    ops.Copy(0, 1);
    EXPECT_EQ(ops.InsertDropCount(50), 2) << "198 and 199 are pushed out";
    image.Channels.AssignIfChanged(199, std::string(DefaultRecord), "", "");
    // The count looks at the table as it stands, so it has to be asked for before the insert.
    EXPECT_EQ(ops.InsertDropCount(50), 1) << "an empty slot is no loss";
    // Two rows go in at 50, so the channels from there on move up by two: 050 to 52 and 197 to
    // 199. Channel 198 is the one lost, as slot 199 was empty.
    ops.Insert(50);
    EXPECT_EQ(Name(50), "000");
    EXPECT_EQ(Name(51), "001");
    EXPECT_EQ(Name(52), "050");
    EXPECT_EQ(Name(199), "197");
    // Inserting at an L/U slot pushes no channel out.
    EXPECT_EQ(ops.InsertDropCount(200), 0);
}

TEST_F(ChannelListOperationsTest, InsertWithNothingCopiedChangesNothing) {
    // Set by hand, so that the test does not depend on how the buffer starts out.
    image.Channels.CopyCount = 0;
    ops.Insert(10);
    EXPECT_TRUE(Marked().empty());
    EXPECT_FALSE(image.UnsavedChanges);
}

TEST_F(ChannelListOperationsTest, OverwriteStopsAt199OrAtU9) {
    // Five rows are copied but only two places are left from 218 on; the rest are dropped without
    // wrapping round. From 197 on three fit, and L0 keeps its channel.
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
    // In this list 0 stands for an empty slot: 1, 3, 5 and 7 are empty.
    const long khz[] = {440000, 0, 145000, 0, 430000, 0, 144500, 0, 146000, 145000};
    for (int i = 0; i < 10; ++i) {
        if (khz[i] == 0)
            image.Channels.AssignIfChanged(i, std::string(DefaultRecord), "", "");
        else
            Fill(i, khz[i], std::string(1, 'n').append(std::to_string(i)));
    }
    // This channel lies just past the sorted range and has the lowest frequency of all, so a sort
    // that ran one slot too far would move it.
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
    // "b" and "B" have equal keys, and the order pinned below is a, B, b. A stable sort would give
    // a, b, B and fail here. Slot 1 holds "B" before and after, so it gets no mark.
    ops.Sort(0, 2, ChannelListOperations::SortKey::Name);
    EXPECT_EQ(Name(0), "a");
    EXPECT_EQ(Name(1), "B");
    EXPECT_EQ(Name(2), "b");
    EXPECT_EQ(Marked(), (std::vector<int>{0, 2}));
}

TEST_F(ChannelListOperationsTest, NameKeys) {
    // Byte 0xe9 is raised to 0xc9 like a letter, but 0xf7 stays: in Latin-1 it is the division
    // sign and has no capital.
    EXPECT_EQ(ChannelListOperations::NameKey("abc\xe9\xf7"), "ABC\xc9\xf7");
    EXPECT_LT(ChannelListOperations::NameKey(""), ChannelListOperations::NameKey("A"));
    EXPECT_LT(ChannelListOperations::NameKey("AB"), ChannelListOperations::NameKey("ABC"));
    // The key of 0xe9 is 0xc9, above Z at 0x5a. Compared as signed chars it would be negative and
    // sort first.
    EXPECT_LT(ChannelListOperations::NameKey("Z"), ChannelListOperations::NameKey("\xe9"))
        << "bytes compare unsigned";
}

namespace {

using Field = ChannelFieldValue::Field;

// A record of the given frequency in Hz with the given step, shift and offset fields.
std::string Record(Hertz hz, int step = 0, int shift = 0, const char *offset = "000000000") {
    // This takes Hz where Rx takes kHz, so a frequency such as 145002500 can be written. After
    // step and shift come the switches for reverse, tone and CTCSS, all off here.
    return ZeroPadded(hz, 11) + "," + std::to_string(step) + "," + std::to_string(shift) +
           ",0,0,0,,09,,09," + offset + ",0,0";
}

// Only the kind is set; a test fills in just the members that kind uses.
ChannelFieldValue Value(Field kind) {
    ChannelFieldValue v;
    v.Kind = kind;
    return v;
}

} // namespace

// Each kind of field, set on a range of three channels, lands in its record fields and nowhere
// else; the report names the value.
TEST_F(ChannelListOperationsTest, SetFieldSetsEachKindOfFieldOnTheRange) {
    struct Case {
        ChannelFieldValue value;
        std::string rx; // slot 10's record afterwards
        std::string report;
    };
    auto with = [](Field kind, auto change) {
        ChannelFieldValue v = Value(kind);
        change(v);
        return v;
    };
    // Tone indexes start at 0 but the stored numbers do not run in step with them: index 0 is
    // stored as 01 and index 11 as 13, so one number in between is skipped. CTCSS uses the same
    // numbering in its own field.
    const Case cases[] = {
        {with(Field::Tone, [](auto &v) { v.On = true, v.ToneIndex = 11; }),
         "00145000000,0,0,0,1,0,,13,,09,000000000,0,0", "Set tone 100.0 Hz on 3 channels."},
        {with(Field::Ctcss, [](auto &v) { v.On = true, v.ToneIndex = 0; }),
         "00145000000,0,0,0,0,1,,09,,01,000000000,0,0", "Set CTCSS 67.0 Hz on 3 channels."},
        {with(Field::Step, [](auto &v) { v.StepIndex = 6; }),
         "00145000000,6,0,0,0,0,,09,,09,000000000,0,0", "Set step 25 kHz on 3 channels."},
        {with(Field::Shift,
              [](auto &v) {
                  // The choice is one above the digit in the record: 3 is stored as 2, the minus
                  // shift. The offset in Hz is padded to nine digits, 000600000.
                  v.ShiftChoice = 3;
                  v.Offset = 600000;
              }),
         "00145000000,0,2,0,0,0,,09,,09,000600000,0,0", "Set -shift 0.60 MHz on 3 channels."},
        {with(Field::Reverse, [](auto &v) { v.On = true; }),
         "00145000000,0,0,1,0,0,,09,,09,000000000,0,0", "Set reverse on for 3 channels."},
        {with(Field::Lockout, [](auto &v) { v.On = true; }),
         "00145000000,0,0,0,0,0,,09,,09,000000000,0,1", "Set lockout on for 3 channels."},
    };
    for (const Case &c : cases) {
        // The range is filled anew for each case, as the last one changed it. Slot 9 gets 144.975
        // MHz, slot 10 145.000 and so on by 25 kHz, so the 25 kHz step fits every channel and none
        // is skipped.
        for (int i = 9; i <= 12; ++i)
            image.Channels.AssignIfChanged(i, Record(145000000 + (i - 10) * 25000), "N", "");
        Settle();
        const SetFieldOutcome out = ops.SetField(10, 12, c.value, '.');
        EXPECT_EQ(image.Channels.At(10).RxRecord, c.rx) << c.report;
        EXPECT_EQ(out.Changed, (std::vector<int>{10, 11, 12})) << c.report;
        EXPECT_EQ(Marked(), (std::vector<int>{10, 11, 12})) << c.report;
        EXPECT_EQ(image.Channels.At(9).RxRecord, Record(145000000 - 25000)) << "outside the range";
        EXPECT_EQ(image.Channels.At(10).Name, "N");
        EXPECT_EQ(out.Report(c.value, '.'), c.report);
    }
}

TEST_F(ChannelListOperationsTest, SetFieldSkipsAndNamesChannelsTheValueDoesNotFit) {
    image.Channels.AssignIfChanged(3, Record(145002500), "ODD", ""); // not on 12.5 kHz
    // 145012500 Hz is exactly 11601 steps of 12.5 kHz; the channel before it falls between two
    // steps.
    image.Channels.AssignIfChanged(4, Record(145012500), "FITS", "");
    image.Channels.AssignIfChanged(5, ChannelListOperations::EmptyRow().RxRecord, "", "");
    image.Channels.AssignIfChanged(6, Record(173950000), "EDGE", ""); // +0.60 leaves the band
    // Here the step is unreadable but the frequency is not; in the next record it is the frequency
    // itself. Both are skipped, the second with a reason of its own.
    image.Channels.AssignIfChanged(7, "00145000000,x,0,0,0,0,,09,,09,000000000,0,0", "BAD", "");
    image.Channels.AssignIfChanged(8, "0014500x000,0,0,0,0,0,,09,,09,000000000,0,0", "BAD", "");
    Settle();

    ChannelFieldValue step = Value(Field::Step);
    step.StepIndex = 3; // 12.5 kHz
    SetFieldOutcome out = ops.SetField(3, 4, step, '.');
    EXPECT_EQ(out.Changed, (std::vector<int>{4}));
    EXPECT_EQ(image.Channels.At(3).RxRecord, Record(145002500)) << "skipped: untouched";
    EXPECT_EQ(out.Report(step, '.'),
              "Set step 12.5 kHz on 1 channel; skipped 003: 003 frequency 145.0025 MHz is not on "
              "a step of 12.5 kHz.");

    ChannelFieldValue shift = Value(Field::Shift);
    shift.ShiftChoice = 2;
    shift.Offset = 600000;
    // The five slots cover every outcome: 4 takes the shift, 5 is empty and is neither changed nor
    // reported, and 6 to 8 are skipped, each with its reason.
    out = ops.SetField(4, 8, shift, '.');
    EXPECT_EQ(out.Changed, (std::vector<int>{4}));
    // The checks below index this list, so the test must stop here if an entry is missing.
    ASSERT_EQ(out.Skipped.size(), 3u);
    EXPECT_EQ(out.Skipped[0].first, 6);
    EXPECT_EQ(out.Skipped[0].second,
              "transmit frequency 174.550 MHz is outside the band of the receive frequency "
              "(118.000 to 173.999 MHz), where the radio transmits only");
    EXPECT_EQ(out.Skipped[1].first, 7) << "a record the editor cannot show";
    EXPECT_EQ(out.Skipped[2], std::make_pair(8, std::string("its frequency cannot be read")));
    EXPECT_TRUE(Empty(5)) << "an empty slot is not touched";
    EXPECT_EQ(Marked(), (std::vector<int>{4}));
    EXPECT_TRUE(out.Report(shift, '.').find("; skipped 006, 007, 008: 006 transmit") !=
                std::string::npos)
        << out.Report(shift, '.');

    // A channel that already holds the value is counted, not changed.
    out = ops.SetField(4, 4, shift, '.');
    EXPECT_TRUE(out.Changed.empty());
    EXPECT_EQ(out.Already, 1);
}

// Over records the editor would show otherwise than stored (values the radio sent that the
// editor has no control value for), setting a field changes that field's characters and no
// other: what the user did not choose stays as it was.
TEST_F(ChannelListOperationsTest, SetFieldChangesOnlyItsFieldOverRecordsTheEditorCannotShow) {
    struct Case {
        const char *what;
        std::string rx, tx;
        ChannelFieldValue value;
        std::string rxAfter, txAfter; // empty rxAfter: as before, and counted as already set
    };
    auto with = [](Field kind, auto change) {
        ChannelFieldValue v = Value(kind);
        change(v);
        return v;
    };
    const ChannelFieldValue lockoutOn = with(Field::Lockout, [](auto &v) { v.On = true; });
    // This has one field more than the other records, so it comes back whole only if the transmit
    // record is stored as it was and not built anew.
    const std::string longTx = "00440000000,3,0,0,0,0,,09,,09,000000000,0,0,extra";
    const Case cases[] = {
        {"shift 3 as the radio sent it", "00145000000,0,3,0,0,0,,09,,09,000600000,0,0", "",
         lockoutOn, "00145000000,0,3,0,0,0,,09,,09,000600000,0,1", ""},
        {"tone and CTCSS both on", "00145000000,0,0,0,1,1,,13,,09,000000000,0,0", "", lockoutOn,
         "00145000000,0,0,0,1,1,,13,,09,000000000,0,1", ""},
        {"tone number 02", "00145000000,0,0,0,1,0,,02,,09,000000000,0,0", "",
         with(Field::Reverse, [](auto &v) { v.On = true; }),
         "00145000000,0,0,1,1,0,,02,,09,000000000,0,0", ""},
        {"CTCSS number 40", "00145000000,0,0,0,0,0,,09,,40,000000000,0,0", "",
         with(Field::Step, [](auto &v) { v.StepIndex = 2; }),
         "00145000000,2,0,0,0,0,,09,,40,000000000,0,0", ""},
        {"offset finer than the editor shows", "00145000000,0,1,0,0,0,,09,,09,000612500,0,0", "",
         with(Field::Tone,
              [](auto &v) {
                  v.On = true;
                  v.ToneIndex = 0;
              }),
         "00145000000,0,1,0,1,0,,01,,09,000612500,0,0", ""},
        {"frequency finer than the editor shows", "00145000001,0,0,0,0,0,,09,,09,000000000,0,0",
         "", lockoutOn, "00145000001,0,0,0,0,0,,09,,09,000000000,0,1", ""},
        {"mode 2", "00145000000,0,0,0,0,0,,09,,09,000000000,2,0", "",
         with(Field::Ctcss,
              [](auto &v) {
                  v.On = true;
                  v.ToneIndex = 11;
              }),
         "00145000000,0,0,0,0,1,,09,,13,000000000,2,0", ""},
        {"simplex keeps the offset it holds", "00145000000,0,3,0,0,0,,09,,09,000612500,0,0", "",
         with(Field::Shift, [](auto &v) { v.ShiftChoice = 1; }),
         "00145000000,0,0,0,0,0,,09,,09,000612500,0,0", ""},
        {"turning tone on turns CTCSS off", "00145000000,0,3,0,1,1,,02,,40,000000000,2,0", "",
         with(Field::Tone,
              [](auto &v) {
                  // Index 7 is stored as 09. The CTCSS switch goes off with it, but its number 40
                  // stays, and so do shift 3 and mode 2.
                  v.On = true;
                  v.ToneIndex = 7;
              }),
         "00145000000,0,3,0,1,0,,09,,40,000000000,2,0", ""},
        {"turning tone off leaves CTCSS on", "00145000000,0,0,0,1,1,,13,,09,000000000,0,0", "",
         with(Field::Tone, [](auto &v) { v.On = false; }),
         "00145000000,0,0,0,0,1,,13,,09,000000000,0,0", ""},
        {"split channel with the radio's transmit record", "00145000000,0,0,0,1,1,,02,,09,,2,0",
         longTx, lockoutOn, "00145000000,0,0,0,1,1,,02,,09,,2,1", longTx},
        {"a split channel given a shift becomes a shifted one",
         "00145000000,0,0,0,1,1,,02,,09,,2,1", longTx,
         with(Field::Shift,
              [](auto &v) {
                  // A shift takes the place of the transmit record: that record is emptied, and
                  // the blank offset field gets 000600000.
                  v.ShiftChoice = 2;
                  v.Offset = 600000;
              }),
         "00145000000,0,1,0,1,1,,02,,09,000600000,2,1", ""},
        {"already locked out", "00145000000,0,3,0,1,1,,02,,40,000612500,2,1", "", lockoutOn, "",
         ""},
    };
    for (const Case &c : cases) {
        image.Channels.AssignIfChanged(10, c.rx, "N", c.tx);
        Settle();
        const SetFieldOutcome out = ops.SetField(10, 10, c.value, '.');
        // Checked first because a skipped channel also keeps its record, which must not pass for
        // one that already held the value.
        EXPECT_TRUE(out.Skipped.empty()) << c.what;
        if (c.rxAfter.empty()) {
            EXPECT_EQ(out.Already, 1) << c.what;
            EXPECT_EQ(image.Channels.At(10).RxRecord, c.rx) << c.what;
            EXPECT_EQ(image.Channels.At(10).TxRecord, c.tx) << c.what;
            EXPECT_TRUE(Marked().empty()) << c.what;
            continue;
        }
        EXPECT_EQ(out.Changed, (std::vector<int>{10})) << c.what;
        EXPECT_EQ(image.Channels.At(10).RxRecord, c.rxAfter) << c.what;
        EXPECT_EQ(image.Channels.At(10).TxRecord, c.txAfter) << c.what;
        EXPECT_EQ(image.Channels.At(10).Name, "N") << c.what;
        EXPECT_EQ(Marked(), (std::vector<int>{10})) << c.what;
    }
}

TEST_F(ChannelListOperationsTest, SetFieldOnEmptySlotsOnlyChangesNothing) {
    ops.ClearRange(20, 24);
    Settle();
    // Taken after Settle, because the entries carry the marks as well; the comparison covers both
    // content and marks.
    const auto before = image.Channels.UndoEntries();
    const ChannelFieldValue lockout = [] {
        ChannelFieldValue v = Value(Field::Lockout);
        v.On = true;
        return v;
    }();
    const SetFieldOutcome out = ops.SetField(20, 24, lockout, '.');
    EXPECT_TRUE(image.Channels.UndoEntries() == before);
    EXPECT_EQ(out.Report(lockout, '.'), "Nothing set: the selected slots are empty.");
}

TEST_F(ChannelListOperationsTest, PasteIntoFreeFillsTheFirstEmptySlotsFromTheRowOnAndWraps) {
    struct Case {
        const char *what;
        std::vector<int> empty; // emptied before the paste
        int from;
        int copied;
        std::vector<int> placed;
    } cases[] = {
        {"gaps after the row", {3, 10, 11, 50}, 5, 2, {10, 11}},
        {"wraps round at 199", {3, 198}, 100, 2, {198, 3}},
        {"exactly enough room", {0, 199}, 150, 2, {199, 0}},
        {"too few: nothing placed", {0, 199}, 150, 3, {}},
        {"full radio", {}, 0, 1, {}},
        {"L/U slots stay among themselves", {5, 203}, 210, 1, {203}},
    };
    for (const Case &c : cases) {
        SetUp();
        // None of the slots copied here is emptied in any case, so the pasted names run from 120
        // up.
        ops.Copy(120, 120 + c.copied - 1);
        for (int i : c.empty)
            ops.ClearRange(i, i);
        Settle();
        const auto before = image.Channels.UndoEntries();
        const std::vector<int> placed = ops.PasteIntoFree(c.from);
        EXPECT_EQ(placed, c.placed) << c.what;
        // The paste returns slots in the order they were filled, such as 198 then 3, while the
        // marks are listed in ascending order.
        EXPECT_EQ(Marked(), [&] {
            auto sorted = c.placed;
            std::sort(sorted.begin(), sorted.end());
            return sorted;
        }()) << c.what;
        for (std::size_t k = 0; k < placed.size(); ++k) {
            EXPECT_EQ(Name(placed[k]), ChannelTable::ChannelId(120 + static_cast<int>(k)))
                << c.what;
        }
        // The paste is all or nothing: with too little room not even the first channel is placed.
        if (c.placed.empty()) {
            EXPECT_TRUE(image.Channels.UndoEntries() == before) << c.what;
        }
    }
}

TEST_F(ChannelListOperationsTest, SlotListTextJoinsRunsOfRegularSlots) {
    // The order given is kept and only consecutive slots are joined, so 199 and 0 stay apart.
    EXPECT_EQ(ChannelListOperations::SlotListText({5, 10, 11, 12, 199, 0}),
              "005, 010-012, 199, 000");
    // These two are neighbours as well, but L/U slots are listed one by one.
    EXPECT_EQ(ChannelListOperations::SlotListText({200, 201}), "L0, U0");
}

// Empty slots among the copied rows are no channels to paste: only the copied channels in use
// take free slots, in their order.
TEST_F(ChannelListOperationsTest, PasteIntoFreePlacesOnlyTheCopiedChannelsInUse) {
    // The free slots needed are counted by channels, not by copied rows: with 121 to 123 empty,
    // the five rows copied need only two. Those gaps are free slots themselves, and are used when
    // no earlier one is found.
    struct Case {
        const char *what;
        std::vector<int> gaps; // copied slots among 120-124 left empty
        std::vector<int> free; // emptied elsewhere
        int from;
        std::vector<int> placed;
        std::vector<std::string> names; // of the placed channels
    } cases[] = {
        {"gaps between two channels", {121, 122, 123}, {10, 11, 12}, 5, {10, 11}, {"120", "124"}},
        {"two free slots are enough for two channels", {121, 122, 123}, {10, 11}, 5, {10, 11},
         {"120", "124"}},
        {"the copied gaps themselves are free", {121, 122, 123}, {}, 5, {121, 122}, {"120", "124"}},
        {"empty rows at both ends", {120, 124}, {30, 31, 32}, 0, {30, 31, 32},
         {"121", "122", "123"}},
        {"only empty rows copied", {120, 121, 122, 123, 124}, {30}, 0, {}, {}},
        {"one free L/U slot for two channels", {121, 122, 123}, {205}, 200, {}, {}},
    };
    for (const Case &c : cases) {
        SetUp();
        // The gaps are cleared before the copy, so that the buffer holds empty rows between the
        // channels.
        for (int i : c.gaps)
            ops.ClearRange(i, i);
        ops.Copy(120, 124);
        for (int i : c.free)
            ops.ClearRange(i, i);
        Settle();
        const auto before = image.Channels.UndoEntries();
        const std::vector<int> placed = ops.PasteIntoFree(c.from);
        EXPECT_EQ(placed, c.placed) << c.what;
        std::vector<std::string> names;
        for (int i : placed)
            names.push_back(Name(i));
        EXPECT_EQ(names, c.names) << c.what;
        // No case here wraps round, so the placed slots are already ascending and need no sorting.
        EXPECT_EQ(Marked(), c.placed) << c.what;
        if (c.placed.empty()) {
            EXPECT_TRUE(image.Channels.UndoEntries() == before) << c.what;
        }
    }
}
