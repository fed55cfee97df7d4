// Fuzzes the serial trace's reader and the virtual radio's replay of it (radiosim --replay).
// Properties: the escape of any bytes is one line of printable ASCII that reads back as the
// bytes; a trace that is read writes back as events that read the same; a text that is refused
// is refused with the line named; and a replay answers every line with a piece of what the
// radio sent in the trace, or with the unknown command's "?".
#include "FuzzCheck.h"
#include "SerialTrace.h"
#include "TraceReplay.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace quarn;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);

    // Escape and Unescape, over any bytes.
    const std::string escaped = SerialTrace::Escape(bytes);
    for (char c : escaped)
        Check(c >= 0x20 && c <= 0x7e);
    Check(escaped.empty() || escaped.back() != ' ');
    std::string unescaped;
    Check(SerialTrace::Unescape(escaped, unescaped) && unescaped == bytes);

    // The trace's reader: the events read write back as lines that read the same.
    SerialTrace::Contents contents;
    std::string error;
    const bool parsed = SerialTrace::Parse(bytes, contents, error);
    if (!parsed) {
        Check(error.rfind("line ", 0) == 0);
        for (char c : error)
            Check(static_cast<unsigned char>(c) >= 0x20);
    } else {
        std::string written = std::string(SerialTrace::kTitle) + "\n";
        for (const SerialTrace::Event &event : contents.Events)
            written += SerialTrace::FormatTime(event.Ms) + " " + static_cast<char>(event.Dir) +
                       " " + SerialTrace::Escape(event.Bytes) + "\n";
        SerialTrace::Contents again;
        Check(SerialTrace::Parse(written, again, error));
        Check(again.Events == contents.Events);
    }

    // The replay takes exactly the traces the reader takes.
    radiosim::TraceReplay replay;
    std::string replayError;
    Check(replay.Load(bytes, replayError) == parsed);
    if (!parsed)
        return 0;
    Check(replay.CommandCount() <= replay.LineCount());
    std::string received;
    std::vector<std::string> lines{"", "ID", "?"};
    for (const SerialTrace::Event &event : contents.Events) {
        if (event.Dir == SerialTrace::Direction::Received) {
            received += event.Bytes;
        } else if (event.Dir == SerialTrace::Direction::Sent) {
            std::string_view sent = event.Bytes;
            for (std::size_t end = sent.find('\r'); end != std::string_view::npos;
                 end = sent.find('\r')) {
                lines.emplace_back(sent.substr(0, end));
                sent.remove_prefix(end + 1);
            }
            lines.emplace_back(sent);
        }
    }
    // Each line twice, so that a command recorded more than once goes round its replies.
    for (int round = 0; round < 2; ++round)
        for (const std::string &line : lines) {
            const std::string answer = replay.Answer(line);
            Check(answer == radiosim::TraceReplay::kUnknown ||
                  received.find(answer) != std::string::npos);
        }
    return 0;
}
