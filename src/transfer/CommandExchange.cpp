#include "CommandExchange.h"

#include "Errors.h"
#include "TransferProgress.h"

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

} // namespace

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
    timer_.Stop();
    replyTimedOut_ = false;
    port_.Write(command);
    TrimTerminal(kTerminalSendLines);
    terminal_.Append(command + "\n");
    timer_.Start();
    if (!port_.PortOk())
        status_.SetText(port_.PortError());
}

void CommandExchange::SendChecked(const std::string &command) {
    // A value from the user or a file must not smuggle a second command onto the line.
    if (HoldsControlCharacter(command))
        throw CommandRefused(Mnemonic(command));
    SendCommand(command);
}

void CommandExchange::WaitForReply() {
    while (lastReply_.empty() && !replyTimedOut_)
        pump_.WaitForNextEvent();
    // Looked at after the wait, so a timeout wins over a reply handled in the same pass.
    if (replyTimedOut_)
        throw FailureText("Timeout");
}

std::string CommandExchange::QueryCommand(const std::string &command, int start, int length,
                                          const std::string &def) {
    SendChecked(command);
    WaitForReply();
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
    SendChecked(command);
    WaitForReply();
}

void CommandExchange::StepProgress() {
    progress_.StepProgress();
}

void CommandExchange::ComThread1PacketReceived(const std::string &buffer) {
    if (TransferInProgress) {
        replyBuffer_ += buffer;
        for (std::size_t p = replyBuffer_.find('\r'); p != std::string::npos;
             p = replyBuffer_.find('\r')) {
            lastReply_ = replyBuffer_.substr(0, p);
            replyBuffer_ = replyBuffer_.substr(p + 1, kCutLength);
        }
        return;
    }

    std::string rest = buffer;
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
