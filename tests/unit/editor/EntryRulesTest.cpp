/*
 * Tests small rules of entry that need no window: input masks and their Qt notation, the separator
 * in list texts, the final period of error texts, and the first click into an edit selecting its
 * text. The first three are functions from text to text; the last keeps one flag for each edit,
 * set on entering and used up by a click.
 */
#include "EditEntryTracker.h"
#include "EntryMasks.h"
#include "ErrorDisplay.h"

#include <gtest/gtest.h>

using namespace quarn;

TEST(EntryRulesTest, MasksForTheSeparatorInBothNotations) {
    // The first three masks are in the program's own notation, the other three are the same masks
    // as Qt writes them.
    struct Case {
        char separator;
        std::string rx, offset, latMin;
        std::string qtRx, qtOffset, qtLatMin;
    };
    const Case cases[] = {
        {'.', "000.99999;1; ", "0.##;1; ", "99.999;1; ", "999.00000; ", "9.##; ", "00.000; "},
        {',', "000,99999;1; ", "0,##;1; ", "99,999;1; ", "999,00000; ", "9,##; ", "00,000; "},
    };
    for (const Case &c : cases) {
        EntryMasks m = EntryMasks::ForSeparator(c.separator);
        EXPECT_EQ(m.RxFreqEdit, c.rx);
        EXPECT_EQ(m.OffsetFreqEdit, c.offset);
        EXPECT_EQ(m.LatMinEdit, c.latMin);
        EXPECT_EQ(ToQtInputMask(m.RxFreqEdit), c.qtRx);
        EXPECT_EQ(ToQtInputMask(m.OffsetFreqEdit), c.qtOffset);
        EXPECT_EQ(ToQtInputMask(m.LatMinEdit), c.qtLatMin);
    }
    // Literals that are mask characters for the toolkit are escaped; the default blank is '_'.
    EXPECT_EQ(ToQtInputMask("00a0"), "99n9;_");
    // The escaped 0 stays a literal, the plain 0 becomes Qt's 9, and the blank character comes
    // from the third part of the mask.
    EXPECT_EQ(ToQtInputMask("\\0#0;0;*"), "\\0#9;*");
    EXPECT_EQ(ToQtInputMask("00!00;1; "), "99\\!99; ");
}

TEST(EntryRulesTest, ItemTextsTakeACommaForAnyOtherSeparator) {
    // Only the first point is replaced, so 1.2.3 becomes 1,2.3. An apostrophe as separator gives a
    // comma too.
    const std::tuple<std::string, char, std::string> cases[] = {
        {"67.0 Hz", '.', "67.0 Hz"}, {"67.0 Hz", ',', "67,0 Hz"}, {".5 min", '\'', ",5 min"},
        {"1.2.3", ',', "1,2.3"},     {"Off", ',', "Off"},
    };
    for (const auto &[item, sep, expected] : cases)
        EXPECT_EQ(ItemTextForSeparator(item, sep), expected);
}

TEST(EntryRulesTest, ErrorTextGetsAPeriodAfterCharactersSortingAfterIt) {
    // The last character decides, by its code: the digit 5 sorts after the period and gets one. An
    // empty text stays empty.
    const std::pair<std::string, std::string> cases[] = {
        {"Send Error: 5", "Send Error: 5."},
        {"Is not a valid integer value", "Is not a valid integer value."},
        {"Done.", "Done."},
        {"Odd (x)", "Odd (x)"}, // ')' sorts before '.'
        {"What?", "What?."},    // '?' sorts after '.'
        {"", ""},
    };
    for (const auto &[message, shown] : cases)
        EXPECT_EQ(ErrorDisplayText(message), shown);
}

TEST(EntryRulesTest, FirstClickAfterEnteringSelectsAll) {
    EditEntryTracker t;
    EXPECT_FALSE(t.MouseDown("RxFreqEdit")) << "a click without entering places the caret";
    t.Enter("RxFreqEdit");
    t.Enter("MemoryNameEdit");
    // The click returns the flag and clears it, so the second click only places the caret.
    EXPECT_TRUE(t.MouseDown("RxFreqEdit"));
    EXPECT_FALSE(t.MouseDown("RxFreqEdit"));
    EXPECT_TRUE(t.MouseDown("MemoryNameEdit")) << "each edit keeps its own flag";
    // A combo box is not among the served edits, so entering it sets no flag.
    t.Enter("RxStepComboBox");
    EXPECT_FALSE(t.MouseDown("RxStepComboBox"));
    EXPECT_FALSE(EditEntryTracker::Serves("RxStepComboBox"));
    for (auto name : EditEntryTracker::EditNames)
        EXPECT_TRUE(EditEntryTracker::Serves(name));
}
