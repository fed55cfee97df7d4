#pragma once

#include "AprsPacket.h"
#include "ReceivedLines.h"
#include "ComThread.h"
#include "HeadlessEventLoop.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// One received line as quarnctl monitor prints it, each ending with a newline. The text form:
// "SRC>DST,PATH: type, lat, lon, symbol ..., comment", every text from the radio shown by the
// program's text rule (control characters escaped, other bytes as Latin-1); a line that is
// not a monitor line as it is, escaped. The JSON form: one object a line with "from", "to",
// "path" (the hops as the line names them, '*' on the last one repeated), "type", "lat",
// "lon", "symbol" (table then code), "comment" and "raw", and, where the packet has them,
// "name", "killed", "course", "speed" (knots), "altitude" (feet), "addressee", "id", "ack",
// "rej" and "mic_e"; texts as UTF-8 of their Latin-1 reading, control characters as \u00XX.
// A line that is not a monitor line has null for everything but "raw" and "path" ([]).
std::string MonitorText(std::string_view line, const std::optional<aprs::Packet> &packet);
std::string MonitorJson(std::string_view line, const std::optional<aprs::Packet> &packet);
// A JSON string literal of bytes read as Latin-1.
std::string JsonString(std::string_view bytes);

// Listens on the radio's port outside any transfer: opens it as the window does, sends
// nothing, and hands each received line to the caller on the calling thread until the time
// is up or Stop is called. Owned by one quarnctl command.
class PacketMonitor {
public:
    using Clock = std::chrono::steady_clock;

    PacketMonitor();
    ~PacketMonitor();
    PacketMonitor(const PacketMonitor &) = delete;
    PacketMonitor &operator=(const PacketMonitor &) = delete;

    // An empty text when the port opened, else why not (device, cause, remedy).
    std::string Open(const std::string &device);
    // Runs until the limit (none: until Stop) and returns an empty text, or the reader's error
    // when the port failed. A line still open when it ends is handed over too.
    std::string Run(std::optional<Clock::time_point> until,
                    const std::function<void(const std::string &line)> &onLine);
    // Ends Run; callable from any thread (a signal watcher).
    void Stop();

private:
    HeadlessEventLoop loop_;
    TComThread port_;
    aprs::ReceivedLines lines_;
    std::vector<std::string> ready_;
    std::string readError_;
    std::atomic<bool> stop_{false};
};

} // namespace quarn
