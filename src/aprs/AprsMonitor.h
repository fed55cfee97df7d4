#pragma once

#include "HeardStations.h"
#include "ReceivedLines.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace quarn::aprs {

// The log of received lines: each line with its time in UTC ("2027-01-04T06:12:26Z " and the
// line, control characters escaped), appended to a file the user chose and flushed line by
// line, so that what was heard is on disk even if the program ends.
class ReceiveLog {
public:
    ReceiveLog() = default;
    ~ReceiveLog();
    ReceiveLog(const ReceiveLog &) = delete;
    ReceiveLog &operator=(const ReceiveLog &) = delete;

    // Opens the file for appending (created when missing); the log that ran before ends. False
    // with the reason ("Permission denied") when it cannot be opened: no log runs then.
    bool Start(const std::string &path, std::string &why);
    void Stop();
    bool Active() const { return file_ != nullptr; }
    const std::string &Path() const { return path_; }

    // Appends one line. False with the reason when it could not be written: the log has then
    // stopped.
    bool Write(TimePoint when, std::string_view line, std::string &why);

    // The line as it is written, without its line end.
    static std::string LogLine(TimePoint when, std::string_view line);

private:
    std::FILE *file_ = nullptr;
    std::string path_;
};

// What the radio's TNC prints outside transfers, taken in: every line goes to the log (while
// one runs) and through the decoder to the heard stations. No Qt; owned by the window.
class AprsMonitor {
public:
    HeardStations Heard;
    ReceiveLog Log;

    // The clock received lines are stamped with.
    std::function<TimePoint()> Now = [] { return std::chrono::system_clock::now(); };
    // Told after a line changed the heard stations or messages, with what changed.
    std::function<void(const HeardStations::Update &)> Changed;
    // Told when the log could not be written and has stopped, with a message for the user.
    std::function<void(const std::string &)> LogFailed;

    // A block of bytes received while no transfer runs.
    void Received(std::string_view bytes);
    // One complete line.
    void ReceivedLine(const std::string &line);

private:
    ReceivedLines lines_;
};

} // namespace quarn::aprs
