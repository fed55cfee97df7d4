/*
 * Records status bar messages with their time and shows them in a dialog. The bar's messageChanged
 * signal feeds Add, which keeps a bounded list whether or not a view exists. Open builds the
 * dialog once and fills it from that list; from then on Add updates both.
 */
#include "MessageLog.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTime>
#include <QVBoxLayout>

namespace quarn {

MessageLog::MessageLog(QAction *open, QStatusBar *bar, QWidget *window)
    : QObject(window), owner_(window) {
    setObjectName("MessageLog");
    connect(bar, &QStatusBar::messageChanged, this, &MessageLog::Add);
    connect(open, &QAction::triggered, this, &MessageLog::Open);
}

void MessageLog::Add(const QString &message) {
    // The bar also signals an empty text when its message is cleared.
    if (message.isEmpty())
        return;
    const QString line =
        QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + message;
    lines_ << line;
    const bool dropped = lines_.size() > kKeptLines;
    if (dropped)
        lines_.removeFirst();
    if (!view_)
        return;
    // Appending alone would leave the dropped line on display, so the view is refilled: message
    // 1001 pushes out the first and 1000 remain.
    if (dropped)
        view_->setPlainText(lines_.join(QLatin1Char('\n')));
    else
        view_->appendPlainText(line);
}

void MessageLog::Open() {
    if (!window_) {
        window_ = new QDialog(owner_);
        window_->setObjectName("MessagesWindow");
        window_->setWindowTitle(tr("Messages"));
        window_->setModal(false);
        view_ = new QPlainTextEdit(window_);
        view_->setObjectName("MessagesText");
        view_->setAccessibleName(tr("Messages of this session"));
        view_->setReadOnly(true);
        view_->setMinimumSize(520, 240);
        view_->setPlainText(lines_.join(QLatin1Char('\n')));
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, window_);
        connect(buttons, &QDialogButtonBox::rejected, window_, &QDialog::close);
        auto *layout = new QVBoxLayout(window_);
        layout->addWidget(view_);
        layout->addWidget(buttons);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    // Done at every opening, as the reader may have scrolled up earlier.
    view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
}

} // namespace quarn
