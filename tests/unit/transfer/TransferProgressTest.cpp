#include "TransferProgress.h"

#include "Errors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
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
    void SetDetail(const std::string &detail) override { Details.push_back(detail); }
    void ShowWindow() override { Calls.push_back("show"); }
    void HideWindow() override { Calls.push_back("hide"); }
    std::vector<std::string> Calls;
    std::vector<std::string> Details;
};

// A clock the test moves by hand.
struct ManualClock {
    TransferProgress::Clock::time_point now{std::chrono::hours(1)};
    void Advance(std::chrono::milliseconds by) { now += by; }
    std::function<TransferProgress::Clock::time_point()> Source() {
        return [this] { return now; };
    }
};

std::vector<std::string> Positions(const RecordingView &view) {
    std::vector<std::string> drawn;
    for (const std::string &call : view.Calls)
        if (call.rfind("pos ", 0) == 0)
            drawn.push_back(call);
    return drawn;
}

TEST(TransferProgressTest, PrepareShowsAFreshBar) {
    RecordingView view;
    TransferProgress progress(view);
    ManualClock clock;
    progress.Now = clock.Source();
    progress.Prepare("Downloading data", 220);
    EXPECT_EQ(view.Calls,
              (std::vector<std::string>{"caption Downloading data", "max 220", "pos 0", "show"}));
    EXPECT_TRUE(progress.Visible());
    EXPECT_EQ(progress.Caption(), "Downloading data");
    EXPECT_EQ(progress.Maximum(), 220);
    EXPECT_EQ(progress.Position(), 0);
    clock.Advance(TransferProgress::kDrawInterval);
    progress.StepProgress();
    clock.Advance(TransferProgress::kDrawInterval);
    progress.StepProgress();
    EXPECT_EQ(progress.Position(), 2);
    EXPECT_EQ(view.Calls.back(), "pos 2");
}

// Steps closer together than the draw interval are counted but not drawn; a step after the
// interval is drawn, and so is the last one however soon it comes.
TEST(TransferProgressTest, DrawsAtMostFourTimesASecondAndAlwaysTheLastStep) {
    RecordingView view;
    TransferProgress progress(view);
    ManualClock clock;
    progress.Now = clock.Source();
    progress.Prepare("Downloading data", 10);
    for (int step = 1; step <= 10; ++step) {
        clock.Advance(std::chrono::milliseconds(100));
        progress.StepProgress();
    }
    EXPECT_EQ(progress.Position(), 10);
    // Drawn at 0 ms, then 300, 600 and 900 ms (each the first step 250 ms after the last
    // drawn one), and the last step at 1000 ms.
    EXPECT_EQ(Positions(view),
              (std::vector<std::string>{"pos 0", "pos 3", "pos 6", "pos 9", "pos 10"}));
    EXPECT_EQ(view.Details.back(), "Step 10 of 10");
}

// Cancel still takes effect at the next step even when that step is not drawn.
TEST(TransferProgressTest, CancelFailsAnUndrawnStep) {
    RecordingView view;
    TransferProgress progress(view);
    ManualClock clock;
    progress.Now = clock.Source();
    progress.Prepare("Downloading data", 10);
    progress.StepProgress();
    progress.BitBtn1Click();
    EXPECT_THROW(progress.StepProgress(), FailureText);
    EXPECT_EQ(Positions(view), (std::vector<std::string>{"pos 0"}));
}

// The section shows at once while no step is done, later with the next drawn step.
TEST(TransferProgressTest, SectionShowsWithTheNextDrawing) {
    RecordingView view;
    TransferProgress progress(view);
    ManualClock clock;
    progress.Now = clock.Source();
    progress.Prepare("Downloading data", 282);
    progress.SetSection("checking the radio");
    EXPECT_EQ(view.Details.back(), "Checking the radio: step 0 of 282");
    progress.SetSection("memory channels");
    EXPECT_EQ(view.Details.back(), "Memory channels: step 0 of 282");
    clock.Advance(std::chrono::milliseconds(300));
    progress.StepProgress();
    EXPECT_EQ(view.Details.back(), "Memory channels: step 1 of 282");
    progress.SetSection("VFOs");
    EXPECT_EQ(view.Details.back(), "Memory channels: step 1 of 282");
}

// The time left comes from the time per step measured since the first step: a write whose
// check of the radio took 5 s before its first step of 20 does not count 5 s for each step.
TEST(TransferProgressTest, TimeLeftIsTheMeasuredTimePerStep) {
    RecordingView view;
    TransferProgress progress(view);
    ManualClock clock;
    progress.Now = clock.Source();
    progress.Prepare("Uploading data", 20);
    EXPECT_EQ(progress.TimeLeft(), std::nullopt);
    clock.Advance(std::chrono::seconds(5));
    progress.StepProgress();
    EXPECT_EQ(progress.TimeLeft(), std::nullopt) << "one step has no pace yet";
    for (int step = 2; step <= 10; ++step) {
        clock.Advance(std::chrono::milliseconds(500));
        progress.StepProgress();
    }
    // Nine steps in 4.5 s since the first: 0.5 s a step, ten steps to go.
    EXPECT_EQ(progress.TimeLeft(), std::chrono::milliseconds(5000));
    EXPECT_EQ(view.Details.back(), "Step 10 of 20, about 0:05 left");
    for (int step = 11; step <= 20; ++step) {
        clock.Advance(std::chrono::milliseconds(500));
        progress.StepProgress();
    }
    EXPECT_EQ(progress.TimeLeft(), std::nullopt);
    EXPECT_EQ(view.Details.back(), "Step 20 of 20");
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
