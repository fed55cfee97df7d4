#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// What went over the serial line, for a user to send in when a radio answers differently from
// the radios Quarn was tested with: every command line sent to the radio and every block of
// bytes received from it, each with the milliseconds since the trace started, under a header
// naming the program's version, the date and the port. Kept in memory, bounded to the newest
// events, and written as plain text, one event a line, that a person can read and Parse reads
// back (radiosim --replay answers from it). The command exchange feeds it; its owner (the
// window, a quarnctl run) holds it and saves it. Used on the owner's thread only.
class SerialTrace {
public:
    // Written as the event's mark: '>' to the radio, '<' from the radio, '#' a note of ours.
    enum class Direction : char { Sent = '>', Received = '<', Note = '#' };

    struct Event {
        std::int64_t Ms = 0; // since the trace started
        Direction Dir = Direction::Sent;
        std::string Bytes; // exactly as they went over the line (a note's text)
        bool operator==(const Event &) const = default;
    };

    // Milliseconds from any fixed point on a clock that does not jump; only differences count.
    using Clock = std::function<std::int64_t()>;

    // A window left open for days keeps this many of the newest events.
    static constexpr std::size_t kDefaultLimit = 50000;
    static constexpr const char *kTitle = "# Quarn serial trace";

    // version: the program's version for the header (VersionText()). clock: the steady clock
    // when none is given. The trace starts now; its date is the system's time now.
    explicit SerialTrace(std::string version, Clock clock = {}, std::size_t limit = kDefaultLimit);

    // The date the header shows (tests fix it).
    void SetStartDate(std::time_t date) { started_ = date; }
    // The port the events went over, e.g. "/dev/ttyUSB0" and "9600 baud 8N1". The header
    // shows the latest; a change of port after the first is also noted among the events.
    void SetPort(const std::string &device, const std::string &lineSettings);

    void Sent(std::string_view bytes);
    void Received(std::string_view bytes);
    // A remark of the program's among the events (a command not sent, a port opened).
    void Note(std::string_view text);

    // The events kept, oldest first, and how many older ones were dropped for the bound.
    const std::deque<Event> &Events() const { return events_; }
    std::size_t Dropped() const { return dropped_; }

    // The whole trace as the file holds it.
    std::string Text() const;
    // Writes Text() to the file through the atomic writer, so an older file is replaced only
    // by a complete one. Empty on success, else the reason (e.g. "Permission denied").
    std::string Save(const std::string &path) const;

    // The bytes as one line of printable ASCII: backslash, CR, LF and tab as \\ \r \n \t,
    // other control characters, bytes above 126 and a final blank (which editors drop) as
    // \xHH. Unescape turns that back into the bytes; false for a text no Escape makes.
    static std::string Escape(std::string_view bytes);
    static bool Unescape(std::string_view text, std::string &bytes);
    // Milliseconds as seconds with three decimals: 12 gives "0.012".
    static std::string FormatTime(std::int64_t ms);

    // What a trace file holds: its header lines (the '#' lines before the first event) and
    // its events.
    struct Contents {
        std::vector<std::string> Header;
        std::vector<Event> Events;
    };
    // Reads a trace's text (LF or CR LF line ends). False with error naming the line and what
    // is wrong when the text is not such a trace.
    static bool Parse(std::string_view text, Contents &contents, std::string &error);

private:
    void Add(Direction direction, std::string_view bytes);
    std::int64_t Elapsed() const;

    std::string version_;
    Clock clock_;
    std::size_t limit_;
    std::int64_t start_ = 0;
    std::time_t started_ = 0;
    std::string device_;
    std::string lineSettings_;
    bool portSet_ = false;
    std::deque<Event> events_;
    std::size_t dropped_ = 0;
};

} // namespace quarn
