#pragma once

#include "RadioLink.h"
#include "TransferPorts.h"

#include <stdexcept>
#include <string>

namespace quarn {

class TransferProgress;

// An error object: a command refused before sending because a control character inside its
// text (a CR above all) would split it into two radio commands.
class CommandRefused : public std::runtime_error {
public:
    explicit CommandRefused(const std::string &mnemonic);
    const std::string &Mnemonic() const { return mnemonic_; }

private:
    std::string mnemonic_;
};

// The request/reply channel to the radio: sends one command line at a time, echoes it into
// the terminal view, waits for the one-line answer in the event loop with the reply timeout,
// and routes every received packet either to the reply slot (during a transfer) or to the
// terminal view. Owned by the main window; runs on the user-interface thread only.
class CommandExchange : public RadioLink {
public:
    CommandExchange(PortWriter &port, EventPump &pump, ReplyTimer &timer, TerminalView &terminal,
                    StatusLine &status, TransferProgress &progress);

    // Sends the text as it is (the caller supplies the final CR) and arms the reply timer.
    // The terminal's typed lines come here directly, unchecked.
    void SendCommand(const std::string &command);
    std::string QueryCommand(const std::string &command, int start, int length,
                             const std::string &def) override;
    void ExecuteCommand(const std::string &command) override;
    void StepProgress() override;

    // Handler of the serial component's packets, on the user-interface thread.
    void ComThread1PacketReceived(const std::string &buffer);
    // Tick of the reply timer.
    void Timer1Timer();

    const std::string &LastReply() const { return lastReply_; }
    bool ReplyTimedOut() const { return replyTimedOut_; }
    const std::string &ReplyBuffer() const { return replyBuffer_; }

    // True while a download or upload runs; routes packets to the reply slot.
    bool TransferInProgress = false;

    static constexpr int kTerminalSendLines = 200;
    static constexpr int kTerminalReceiveLines = 30;
    static constexpr std::size_t kCutLength = 100;

    // The command's leading mnemonic (its text up to the first blank or control character).
    static std::string Mnemonic(const std::string &command);

private:
    void SendChecked(const std::string &command);
    void WaitForReply();
    void TrimTerminal(int lines);

    PortWriter &port_;
    EventPump &pump_;
    ReplyTimer &timer_;
    TerminalView &terminal_;
    StatusLine &status_;
    TransferProgress &progress_;

    std::string lastReply_;
    bool replyTimedOut_ = false;
    std::string replyBuffer_;
};

} // namespace quarn
