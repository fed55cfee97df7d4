#pragma once

#include "RadioLink.h"
#include "TransferPorts.h"

#include "Errors.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace quarn {

class SerialTrace;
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

// A failure text: the radio answered "?" to a command after the identity check, so it did
// not take the command (a write) or has nothing it will give (a read); or it answered "N" to a
// section's write, which it then did not take either. Carries the command and the answer.
class RadioRefusal : public FailureText {
public:
    explicit RadioRefusal(const std::string &command, std::string reply = "?");
    // The command as sent, without its CR.
    const std::string &Command() const { return command_; }
    // What the radio answered: "?" or "N".
    const std::string &Reply() const { return reply_; }
    // The command short enough for a status-bar message: a long one is cut after its
    // addressing arguments, so a record's values do not fill the line.
    std::string ShortCommand() const;

private:
    std::string command_;
    std::string reply_;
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
    // A line typed in the packet terminal (ETX for Ctrl+C). While a transfer runs it is not
    // sent, because its bytes would break into the pending command's reply: the terminal view
    // says so, and Ctrl+C cancels the transfer as the Cancel button does. Otherwise it is sent
    // by SendCommand.
    void SendTerminalLine(const std::string &line);
    std::string QueryCommand(const std::string &command, int start, int length,
                             const std::string &def) override;
    void ExecuteCommand(const std::string &command) override;
    void StepProgress() override;

    // Holds the port's packet end at CR while it lives, as each reply wait does for itself: a
    // transfer holds it from its first command to its last, so that the port does not switch
    // its way of reading between two commands. Scopes nest.
    class ReplyLines {
    public:
        explicit ReplyLines(CommandExchange &exchange);
        ~ReplyLines();
        ReplyLines(const ReplyLines &) = delete;
        ReplyLines &operator=(const ReplyLines &) = delete;

    private:
        CommandExchange &exchange_;
    };

    // Handler of the serial component's packets, on the user-interface thread.
    void ComThread1PacketReceived(const std::string &buffer);
    // Tick of the reply timer.
    void Timer1Timer();

    const std::string &LastReply() const { return lastReply_; }
    // Why the port cannot carry commands; empty while it is open.
    std::string PortProblem() const { return port_.PortOk() ? std::string() : port_.PortError(); }
    bool ReplyTimedOut() const { return replyTimedOut_; }
    const std::string &ReplyBuffer() const { return replyBuffer_; }
    // The last command sent through QueryCommand or ExecuteCommand, without its CR.
    const std::string &PendingCommand() const { return pending_; }
    // True when the radio sent anything during a transfer since the last command went out:
    // a wait that timed out although it did is a garbled reply, not a radio that is gone.
    bool HeardSinceCommand() const { return heardSinceCommand_; }

    // True while a download or upload runs; routes packets to the reply slot.
    bool TransferInProgress = false;
    // Set by the transfers once the radio has named itself. From then on a line counts as the
    // reply only when it is "N", "?" or starts with the pending command's mnemonic; other lines
    // go to the terminal view and the wait goes on. A "?" then ends the command as a refusal.
    // Before it (the identity check) any line is the reply, as a radio in packet mode answers
    // "ID" with other text.
    bool CheckReplies = false;
    // When set, every command sent and every packet received is recorded there. Set by the
    // owner, who keeps the trace.
    SerialTrace *Trace = nullptr;
    // Told every packet that goes to the terminal view because no transfer runs, after it was
    // shown there: what the radio prints on its own (its TNC's monitor lines) is read there.
    // Packets received during a transfer are not told, whichever way they go.
    std::function<void(const std::string &)> ReceivedOutsideTransfer;
    // Set by an upload while its sections write. A write the radio answers with "N" (it has
    // no such value, e.g. a setting of the other model) was not taken: ExecuteCommand then
    // ends it as a refusal. The transfer's own commands around the sections and every query
    // keep taking "N" as an answer.
    bool NoValueFailsWrites = false;

    // True when the line is an acceptable reply to the command under the CheckReplies rules.
    static bool MatchesCommand(const std::string &line, const std::string &command);

    static constexpr int kTerminalSendLines = 200;
    static constexpr int kTerminalReceiveLines = 30;
    static constexpr std::size_t kCutLength = 100;

    // True for a line the radio sends unasked while auto-information is on ("BY 0,1").
    static bool IsAutoInformation(const std::string &line);

    // The command's leading mnemonic (its text up to the first blank or control character).
    static std::string Mnemonic(const std::string &command);

private:
    // Sends a checked command and waits for its reply, with the port's packets ending at the
    // reply's CR for as long as the wait lasts.
    void SendAndWait(const std::string &command);
    void SendChecked(const std::string &command);
    void WaitForReply(const std::string &command);
    void TrimTerminal(int lines);
    void ShowReceived(const std::string &packet);
    void TakeLine(std::string line);

    PortWriter &port_;
    EventPump &pump_;
    ReplyTimer &timer_;
    TerminalView &terminal_;
    StatusLine &status_;
    TransferProgress &progress_;

    std::string lastReply_;
    bool replyTimedOut_ = false;
    std::string replyBuffer_;
    std::string pending_; // the command waiting for its reply, without its CR
    bool heardSinceCommand_ = false;
    int replyWaits_ = 0; // nested waits that hold the packet end at CR
};

} // namespace quarn
