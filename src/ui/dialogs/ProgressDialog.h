#pragma once

#include "TransferPorts.h"

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quarn {

// The progress window of downloads and uploads: caption, a line saying the section, the step
// and the time left, the bar and a Cancel button that Escape also triggers. Not modal, so the main
// window stays live. Created once by the main window and reused; the transfer's progress state
// drives it through ProgressView, and decides how often it is drawn.
class TProgressDialog : public QDialog, public ProgressView {
    Q_OBJECT
public:
    explicit TProgressDialog(QWidget *parent = nullptr);

    // BitBtn1Click: what the Cancel button, Escape and closing the window do.
    std::function<void()> OnCancel;

    void SetCaption(const std::string &caption) override;
    void SetMaximum(int maximum) override;
    void SetPosition(int position) override;
    void SetDetail(const std::string &detail) override;
    void ShowWindow() override;
    void HideWindow() override;

    QProgressBar *ProgressBar() const { return bar_; }
    QPushButton *CancelButton() const { return cancel_; }
    // The line that says which section, which step and how long is left.
    QLabel *DetailLabel() const { return detail_; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *detail_;
    QProgressBar *bar_;
    QPushButton *cancel_;
};

} // namespace quarn
