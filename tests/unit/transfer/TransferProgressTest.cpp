/*
 * Checks the transfer progress against a view that logs its calls. Prepare resets the bar and
 * shows it, each step moves it, and the cancel button hides it. Cancelling does not interrupt the
 * transfer by itself: the next step throws, which is how the transfer's own code learns of it.
 */
#include "TransferProgress.h"

#include "Errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn {
namespace {

// Records what the window was told, in order.
class RecordingView : public ProgressView {
public:
    void SetCaption(const std::string &caption) override { Calls.push_back("caption " + caption); }
    void SetMaximum(int maximum) override { Calls.push_back("max " + std::to_string(maximum)); }
    void SetPosition(int position) override { Calls.push_back("pos " + std::to_string(position)); }
    void ShowWindow() override { Calls.push_back("show"); }
    void HideWindow() override { Calls.push_back("hide"); }
    std::vector<std::string> Calls;
};

TEST(TransferProgressTest, PrepareShowsAFreshBar) {
    RecordingView view;
    TransferProgress progress(view);
    progress.Prepare("Downloading data", 220);
    // The order matters: the window is shown last, so it does not appear with the caption or
    // position of an earlier transfer.
    EXPECT_EQ(view.Calls,
              (std::vector<std::string>{"caption Downloading data", "max 220", "pos 0", "show"}));
    EXPECT_TRUE(progress.Visible());
    EXPECT_EQ(progress.Caption(), "Downloading data");
    EXPECT_EQ(progress.Maximum(), 220);
    EXPECT_EQ(progress.Position(), 0);
    progress.StepProgress();
    progress.StepProgress();
    EXPECT_EQ(progress.Position(), 2);
    EXPECT_EQ(view.Calls.back(), "pos 2");
}

TEST(TransferProgressTest, CancelHidesAndTheNextStepCountsThenFails) {
    RecordingView view;
    TransferProgress progress(view);
    progress.Prepare("Uploading data", 10);
    progress.StepProgress();
    progress.BitBtn1Click();
    EXPECT_TRUE(progress.Cancelled());
    EXPECT_FALSE(progress.Visible());
    EXPECT_EQ(view.Calls.back(), "hide");
    try {
        progress.StepProgress();
        // Reached just when the step did not throw, which would otherwise let the test pass.
        ADD_FAILURE() << "no failure";
    } catch (const FailureText &failure) {
        EXPECT_EQ(failure.Text(), "Cancel");
    }
    // The step is counted before it throws: one step before the click and the failing one make 2.
    EXPECT_EQ(progress.Position(), 2);
}

TEST(TransferProgressTest, NextTransferStartsNotCancelled) {
    RecordingView view;
    TransferProgress progress(view);
    progress.Prepare("Downloading data", 5);
    progress.BitBtn1Click();
    // Prepare has to clear the cancel mark, or the first step of a new transfer would fail at
    // once.
    progress.Prepare("Downloading data", 5);
    EXPECT_FALSE(progress.Cancelled());
    EXPECT_NO_THROW(progress.StepProgress());
}

} // namespace
} // namespace quarn
