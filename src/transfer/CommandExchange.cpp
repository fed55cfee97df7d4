#include "CommandExchange.h"

#include "Errors.h"
#include "SerialTrace.h"
#include "TransferProgress.h"

#include <algorithm>
#include <utility>

namespace quarn {

namespace {

bool IsControl(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

// A command may hold its own CR only as its very last character.
bool HoldsControlCharacter(const std::string &command) {
    std::size_t body = command.size();
    if (body > 0 && command[body - 1] == '\r')
        --body;
    for (std::size_t i = 0; i < body; ++i)
        if (IsControl(command[i]))
            return true;
    return false;
}

std::string WithoutCr(const std::string &command) {
    if (!command.empty() && command.back() == '\r')
        return command.substr(0, command.size() - 1);
    return command;
}

} // namespace

RadioRefusal::RadioRefusal(const std::string &command, std::string reply)
    : FailureText("Refused"), command_(WithoutCr(command)), reply_(std::move(reply)) {}

std::string RadioRefusal::ShortCommand() const {
    constexpr std::size_t kShown = 20;
    if (command_.size() <= kShown)
        return command_;
    std::size_t cut = command_.rfind(',', kShown);
    if (cut == std::string::npos)
        cut = std::min(command_.find(' '), kShown);
    return command_.substr(0, cut) + (cut < command_.size() ? command_[cut] : ' ') + "...";
}

CommandRefused::CommandRefused(const std::string &mnemonic)
    : std::runtime_error("Command \"" + mnemonic +
                         "\" not sent: its text holds a control character."),
      mnemonic_(mnemonic) {}

CommandExchange::CommandExchange(PortWriter &port, EventPump &pump, ReplyTimer &timer,
                                 TerminalView &terminal, StatusLine &status,
                                 TransferProgress &progress)
    : port_(port), pump_(pump), timer_(timer), terminal_(terminal), status_(status),
      progress_(progress) {}

std::string CommandExchange::Mnemonic(const std::string &command) {
    std::size_t end = 0;
    while (end < command.size() && command[end] != ' ' && !IsControl(command[end]))
        ++end;
    return command.substr(0, end);
}

void CommandExchange::SendCommand(const std::string &command) {
    lastReply_.clear();
    // Bytes of a line that never ended belong to no command that can still be answered.
    replyBuffer_.clear();
    timer_.Stop();
    replyTimedOut_ = false;
    heardSinceCommand_ = false;
    if (Trace)
        Trace->Sent(command);
    port_.Write(command);
    if (Trace && !port_.PortOk())
        Trace->Note("not sent: " + port_.PortError());
    TrimTerminal(kTerminalSendLines);
    terminal_.AppendSent(command + "\n");
    timer_.Start();
    if (!port_.PortOk())
        status_.SetText(port_.PortError());
}

void CommandExchange::SendChecked(const std::string &command) {
    // A value from the user or a file must not smuggle a second command onto the line.
    if (HoldsControlCharacter(command))
        throw CommandRefused(Mnemonic(command));
    pending_ = WithoutCr(command);
    SendCommand(command);
}

bool CommandExchange::MatchesCommand(const std::string &line, const std::string &command) {
    if (line == "N" || line == "?")
        return true;
    const std::string mnemonic = Mnemonic(command);
    if (mnemonic.empty() || line.compare(0, mnemonic.size(), mnemonic) != 0)
        return false;
    // "DM" must not take the reply to "DMN": the mnemonic ends the word.
    return line.size() == mnemonic.size() || line[mnemonic.size()] == ' ' ||
           line[mnemonic.size()] == ',';
}

bool CommandExchange::IsAutoInformation(const std::string &line) {
    // The mnemonics of the lines the radio sends on its own (busy, band, frequency, memory
    // channel, S-meter, transmit and receive), each followed by its arguments or nothing.
    static constexpr const char *kUnasked[] = {"BY",  "BUF", "BC", "FQ", "MC",
                                               "VMC", "SM",  "TX", "RX"};
    const std::string mnemonic = Mnemonic(line);
    if (mnemonic.size() != line.size() && line[mnemonic.size()] != ' ')
        return false;
    for (const char *unasked : kUnasked)
        if (mnemonic == unasked)
            return true;
    return false;
}

void CommandExchange::WaitForReply(const std::string &command) {
    while (lastReply_.empty() && !replyTimedOut_)
        pump_.WaitForNextEvent();
    // Looked at after the wait, so a timeout wins over a reply handled in the same pass.
    if (replyTimedOut_)
        throw FailureText("Timeout");
    if (CheckReplies && lastReply_ == "?")
        throw RadioRefusal(command);
}

void CommandExchange::SendTerminalLine(const std::string &line) {
    if (!TransferInProgress) {
        SendCommand(line);
        return;
    }
    TrimTerminal(kTerminalSendLines);
    if (line == "\x03") {
        terminal_.Append("Ctrl+C: cancelling the transfer.\n");
        progress_.BitBtn1Click();
        return;
    }
    terminal_.Append("Not sent while a transfer runs: " + WithoutCr(line) + "\n");
}

CommandExchange::ReplyLines::ReplyLines(CommandExchange &exchange) : exchange_(exchange) {
    if (exchange_.replyWaits_++ == 0)
        exchange_.port_.SetPacketEnd('\r');
}

CommandExchange::ReplyLines::~ReplyLines() {
    if (--exchange_.replyWaits_ == 0)
        exchange_.port_.SetPacketEnd(-1);
}

void CommandExchange::SendAndWait(const std::string &command) {
    // A reply is one CR-ended line: while it is awaited, the port hands it over as soon as its
    // CR is in instead of waiting for the line to fall silent. Outside a wait (the terminal)
    // packets keep the port's own rule.
    const ReplyLines endAtCr(*this);
    SendChecked(command);
    WaitForReply(command);
}

std::string CommandExchange::QueryCommand(const std::string &command, int start, int length,
                                          const std::string &def) {
    SendAndWait(command);
    if (lastReply_ == "N")
        return def;
    if (length <= 0)
        return {};
    std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start - 1);
    if (from >= lastReply_.size())
        return {};
    return lastReply_.substr(from, static_cast<std::size_t>(length));
}

void CommandExchange::ExecuteCommand(const std::string &command) {
    SendAndWait(command);
    if (CheckReplies && NoValueFailsWrites && lastReply_ == "N")
        throw RadioRefusal(command, "N");
}

void CommandExchange::StepProgress() {
    progress_.StepProgress();
}

void CommandExchange::ComThread1PacketReceived(const std::string &buffer) {
    if (Trace && !buffer.empty())
        Trace->Received(buffer);
    if (!TransferInProgress) {
        ShowReceived(buffer);
        if (ReceivedOutsideTransfer)
            ReceivedOutsideTransfer(buffer);
        return;
    }
    if (!buffer.empty())
        heardSinceCommand_ = true;
    replyBuffer_ += buffer;
    for (std::size_t p = replyBuffer_.find('\r'); p != std::string::npos;
         p = replyBuffer_.find('\r')) {
        std::string line = replyBuffer_.substr(0, p);
        replyBuffer_ = replyBuffer_.substr(p + 1, kCutLength);
        TakeLine(std::move(line));
    }
}

void CommandExchange::TakeLine(std::string line) {
    if (!CheckReplies) {
        // The last complete line is the reply. An empty line, or a line the radio sends unasked
        // while its auto-information is still on, is not an answer: it ends no wait and
        // replaces no reply.
        if (line.empty())
            return;
        if (IsAutoInformation(line)) {
            ShowReceived(line + "\r");
            return;
        }
        lastReply_ = std::move(line);
        return;
    }
    if (line.empty())
        return; // a stray CR from line noise
    if (lastReply_.empty() && MatchesCommand(line, pending_)) {
        lastReply_ = std::move(line);
        return;
    }
    // Not the pending command's reply (an auto-information line, a late or doubled line): the
    // user sees it, and the wait goes on.
    ShowReceived(line + "\r");
}

void CommandExchange::ShowReceived(const std::string &packet) {
    std::string rest = packet;
    std::string done;
    for (;;) {
        std::size_t p = rest.find('\r');
        if (p == std::string::npos || p >= kCutLength)
            break;
        done.append(rest, 0, p + 1);
        if (p + 1 >= rest.size() || rest[p + 1] != '\n')
            done += '\n';
        rest = rest.substr(p + 1, kCutLength);
    }
    TrimTerminal(kTerminalReceiveLines);
    terminal_.Append(done + rest);
}

void CommandExchange::Timer1Timer() {
    replyTimedOut_ = true;
    timer_.Stop();
}

void CommandExchange::TrimTerminal(int lines) {
    while (terminal_.LineCount() > lines)
        terminal_.DeleteFirstLine();
}

} // namespace quarn
