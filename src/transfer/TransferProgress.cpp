/*
 * Counts a transfer's steps and turns them into what the window shows. Prepare must come first,
 * since it zeroes the count that StepProgress raises; Draw then pairs the bar with a detail line
 * built from the section and TimeLeft. The button handler sets a flag and hides the window, and
 * the next StepProgress turns that flag into a throw.
 */
#include "TransferProgress.h"

#include "Errors.h"
#include "TransferSummary.h"

namespace quarn {

void TransferProgress::Prepare(const std::string &caption, int maximum) {
    caption_ = caption;
    section_.clear();
    maximum_ = maximum;
    position_ = 0;
    cancelled_ = false;
    view_.SetCaption(caption_);
    view_.SetMaximum(maximum_);
    Draw(Now());
    visible_ = true;
    view_.ShowWindow();
}

void TransferProgress::StepProgress() {
    ++position_;
    const auto now = Now();
    if (position_ == 1)
        firstStep_ = now;
    lastStep_ = now;
    if (position_ >= maximum_ || now - drawn_ >= kDrawInterval)
        Draw(now);
    if (cancelled_)
        throw FailureText("Cancel");
}

void TransferProgress::SetSection(const std::string &section) {
    section_ = section;
    if (OnSection)
        OnSection(section);
    if (position_ == 0)
        Draw(Now());
}

std::optional<std::chrono::milliseconds> TransferProgress::TimeLeft() const {
    if (position_ < 2 || position_ >= maximum_)
        return std::nullopt;
    const auto timed = std::chrono::duration_cast<std::chrono::milliseconds>(lastStep_ - firstStep_);
    // Twelve steps done of 282 span 11 intervals; if those took 1100 ms, the 270 steps left give
    // 1100 * 270 / 11 = 27000 ms.
    return timed * (maximum_ - position_) / (position_ - 1);
}

void TransferProgress::Draw(Clock::time_point now) {
    drawn_ = now;
    // The line first, so whoever watches the bar sees both at the same step.
    view_.SetDetail(ProgressDetail(section_, position_, maximum_, TimeLeft()));
    view_.SetPosition(position_);
}

void TransferProgress::BitBtn1Click() {
    cancelled_ = true;
    Hide();
}

void TransferProgress::Hide() {
    visible_ = false;
    view_.HideWindow();
}

} // namespace quarn
