/*
 * Checks how raw channel records, held as comma-separated text, turn into list columns, a sort
 * order, card rows and editor boxes, and how APRS symbol codes turn into words. The tests are
 * tables: a row holds its input and the expected result, and a loop or GoogleTest's parameters
 * send the rows through the same calls. No state passes from one test to the next, and the tone
 * test builds a new image and editor for each row. Expected texts follow from the digits in the
 * records, so the two must be changed together.
 */
#include "ChannelSummary.h"
#include "AprsSymbols.h"
#include "ChannelCard.h"
#include "EditorControls.h"
#include "RadioImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quarn;

namespace {

// Rows fill this aggregate by position, so a member added in the middle shifts the values of the
// rows below. Name stands last with a default, which lets rows about unnamed channels leave it
// out.
struct SummaryCase {
    const char *What;
    std::string Rx, Tx;
    char Separator;
    ChannelSummary Expected;
    std::string Name = {};
};

class ChannelSummaryTest : public ::testing::TestWithParam<SummaryCase> {};

// The summaries are compared as whole objects, so a single wrong column fails the row, and What
// tells which row it was.
TEST_P(ChannelSummaryTest, ReadsTheRecord) {
    const SummaryCase &c = GetParam();
    EXPECT_EQ(SummarizeChannel(c.Rx, c.Tx, c.Separator, c.Name), c.Expected) << c.What;
}

// Counting from 1, field 2 of a record is the step, 3 the shift, 4 reverse, 5 and 6 the tone and
// CTCSS flags, 8 and 10 their numbers, 11 the offset in Hz and 13 the lockout. Offset 000600000
// gives "0.60", while 000125000 needs a third decimal. The separator reaches offset and tone but
// not the step: the comma row expects "7,60" and "CT 67,0" beside "12.5 kHz". An unreadable tone
// number still leaves the "T " prefix. On a split channel the lockout comes from the receive
// record, as the transmit record there ends in 0.
INSTANTIATE_TEST_SUITE_P(
    Records, ChannelSummaryTest,
    ::testing::Values(
        SummaryCase{"empty slot", "00000000000,1,0,0,0,0,,09,,09,000000000,0,0", "", '.', {}},
        SummaryCase{"simplex, no tone",
                    "00145500000,6,0,0,0,0,,09,,09,000000000,0,0",
                    "",
                    '.',
                    {"", "", "", "25 kHz", "", false}},
        SummaryCase{"minus shift with tone 88.5",
                    "00145125000,0,2,0,1,0,,09,,09,000600000,0,0",
                    "",
                    '.',
                    {"-", "0.60", "T 88.5", "5 kHz", "", false}},
        SummaryCase{"plus shift reversed with CTCSS 67.0, comma separator",
                    "00438500000,3,1,1,0,1,,09,,01,007600000,0,0",
                    "",
                    ',',
                    {"+ R", "7,60", "CT 67,0", "12.5 kHz", "", false}},
        SummaryCase{"an offset the editor's field cannot hold whole keeps its decimals",
                    "00145125000,0,1,0,0,0,,09,,09,000125000,0,0",
                    "",
                    '.',
                    {"+", "0.125", "", "5 kHz", "", false}},
        SummaryCase{"split channel shows its transmit frequency",
                    "00145200000,0,0,0,0,0,,09,,09,,0,0",
                    "00442200000,0,0,0,0,0,,09,,09,,0,0",
                    '.',
                    {"Split", "442.200", "", "5 kHz", "", false}},
        SummaryCase{"unreadable step and tone are left empty",
                    "00145500000,X,0,0,1,0,,99,,09,000000000,0,0",
                    "",
                    '.',
                    {"", "", "T ", "", "", false}},
        SummaryCase{"cut record", "0014", "", '.', {}},
        SummaryCase{"named channel, not locked out",
                    "00145500000,6,0,0,0,0,,09,,09,000000000,0,0",
                    "",
                    '.',
                    {"", "", "", "25 kHz", "HOME", false},
                    "HOME"},
        SummaryCase{"locked out channel",
                    "00145500000,6,0,0,0,0,,09,,09,000000000,0,1",
                    "",
                    '.',
                    {"", "", "", "25 kHz", "RPT", true},
                    "RPT"},
        SummaryCase{"locked out split channel",
                    "00145200000,0,0,0,0,0,,09,,09,,0,1",
                    "00442200000,0,0,0,0,0,,09,,09,,0,0",
                    '.',
                    {"Split", "442.200", "", "5 kHz", "", true}},
        SummaryCase{"an empty slot shows neither name nor lockout",
                    "00000000000,1,0,0,0,0,,09,,09,000000000,0,1",
                    "",
                    '.',
                    {},
                    "OLD"}));

// Slots 0-5: 0 empty, 1 "bravo" 438.5 MHz +shift CTCSS 67.0 12.5 kHz locked out, 2 "Alpha"
// 145.5 MHz simplex 25 kHz, 3 empty, 4 "charlie" 145.125 MHz -shift tone 88.5 5 kHz, 5 "alpha"
// 145.5 MHz simplex 25 kHz (same name and frequency as slot 2 but for case).
TEST(ChannelSortTest, OrdersFilledChannelsByTheKeyAndEmptySlotsLast) {
    const std::string empty = "00000000000,1,0,0,0,0,,09,,09,000000000,0,0";
    // An entry is receive record, transmit record, name. Slot 0 is empty but still named "ZULU",
    // which shows that a leftover name does not move an empty slot in among the filled ones.
    const std::vector<ChannelRecords> channels = {
        {empty, "", "ZULU"},
        {"00438500000,3,1,0,0,1,,09,,01,007600000,0,1", "", "bravo"},
        {"00145500000,6,0,0,0,0,,09,,09,000000000,0,0", "", "Alpha"},
        {empty, "", ""},
        {"00145125000,0,2,0,1,0,,09,,09,000600000,0,0", "", "charlie"},
        {"00145500000,6,0,0,0,0,,09,,09,000000000,0,0", "", "alpha"},
    };
    struct Case {
        ChannelSortKey Key;
        bool Descending;
        std::vector<int> Expected;
    };
    // Descending reverses the filled channels but not ties or empty slots: 2 and 5 stay in slot
    // order both ways, and 0, 3 stay at the end. Steps sort by size, 5 then 12.5 then 25 kHz,
    // where text order would put "12.5" first. Under Tone, plain tones come before CTCSS whatever
    // the frequency, so slot 4 with T 88.5 precedes slot 1 with CT 67.0.
    for (const Case &c : {
             Case{ChannelSortKey::Slot, false, {1, 2, 4, 5, 0, 3}},
             Case{ChannelSortKey::Slot, true, {5, 4, 2, 1, 0, 3}},
             Case{ChannelSortKey::Frequency, false, {4, 2, 5, 1, 0, 3}},
             Case{ChannelSortKey::Frequency, true, {1, 2, 5, 4, 0, 3}},
             Case{ChannelSortKey::Name, false, {2, 5, 1, 4, 0, 3}},
             Case{ChannelSortKey::Name, true, {4, 1, 2, 5, 0, 3}},
             Case{ChannelSortKey::Lockout, true, {1, 2, 4, 5, 0, 3}},
             Case{ChannelSortKey::Shift, false, {2, 5, 1, 4, 0, 3}},
             Case{ChannelSortKey::Offset, false, {2, 5, 4, 1, 0, 3}},
             Case{ChannelSortKey::Tone, false, {2, 5, 4, 1, 0, 3}},
             Case{ChannelSortKey::Step, false, {4, 1, 2, 5, 0, 3}},
         })
        EXPECT_EQ(SortedChannelOrder(channels, c.Key, c.Descending), c.Expected)
            << static_cast<int>(c.Key) << (c.Descending ? " descending" : " ascending");
    EXPECT_TRUE(SortedChannelOrder({}, ChannelSortKey::Name, false).empty());
}

// The tone column of the list, the card and the editor's tone and CTCSS boxes read a record
// the same way; with both flags on, the CTCSS is what the channel uses.
TEST(ToneReadingTest, ListCardAndEditorAgree) {
    struct Case {
        const char *What;
        std::string Rx;
        std::string Tone; // the list's and the card's tone column
        bool ToneTicked, CtcssTicked;
    };
    // Tone number 30 (179.9) and CTCSS number 09 (88.5) differ on purpose, so the text in the
    // column shows which of the two was read.
    const Case cases[] = {
        {"neither", "00145500000,6,0,0,0,0,,30,,09,000000000,0,0", "", false, false},
        {"tone only", "00145500000,6,0,0,1,0,,30,,09,000000000,0,0", "T 179.9", true, false},
        {"CTCSS only", "00145500000,6,0,0,0,1,,30,,09,000000000,0,0", "CT 88.5", false, true},
        {"both on: CTCSS", "00145500000,6,0,0,1,1,,30,,09,000000000,0,0", "CT 88.5", false, true},
        {"both on, split", "00145500000,6,0,0,1,1,,30,,01,,0,0", "CT 67.0", false, true},
        {"a flag other than 1 is off", "00145500000,6,0,0,2,1,,30,,09,000000000,0,0", "CT 88.5",
         false, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SummarizeChannel(c.Rx, "00146000000,6,", '.').Tone, c.Tone) << c.What;

        RadioImage image;
        image.ResetToDefaults();
        // The name comes before the transmit record here, the reverse of the order in
        // ChannelRecords. Both are strings, so swapping them would still compile.
        image.Channels.AssignIfChanged(5, c.Rx, "X", "00146000000,6,");
        const ChannelCard card = BuildChannelCard(image, "", "d");
        // This has to stop the test on failure, because Rows[0] is read next and would be out of
        // range in an empty list.
        ASSERT_EQ(card.Rows.size(), 1u) << c.What;
        EXPECT_EQ(card.Rows[0].Tone, c.Tone) << c.What;

        EditorControls editor;
        editor.ShowRecord(c.Rx, "00146000000,6,");
        EXPECT_EQ(editor.ToneCheckBox, c.ToneTicked) << c.What;
        EXPECT_EQ(editor.CTSSCheckBox, c.CtcssTicked) << c.What;
    }

    // Sorting by the tone column reads it so too: a channel with both flags on sorts among the
    // CTCSS channels, after one on CTCSS 67.0.
    const std::vector<ChannelRecords> channels = {
        {"00145500000,6,0,0,1,1,,30,,09,000000000,0,0", "", "BOTH"},
        {"00145500000,6,0,0,0,1,,30,,01,000000000,0,0", "", "CT67"},
        {"00145500000,6,0,0,1,0,,39,,01,000000000,0,0", "", "T250"},
    };
    // BOTH counts as CT 88.5 and so follows CT67. Read by its plain tone it would land ahead of
    // CT67, because plain tones sort first.
    EXPECT_EQ(SortedChannelOrder(channels, ChannelSortKey::Tone, false),
              (std::vector<int>{2, 1, 0}));
}

TEST(AprsSymbolsTest, NamesTheSymbolsOfBothTables) {
    struct Case {
        char Table, Symbol;
        std::string Meaning;
    };
    // '!' and '~' are the first and last printable characters after the space, so they test both
    // ends of a table; the space and 0x7f lie just outside. Those two, a symbol without a meaning
    // ('"') and an unknown table ('X') all give an empty text.
    for (const Case &c :
         {Case{'/', '>', "Car"}, Case{'/', '-', "House"}, Case{'/', '!', "Police, sheriff"},
          Case{'/', '_', "Weather station"}, Case{'/', '~', "TNC stream switch"},
          Case{'\\', 'k', "SUV"}, Case{'\\', '>', "Car (overlay)"}, Case{'\\', '!', "Emergency"},
          Case{'/', '"', ""}, Case{'/', ' ', ""}, Case{'/', '\x7f', ""}, Case{'X', '>', ""}})
        EXPECT_EQ(AprsSymbolMeaning(c.Table, c.Symbol), c.Meaning) << c.Table << c.Symbol;
}

} // namespace
