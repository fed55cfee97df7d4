/*
 * Checks the sentences shown to the user after a typed frequency or name was changed or
 * questioned. The functions under test take plain values and return text, and an empty string
 * means there is nothing to say. Band moves and off-step values run from tables through
 * parameterised tests, and plain tests cover the rest. Texts are compared whole, so a change of
 * wording, number format or decimal separator has to be made here too.
 */
#include "EntryHints.h"

#include <gtest/gtest.h>

namespace quarn::test {
namespace {

struct BandCase {
    // Becomes the end of the generated test name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char *name;
    bool transmit;
    // The field's text as typed and as it stands after the band rule; when both are equal, no hint
    // is due.
    std::string typed, now;
    // In hertz. Only the transmit cases give one, because it picks the band the hint names:
    // 145125000 leads to 118.000 to 173.999 MHz. Receive cases pass 0.
    Hertz rx;
    std::string expected;
};

class BandMoveHintTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandMoveHintTest, SaysWhatTheBandRuleDid) {
    const BandCase &c = GetParam();
    // No step is passed here, so the expected sentences end without the clause about the nearest
    // frequency on a step.
    EXPECT_EQ(EntryHints::BandMove(c.transmit, c.typed, c.now, c.rx, '.'), c.expected);
}

// An emptied field is not an empty string: it keeps its separator between three and five blanks,
// as RxEmptied shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, BandMoveHintTest,
    ::testing::Values(
        BandCase{"TxIntoReceiveBand", true, "442.20000", "173.99900", 145125000,
                 "Transmit frequency 442.20000 MHz is outside the band of the receive frequency "
                 "(118.000 to 173.999 MHz), where the radio transmits only; it became 173.99900 "
                 "MHz."},
        BandCase{"TxUhf", true, "145.00000", "400.00000", 438000000,
                 "Transmit frequency 145.00000 MHz is outside the band of the receive frequency "
                 "(400.000 to 479.999 MHz), where the radio transmits only; it became 400.00000 "
                 "MHz."},
        BandCase{"RxAboveBand", false, "200.00000", "173.99900", 0,
                 "Receive frequency 200.00000 MHz is outside the radio's bands (118.000 to "
                 "173.999 and 400.000 to 479.999 MHz); it became 173.99900 MHz."},
        BandCase{"RxEmptied", false, "050.00000", "   .     ", 0,
                 "Receive frequency 050.00000 MHz is below 100 MHz, where the radio has no band; "
                 "the field was emptied."},
        BandCase{"Unchanged", true, "145.60000", "145.60000", 145000000, ""},
        BandCase{"NothingTyped", false, "", "", 0, ""}),
    [](const auto &info) { return std::string(info.param.name); });

struct StepCase {
    const char *name;
    std::string text;
    // An index into the list of steps, not a width: 1 stands for 6.25 kHz, 3 for 12.5 kHz, and -1
    // means no step is chosen, which gives no hint.
    int step;
    char separator;
    std::string expected;
};

class OffStepHintTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(OffStepHintTest, NamesTheStepAndKeepsTheValue) {
    const StepCase &c = GetParam();
    // 145.12300 MHz is 11609.84 steps of 12.5 kHz and gets a hint, while 145.12500 MHz is exactly
    // 11610 and gets none. The separator applies to the step's own number too, hence "6,25 kHz".
    EXPECT_EQ(EntryHints::OffStep(c.text, c.step, c.separator), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OffStepHintTest,
    ::testing::Values(
        StepCase{"OffTheStep", "145.12300", 3, '.',
                 "145.12300 MHz is not a multiple of the 12.5 kHz step; the radio may not tune "
                 "to it exactly. The value was kept as typed."},
        StepCase{"CommaLocale", "145,00100", 1, ',',
                 "145,00100 MHz is not a multiple of the 6,25 kHz step; the radio may not tune "
                 "to it exactly. The value was kept as typed."},
        StepCase{"OnTheStep", "145.12500", 3, '.', ""},
        StepCase{"SixPointTwoFive", "438.00625", 1, '.', ""},
        StepCase{"EmptyField", "   .     ", 0, '.', ""},
        StepCase{"NoStepChosen", "145.12300", -1, '.', ""}),
    [](const auto &info) { return std::string(info.param.name); });

// A plain TEST can share this suite name because the table's tests are registered under
// "Cases/BandMoveHintTest".
TEST(BandMoveHintTest, NamesTheStepTheEdgeWasMovedOnto) {
    // 173.99375 MHz is 27839 steps of 6.25 kHz; one step more is 174.000 MHz, already past the
    // band's end at 173.999.
    EXPECT_EQ(EntryHints::BandMove(true, "446.00000", "173.99375", 145125000, '.', 1),
              "Transmit frequency 446.00000 MHz is outside the band of the receive frequency "
              "(118.000 to 173.999 MHz), where the radio transmits only; it became 173.99375 MHz, "
              "the band's nearest frequency on the 6.25 kHz step.");
    // 400.000 MHz is no multiple of 30 kHz, so the lower edge moves up to 13334 steps, which is
    // 400.020 MHz.
    EXPECT_EQ(EntryHints::BandMove(false, "300,00000", "400,02000", 0, ',', 7),
              "Receive frequency 300,00000 MHz is outside the radio's bands (118,000 to 173,999 "
              "and 400,000 to 479,999 MHz); it became 400,02000 MHz, the band's nearest frequency "
              "on the 30 kHz step.");
}

TEST(NameCutHintTest, NamesTheLimit) {
    EXPECT_EQ(EntryHints::NameCut(8),
              "A name has at most 8 characters; what was typed past them was not taken.");
}

// Latin-1 letters are held as they are; what no byte holds is named with its code.
TEST(NotHeldHintTest, NamesWhatNoByteHolds) {
    // The two UTF-8 bytes are one character, U+00E9, which Latin-1 holds in a single byte, so
    // there is nothing to report.
    EXPECT_EQ(EntryHints::NotHeld("Caf\xc3\xa9"), "");
    // The first character occurs twice but is named once. U+202E appears by its code alone,
    // without quotes: it is a direction control and would reorder the text shown after it.
    EXPECT_EQ(EntryHints::NotHeld("\xd0\x96uk \xd0\x96\xe2\x80\xae"),
              "The radio holds one byte per character (Latin-1); what it cannot hold was taken as "
              "\"?\": \"\xd0\x96\" (U+0416), U+202E.");
}

} // namespace
} // namespace quarn::test
