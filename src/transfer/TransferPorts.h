#pragma once

#include <string>

namespace quarn {

// The small interfaces through which the command exchange and the transfer procedures reach
// the world around them. The window supplies Qt implementations; tests and tools supply
// headless ones.

// The serial port, as the exchange uses it.
class PortWriter {
public:
    virtual ~PortWriter() = default;
    // Sends the bytes; an error object (std::runtime_error) on a write failure.
    virtual void Write(const std::string &bytes) = 0;
    virtual bool PortOk() const = 0;
    virtual std::string PortError() const = 0;
    // A byte that ends a received packet at once (-1: none, the packet rule alone). The
    // exchange sets the reply's CR while a command waits, so that a reply is handed over at
    // its line end rather than after the port's gap. A port without such a rule ignores it.
    virtual void SetPacketEnd(int /*byte*/) {}
};

// Runs the program's pending events while a command waits for its reply.
class EventPump {
public:
    virtual ~EventPump() = default;
    // Handles pending events; when there are none, sleeps until the next one arrives (a
    // packet, a timer tick, a click). Never returns without having waited or handled something.
    virtual void WaitForNextEvent() = 0;
};

// The one-shot 2000 ms reply timer; its tick calls CommandExchange::Timer1Timer.
class ReplyTimer {
public:
    virtual ~ReplyTimer() = default;
    virtual void Start() = 0; // (re)arms for a full interval from now
    virtual void Stop() = 0;
};

// The packet terminal's receive view.
class TerminalView {
public:
    virtual ~TerminalView() = default;
    virtual int LineCount() const = 0;
    virtual void DeleteFirstLine() = 0;
    // Appends text (it may hold CR and LF) and puts the caret at the end.
    virtual void Append(const std::string &text) = 0;
    // Appends a line sent to the radio; a view may show it apart from what was received.
    virtual void AppendSent(const std::string &text) { Append(text); }
};

// The status bar's one-line message.
class StatusLine {
public:
    virtual ~StatusLine() = default;
    virtual void SetText(const std::string &text) = 0;
    virtual std::string Text() const = 0;
};

// The progress window as the transfer sees it.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void SetCaption(const std::string &caption) = 0;
    virtual void SetMaximum(int maximum) = 0;
    virtual void SetPosition(int position) = 0;
    // The line under the caption: section, step and time left ("Memory channels: step 12 of
    // 282, about 0:25 left"), set before each drawn position; shown where the view has room.
    virtual void SetDetail(const std::string & /*detail*/) {}
    virtual void ShowWindow() = 0;
    virtual void HideWindow() = 0;
};

} // namespace quarn
