#pragma once

#include "TransferPorts.h"

#include <QString>
#include <QTimer>

#include <functional>

class QPlainTextEdit;
class QStatusBar;

namespace quarn {

// The Qt side of the command exchange's surroundings: the event pump of its reply waits, the
// reply timer, the terminal view and the status line. The main window owns one of each.

// Sleeps in Qt's event loop until an event arrives, then handles what is pending.
class QtEventPump : public EventPump {
public:
    void WaitForNextEvent() override;
};

// Timer1: the single-shot 2000 ms reply timer.
class QtReplyTimer : public ReplyTimer {
public:
    static constexpr int kIntervalMs = 2000;

    explicit QtReplyTimer(std::function<void()> onTimeout);
    void Start() override { timer_.start(); }
    void Stop() override { timer_.stop(); }
    QTimer &Timer() { return timer_; }

private:
    QTimer timer_;
};

// PacketRCVEdit as the exchange's terminal view. Bytes are shown as Latin-1; lines sent to the
// radio in the palette's link colour, so they stand apart from the replies.
class PlainTextTerminalView : public TerminalView {
public:
    void Attach(QPlainTextEdit *edit) { edit_ = edit; }
    int LineCount() const override;
    void DeleteFirstLine() override;
    void Append(const std::string &text) override;
    void AppendSent(const std::string &text) override;

private:
    void Insert(const std::string &text, bool sent);

    QPlainTextEdit *edit_ = nullptr;
};

// StatusBar1's one message. The window keeps menu hints from replacing it.
class StatusBarLine : public StatusLine {
public:
    void Attach(QStatusBar *bar) { bar_ = bar; }
    void SetText(const std::string &text) override;
    std::string Text() const override;
    static QString Decode(const std::string &text);

private:
    QStatusBar *bar_ = nullptr;
};

} // namespace quarn
