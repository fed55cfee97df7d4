#include "TraceReplay.h"

#include "SerialTrace.h"

namespace quarn::radiosim {

bool TraceReplay::Load(std::string_view traceText, std::string &error) {
    SerialTrace::Contents contents;
    if (!SerialTrace::Parse(traceText, contents, error))
        return false;
    std::map<std::string, Replies, std::less<>> replies;
    std::size_t lines = 0;
    // The bytes sent are cut into lines as the pty server cuts them (CR ends a line, LF is
    // ignored, ETX drops what was typed), so that a command is found by the line the server
    // hands over. What the radio sent before the next line was complete is this line's reply.
    std::string typed;
    Replies *current = nullptr;
    std::string received;
    auto lineEnded = [&] {
        if (current)
            current->recorded.push_back(received);
        received.clear();
        // A bare CR is not answered by the server: what follows it belongs to nothing.
        current = typed.empty() ? nullptr : &replies[typed];
        lines += typed.empty() ? 0 : 1;
        typed.clear();
    };
    for (const SerialTrace::Event &event : contents.Events) {
        switch (event.Dir) {
        case SerialTrace::Direction::Received:
            if (current)
                received += event.Bytes;
            break;
        case SerialTrace::Direction::Sent:
            for (char c : event.Bytes) {
                if (c == '\r')
                    lineEnded();
                else if (c == '\x03')
                    typed.clear();
                else if (c != '\n')
                    typed += c;
            }
            break;
        case SerialTrace::Direction::Note:
            break;
        }
    }
    if (current)
        current->recorded.push_back(received);
    replies_ = std::move(replies);
    lines_ = lines;
    return true;
}

std::string TraceReplay::Answer(std::string_view line) {
    auto found = replies_.find(line);
    if (found == replies_.end())
        return kUnknown;
    Replies &replies = found->second;
    const std::string &reply = replies.recorded[replies.next];
    replies.next = (replies.next + 1) % replies.recorded.size();
    return reply;
}

} // namespace quarn::radiosim
