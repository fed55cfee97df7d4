#pragma once

#include "TransferPorts.h"

#include <string>

namespace quarn {

// The progress window's state during a download or upload: caption, bar maximum and
// position, the Cancel flag, shown or hidden. Mirrors every change into the window through
// ProgressView. Owned by the main window and reused by every transfer.
class TransferProgress {
public:
    explicit TransferProgress(ProgressView &view) : view_(view) {}

    // Sets caption and maximum, position 0, clears Cancelled and shows the window (not modal).
    void Prepare(const std::string &caption, int maximum);
    // One step done; raises the failure text "Cancel" once the Cancel button was pressed.
    // It handles no events itself: a click is seen here only after a reply wait ran it.
    void StepProgress();
    // The section the next steps belong to.
    void SetSection(const std::string &section) { view_.SetSection(section); }
    // The Cancel button (and Escape).
    void BitBtn1Click();
    void Hide();

    int Position() const { return position_; }
    int Maximum() const { return maximum_; }
    const std::string &Caption() const { return caption_; }
    bool Cancelled() const { return cancelled_; }
    bool Visible() const { return visible_; }

private:
    ProgressView &view_;
    std::string caption_;
    int maximum_ = 0;
    int position_ = 0;
    bool cancelled_ = false;
    bool visible_ = false;
};

} // namespace quarn
