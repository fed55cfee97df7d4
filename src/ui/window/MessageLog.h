#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QAction;
class QDialog;
class QPlainTextEdit;
class QStatusBar;
class QWidget;

namespace quarn {

// Help, "&Messages": every message the status bar showed in this session, each with the time
// it came, in a small window of its own. The bar shows one message at a time, cut to its
// width; here each stays whole. The window is made when first opened. Owned by the main window.
class MessageLog : public QObject {
    Q_OBJECT
public:
    static constexpr int kKeptLines = 1000;

    // Keeps what bar shows from now on; open (the menu item) opens the window over window.
    MessageLog(QAction *open, QStatusBar *bar, QWidget *window);

    // Adds a message as shown at the time of the call; an empty one is none.
    void Add(const QString &message);
    // The kept lines, oldest first: "hh:mm:ss  message".
    const QStringList &Lines() const { return lines_; }
    // Opens the window, showing the newest line; made on the first call.
    void Open();
    QDialog *Window() const { return window_; }

private:
    QWidget *owner_;
    QStringList lines_;
    QPointer<QDialog> window_;
    QPlainTextEdit *view_ = nullptr;
};

} // namespace quarn
