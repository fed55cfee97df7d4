#pragma once

#include "TerminalText.h"
#include "TransferPorts.h"

#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

class QPlainTextEdit;
class QTextCursor;
class QStatusBar;

namespace quarn {

// The Qt side of the command exchange's surroundings: the event pump of its reply waits, the
// reply timer, the terminal view and the status line. The main window owns one of each.

// Sleeps in Qt's event loop until an event arrives, then handles what is pending. Events
// posted from other threads count as arrivals: the serial reader's hand-off of a packet and a
// precise timer's tick (the reply timer's) both end the wait once they have been handled.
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
// radio in the palette's link colour, so they stand apart from the replies. The text is kept
// here and the box is brought up to date only while it can be seen, at most every
// kRedrawMs, so a transfer spends nothing on a box nobody looks at.
class PlainTextTerminalView : public QObject, public TerminalView {
public:
    static constexpr int kRedrawMs = 50;

    PlainTextTerminalView();
    void Attach(QPlainTextEdit *edit);
    int LineCount() const override { return text_.LineCount(); }
    void DeleteFirstLine() override;
    void Append(const std::string &text) override;
    void AppendSent(const std::string &text) override;

    const TerminalText &Text() const { return text_; }
    // Brings the box up to date now.
    void Redraw();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Add(const std::string &text, bool sent);
    void Schedule();
    void Insert(QTextCursor &cursor, const TerminalText::Run &run) const;

    QPlainTextEdit *edit_ = nullptr;
    TerminalText text_;
    // What the box lacks: the runs appended since it was drawn, or all of it after a line
    // was taken away.
    std::vector<TerminalText::Run> appended_;
    // A box attached later is drawn whole, so nothing is gathered before.
    bool rebuild_ = true;
    QTimer redraw_;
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
