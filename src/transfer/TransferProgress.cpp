/*
 * Keeps the progress window's state and passes it to the view. Cancel sets a flag and hides the
 * window; the next StepProgress then throws.
 */
#include "TransferProgress.h"

#include "Errors.h"

namespace quarn {

void TransferProgress::Prepare(const std::string &caption, int maximum) {
    caption_ = caption;
    maximum_ = maximum;
    position_ = 0;
    // Otherwise a cancelled transfer would stop the next one at its first step.
    cancelled_ = false;
    view_.SetCaption(caption_);
    view_.SetMaximum(maximum_);
    view_.SetPosition(position_);
    visible_ = true;
    view_.ShowWindow();
}

void TransferProgress::StepProgress() {
    ++position_;
    view_.SetPosition(position_);
    if (cancelled_)
        throw FailureText("Cancel");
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
