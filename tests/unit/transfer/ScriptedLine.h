#pragma once

#include "CommandExchange.h"
#include "HeadlessViews.h"
#include "TransferPorts.h"
#include "TransferProgress.h"

#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarn::test {

// A reply timer that only records; the pump fires it when nothing else is left to happen.
class FakeTimer : public ReplyTimer {
public:
    void Start() override {
        Armed = true;
        ++Starts;
    }
    void Stop() override { Armed = false; }
    bool Armed = false;
    int Starts = 0;
};

// The event queue of a user-interface thread, driven by hand: every event is a function run in
// one pass. With nothing queued, a wait lets the armed reply timer run out; with the timer not
// armed either, the wait would never end, so it fails the test instead of hanging.
class FakePump : public EventPump {
public:
    void WaitForNextEvent() override;
    std::deque<std::function<void()>> Events;
    std::function<void()> TimerTick; // set by the fixture
    FakeTimer *Timer = nullptr;
    int Waits = 0;
};

// The radio at the far end of the line, scripted: every command written is recorded and its
// reply line queued as packets. Unknown commands are answered "N".
class ScriptedRadio : public PortWriter {
public:
    void Write(const std::string &bytes) override;
    bool PortOk() const override { return portOk_; }
    std::string PortError() const override { return portError_; }
    void SetPacketEnd(int byte) override {
        PacketEnd = byte;
        PacketEndChanges.push_back(byte);
    }

    // The port behaves as a component whose reader never started.
    void ClosePort() { closed_ = true; }

    // Commands as written, without their final CR.
    std::vector<std::string> Sent;
    // The packet end the exchange set last (-1: none), and what it was at each write.
    int PacketEnd = -1;
    std::vector<int> PacketEndAtWrite;
    // Every packet end the exchange set, in order.
    std::vector<int> PacketEndChanges;
    // Reply line per command (without CR).
    std::map<std::string, std::string> Replies;
    // Computes the reply to commands Replies does not hold; without it they get "N".
    std::function<std::string(const std::string &command)> Answer;
    // Commands that get no reply at all.
    std::function<bool(const std::string &command)> Silent;
    // Cuts each reply (CR included) into packets of this size; 0 sends it whole.
    std::size_t PacketLength = 0;
    // Runs after a command was written, before its reply is queued.
    std::function<void(const std::string &command)> OnCommand;
    // Raised by Write for this command, instead of sending it.
    std::string FailOn;
    std::function<void()> Failure;

    FakePump *Pump = nullptr;
    CommandExchange *Exchange = nullptr;

    // Queues one packet for the exchange.
    void Deliver(const std::string &packet);

private:
    bool closed_ = false;
    bool portOk_ = true;
    std::string portError_;
};

// The exchange wired to the scripted radio, the fake pump and timer, and headless views.
struct ScriptedLine {
    ScriptedLine();

    FakeTimer Timer;
    FakePump Pump;
    ScriptedRadio Radio;
    MemoryTerminalView Terminal;
    MemoryStatusLine Status;
    HiddenProgressView ProgressWindow;
    TransferProgress Progress{ProgressWindow};
    CommandExchange Exchange{Radio, Pump, Timer, Terminal, Status, Progress};
};

} // namespace quarn::test
