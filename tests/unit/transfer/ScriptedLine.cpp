/*
 * Runs a command exchange without a port or a real clock. A write records the command and queues
 * its reply as packets; each wait of the exchange then runs one queued event or, with none queued,
 * lets the armed timer run out. Nothing here starts a thread, so a test sees its events in a fixed
 * order.
 */
#include "ScriptedLine.h"

#include <stdexcept>

namespace quarn::test {

void FakePump::WaitForNextEvent() {
    ++Waits;
    if (!Events.empty()) {
        // Taken off the queue before it runs, so the event may itself queue more.
        auto event = std::move(Events.front());
        Events.pop_front();
        event();
        return;
    }
    if (Timer && Timer->Armed) {
        // Disarmed before the tick, so that a tick which starts the timer again leaves it armed.
        Timer->Armed = false;
        TimerTick();
        return;
    }
    throw std::logic_error("wait with no event and no timer armed would never end");
}

void ScriptedRadio::Deliver(const std::string &packet) {
    Pump->Events.push_back([this, packet] { Exchange->ComThread1PacketReceived(packet); });
}

void ScriptedRadio::Write(const std::string &bytes) {
    if (closed_) {
        portOk_ = false;
        portError_ = "Com not initialized.";
        return;
    }
    std::string command = bytes;
    if (!command.empty() && command.back() == '\r')
        command.pop_back();
    if (!FailOn.empty() && command == FailOn) {
        Failure();
        return;
    }
    Sent.push_back(command);
    PacketEndAtWrite.push_back(PacketEnd);
    if (OnCommand)
        OnCommand(command);
    if (Silent && Silent(command))
        return;
    std::string reply;
    if (auto found = Replies.find(command); found != Replies.end())
        reply = found->second;
    else if (Answer)
        reply = Answer(command);
    else
        reply = "N";
    reply += '\r';
    const std::size_t piece = PacketLength == 0 ? reply.size() : PacketLength;
    for (std::size_t at = 0; at < reply.size(); at += piece)
        Deliver(reply.substr(at, piece));
}

ScriptedLine::ScriptedLine() {
    Pump.Timer = &Timer;
    Pump.TimerTick = [this] { Exchange.Timer1Timer(); };
    Radio.Pump = &Pump;
    Radio.Exchange = &Exchange;
}

} // namespace quarn::test
