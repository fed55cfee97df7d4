/*
 * Checks the sentences shown to the user about a transfer: the summary at its end, the progress
 * detail while it runs, and the count of change marks. The summary is chosen by how the transfer
 * ended, its direction, whether it covered everything, and how far it got. A table of cases drives
 * that part; the other two are compared directly.
 */
#include "TransferSummary.h"

#include <gtest/gtest.h>

#include <string>

namespace quarn::test {
namespace {

using End = TransferOutcome::End;
using std::chrono::milliseconds;

struct SummaryCase {
    // Becomes the last part of the test's name, so it must be unique and hold just letters and
    // digits.
    const char *name;
    TransferOutcome outcome;
    // The text the transfer itself left: an error or cancel message that opens the summary, or
    // after a full write a note on what was not sent, which closes it.
    std::string procedureText;
    std::string expected;
};

// Marks left at their default count as zero, which suits reads and full writes, whose sentences do
// not mention them.
TransferOutcome Outcome(End end, bool upload, bool all, int steps, int total, int ms,
                        ChangeMarkCount before = {}, ChangeMarkCount after = {}) {
    TransferOutcome o;
    o.Ending = end;
    o.Upload = upload;
    o.All = all;
    o.Steps = steps;
    o.Total = total;
    o.Took = milliseconds(ms);
    o.MarksBefore = before;
    o.MarksAfter = after;
    return o;
}

class TransferSummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(TransferSummaryTest, SaysWhatHappened) {
    const SummaryCase &c = GetParam();
    EXPECT_EQ(TransferSummary(c.outcome, c.procedureText), c.expected);
}

const std::string kLost = "Lost/failed to achieve connection with radio.";
const std::string kNote = "Not sent (the radio cannot take their values): Position.";

// A write of changes reports the marks that went away: {25, 5} before and {2, 1} after give 23
// entries and 4 settings. Without marks it says so, however many steps ran. Times have one
// decimal, so 29849 ms reads 29.8 s. A failure at step 0 says that nothing was read or written;
// after some steps it tells where it stopped and what keeps its earlier values. A transfer that
// was not started returns its own text unchanged.
INSTANTIATE_TEST_SUITE_P(
    Endings, TransferSummaryTest,
    ::testing::Values(
        SummaryCase{"ReadDone", Outcome(End::Finished, false, true, 282, 282, 29849), "",
                    "Read the radio: 282 steps in 29.8 s."},
        SummaryCase{"WriteChanged",
                    Outcome(End::Finished, true, false, 282, 282, 12000, {25, 5}, {2, 1}), "",
                    "Wrote 23 changed entries and 4 settings to the radio in 12.0 s."},
        SummaryCase{"WriteChangedOneEach",
                    Outcome(End::Finished, true, false, 279, 279, 900, {1, 1}, {0, 0}), "",
                    "Wrote 1 changed entry and 1 setting to the radio in 0.9 s."},
        SummaryCase{"WriteChangedNothingMarked", Outcome(End::Finished, true, false, 282, 282, 900),
                    "",
                    "Nothing was marked as changed, so no entry or setting was written to the "
                    "radio."},
        SummaryCase{"WriteAllWithNote", Outcome(End::Finished, true, true, 282, 282, 31000), kNote,
                    "Wrote the radio, all but what is named here: 282 steps in 31.0 s. " + kNote},
        SummaryCase{"WriteAllWithoutNote", Outcome(End::Finished, true, true, 282, 282, 31000), "",
                    "Wrote every entry and setting to the radio: 282 steps in 31.0 s."},
        SummaryCase{"ReadCancelled", Outcome(End::Cancelled, false, true, 120, 282, 5000),
                    "Cancelled by user.",
                    "Cancelled by user. Read cancelled after 120 of 282 steps; the entries not "
                    "yet read keep their earlier values."},
        SummaryCase{"WriteChangedCancelled", Outcome(End::Cancelled, true, false, 40, 282, 5000),
                    "Cancelled by user.",
                    "Cancelled by user. Write cancelled after 40 of 282 steps; what was not yet "
                    "written keeps its change mark."},
        SummaryCase{"WriteAllFailed", Outcome(End::Failed, true, true, 7, 282, 5000),
                    "Write error. The radio refused \"MW 0,0,005,...\".",
                    "Write error. The radio refused \"MW 0,0,005,...\". The write stopped after "
                    "7 of 282 steps; the radio keeps its earlier values for what was not yet "
                    "written."},
        SummaryCase{"NoRadioRead", Outcome(End::Failed, false, true, 0, 282, 2000), kLost,
                    kLost + " Nothing was read."},
        SummaryCase{"NoRadioWrite", Outcome(End::Failed, true, false, 0, 282, 2000), kLost,
                    kLost + " Nothing was written to the radio."},
        SummaryCase{"ModeErrorAfterSteps", Outcome(End::Failed, false, true, 3, 279, 2000),
                    "Mode error.",
                    "Mode error. The read stopped after 3 of 279 steps; the entries not yet read "
                    "keep their earlier values."},
        SummaryCase{"RefusedBeforeStart", Outcome(End::NotStarted, true, true, 0, 0, 0),
                    "Nothing was written to the radio.", "Nothing was written to the radio."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ProgressDetailTest, SectionStepAndTimeLeftAtThePaceSoFar) {
    // At step 0 there is no pace to reckon with, so no time left is given.
    EXPECT_EQ(ProgressDetail("memory channels", 0, 282, milliseconds(0)),
              "Memory channels: step 0 of 282");
    // 12 steps in 1200 ms are 100 ms a step; the 270 steps left take 27 s.
    EXPECT_EQ(ProgressDetail("memory channels", 12, 282, milliseconds(1200)),
              "Memory channels: step 12 of 282, about 0:27 left");
    // Half of the steps took 75 s, so the other half is put at 1:15.
    EXPECT_EQ(ProgressDetail("APRS settings", 141, 282, milliseconds(75000)),
              "APRS settings: step 141 of 282, about 1:15 left");
    // Without a section name the sentence starts at the step, and at the last step the time left
    // is dropped.
    EXPECT_EQ(ProgressDetail("", 282, 282, milliseconds(30000)), "Step 282 of 282");
}

TEST(ChangeMarkCountTextTest, CountsInWords) {
    // Two zeros have a text of their own, while a single zero is counted and takes the plural, as
    // in "0 settings".
    EXPECT_EQ((ChangeMarkCount{0, 0}.Text()), "No changes marked");
    EXPECT_EQ((ChangeMarkCount{1, 0}.Text()), "1 entry and 0 settings marked");
    EXPECT_EQ((ChangeMarkCount{23, 4}.Text()), "23 entries and 4 settings marked");
}

} // namespace
} // namespace quarn::test
