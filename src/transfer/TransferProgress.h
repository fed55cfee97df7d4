#pragma once

#include "TransferPorts.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace quarn {

// The progress window's state during a download or upload: caption, bar maximum and
// position, the Cancel flag, shown or hidden. Mirrors it into the window through ProgressView,
// but draws the steps at most four times a second (every step of a fast transfer would spend
// more on painting than on the line) and always the last one. Owned by the main window and
// reused by every transfer.
class TransferProgress {
public:
    using Clock = std::chrono::steady_clock;
    // The shortest time between two drawn steps.
    static constexpr std::chrono::milliseconds kDrawInterval{250};

    explicit TransferProgress(ProgressView &view) : view_(view) {}

    // Sets caption and maximum, position 0, clears Cancelled and shows the window (not modal).
    void Prepare(const std::string &caption, int maximum);
    // One step done; raises the failure text "Cancel" once the Cancel button was pressed.
    // It handles no events itself: a click is seen here only after a reply wait ran it.
    void StepProgress();
    // The section the next steps belong to; shown with the next drawn step (at once while no
    // step is done yet).
    void SetSection(const std::string &section);
    // The Cancel button (and Escape).
    void BitBtn1Click();
    void Hide();

    int Position() const { return position_; }
    int Maximum() const { return maximum_; }
    const std::string &Caption() const { return caption_; }
    bool Cancelled() const { return cancelled_; }
    bool Visible() const { return visible_; }
    // The time the rest is likely to take at the pace measured so far: the time per step since
    // the first step ended, so that what came before it (the radio's check, a slow first
    // answer) does not count for every step; none before two steps are done or after the last.
    std::optional<std::chrono::milliseconds> TimeLeft() const;

    // Hears every section (and an upload's phase) as the transfer names it, drawn or not.
    std::function<void(const std::string &section)> OnSection;

    // The clock the pace and the drawing are measured on; tests put their own in.
    std::function<Clock::time_point()> Now = [] { return Clock::now(); };

private:
    void Draw(Clock::time_point now);

    ProgressView &view_;
    std::string caption_;
    std::string section_;
    int maximum_ = 0;
    int position_ = 0;
    bool cancelled_ = false;
    bool visible_ = false;
    Clock::time_point firstStep_{};
    Clock::time_point lastStep_{};
    Clock::time_point drawn_{};
};

} // namespace quarn
