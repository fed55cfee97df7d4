#pragma once

#include "TransferPorts.h"

#include <QDialog>

#include <functional>

class QProgressBar;
class QPushButton;

namespace quarn {

// The progress window of downloads and uploads: caption, bar and a Cancel button that Escape
// also triggers. Not modal, so the main window stays live. Created once by the main window and
// reused; the transfer's progress state drives it through ProgressView.
class TProgressDialog : public QDialog, public ProgressView {
    Q_OBJECT
public:
    explicit TProgressDialog(QWidget *parent = nullptr);

    // BitBtn1Click: what the Cancel button, Escape and closing the window do.
    std::function<void()> OnCancel;

    void SetCaption(const std::string &caption) override;
    void SetMaximum(int maximum) override;
    void SetPosition(int position) override;
    void ShowWindow() override;
    void HideWindow() override;

    QProgressBar *ProgressBar() const { return bar_; }
    QPushButton *CancelButton() const { return cancel_; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    QProgressBar *bar_;
    QPushButton *cancel_;
};

} // namespace quarn
