/*
 * Keeps timed serial traffic in a bounded queue and turns it into line-based text and back. Sent,
 * Received and Note all pass through Add, which stamps the event and drops the oldest ones beyond
 * the limit. Text writes '#' header lines, then one line per event through FormatTime and Escape,
 * and Save puts that text into a file. Parse takes such text apart with ParseTime and Unescape, so
 * a change to the written form has to be made on both sides.
 */
#include "SerialTrace.h"

#include "AtomicFile.h"
#include "Files.h"

#include <chrono>
#include <cstdio>
#include <utility>

namespace quarn {

namespace {

std::int64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Gives -1 for a character that is no hex digit, which Unescape tests for. Capitals are accepted
// too, though Escape writes small letters.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string DateText(std::time_t date) {
    std::tm utc{};
    if (!platform::UtcTime(date, utc))
        return "(no date)";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

// "12.345": digits, a point and exactly three digits.
bool ParseTime(std::string_view text, std::int64_t &ms) {
    // At most 12 digits may stand before the point: with the three after it the value stays below
    // 10^15 and cannot overflow 64 bits.
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos || point == 0 || point > 12 || text.size() != point + 4)
        return false;
    std::int64_t value = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Leaving out the point reads the digits as one count of milliseconds, so "12.345" gives
        // 12345. A second point fails the digit test below.
        if (i == point)
            continue;
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    ms = value;
    return true;
}

} // namespace

// start_ is set by calling clock_, so clock_ must stay declared before it in the class. A limit of
// 0 becomes 1, which keeps the newest event.
SerialTrace::SerialTrace(std::string version, Clock clock, std::size_t limit)
    : version_(std::move(version)), clock_(clock ? std::move(clock) : Clock(SteadyMilliseconds)),
      limit_(limit == 0 ? 1 : limit), start_(clock_()), started_(std::time(nullptr)) {}

std::int64_t SerialTrace::Elapsed() const {
    // A clock that falls behind its starting value counts as 0; ParseTime takes no minus sign.
    const std::int64_t ms = clock_() - start_;
    return ms < 0 ? 0 : ms;
}

void SerialTrace::SetPort(const std::string &device, const std::string &lineSettings) {
    // Compared before the fields are overwritten. Naming the same port again adds no note, and the
    // first port is noted only when events came before it.
    const bool change = portSet_ && (device != device_ || lineSettings != lineSettings_);
    device_ = device;
    lineSettings_ = lineSettings;
    // What came before went over the port the header named then.
    if (change || (!portSet_ && !events_.empty()))
        Note("port " + device + " " + lineSettings);
    portSet_ = true;
}

void SerialTrace::Sent(std::string_view bytes) {
    Add(Direction::Sent, bytes);
}

void SerialTrace::Received(std::string_view bytes) {
    Add(Direction::Received, bytes);
}

void SerialTrace::Note(std::string_view text) {
    Add(Direction::Note, text);
}

void SerialTrace::Add(Direction direction, std::string_view bytes) {
    events_.push_back({Elapsed(), direction, std::string(bytes)});
    // With a limit of 3, a fourth event pushes out the first and dropped_ becomes 1.
    while (events_.size() > limit_) {
        events_.pop_front();
        ++dropped_;
    }
}

std::string SerialTrace::FormatTime(std::int64_t ms) {
    if (ms < 0)
        ms = 0;
    char text[32];
    // The remainder is padded to three digits: 1005 ms gives "1.005", where an unpadded 5 would
    // read as half a second.
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    return text;
}

std::string SerialTrace::Escape(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + 8);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Unsigned, so that bytes from 0x80 up count as above 0x7e and print as two hex digits
        // rather than as a sign-extended int.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        switch (byte) {
        case '\\':
            text += "\\\\";
            continue;
        case '\r':
            text += "\\r";
            continue;
        case '\n':
            text += "\\n";
            continue;
        case '\t':
            text += "\\t";
            continue;
        default:
            break;
        }
        // Only a blank in last place is escaped: "TC 1 " becomes "TC 1\x20", with the inner blank
        // left as it is.
        const bool lastBlank = byte == ' ' && i + 1 == bytes.size();
        if (byte < 0x20 || byte > 0x7e || lastBlank) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            text += hex;
        } else {
            text += static_cast<char>(byte);
        }
    }
    return text;
}

bool SerialTrace::Unescape(std::string_view text, std::string &bytes) {
    // Built aside, so that bytes keeps its old value when the text is refused.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f)
            return false; // a raw control character: not written by Escape
        if (c != '\\') {
            out += static_cast<char>(c);
            continue;
        }
        if (++i >= text.size())
            return false;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'x': {
            // i stands on the 'x', so both digits exist only when i + 2 is still a valid index.
            if (i + 2 >= text.size())
                return false;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return false;
            // For \x0d this is 0 * 16 + 13, a CR. i then moves to the second digit and the loop's
            // own step goes past it.
            out += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    bytes = std::move(out);
    return true;
}

std::string SerialTrace::Text() const {
    std::string text = std::string(kTitle) + "\n";
    text += "# quarn " + version_ + "  " + DateText(started_) + "\n";
    text += "# port " + (portSet_ ? Escape(device_) + " " + lineSettings_ : "(none opened)") + "\n";
    if (dropped_ > 0)
        text += "# " + std::to_string(dropped_) + " earlier events were dropped\n";
    text += "# seconds since the start; > sent to the radio, < received, # a note; "
            "\\r \\n \\t \\\\ \\xHH escape bytes\n";
    for (const Event &event : events_) {
        text += FormatTime(event.Ms);
        text += ' ';
        // The Direction values are the mark characters themselves; Parse casts the mark back the
        // same way.
        text += static_cast<char>(event.Dir);
        text += ' ';
        text += Escape(event.Bytes);
        text += '\n';
    }
    return text;
}

std::string SerialTrace::Save(const std::string &path) const {
    AtomicFile file(path);
    if (!file.Open())
        return file.ErrorText();
    const std::string text = Text();
    // A short write ends in Discard instead of Commit, so that an incomplete trace does not take
    // the file's place.
    if (std::fwrite(text.data(), 1, text.size(), file.Stream()) != text.size()) {
        file.Discard();
        return "the file could not be written";
    }
    if (!file.Commit())
        return file.ErrorText();
    return {};
}

bool SerialTrace::Parse(std::string_view text, Contents &contents, std::string &error) {
    // Handed over only after the last line has passed, so a failure leaves the caller's contents
    // as they were.
    Contents parsed;
    int number = 0;
    bool titled = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // On a last line without LF, end is npos: substr takes all that is left, and the emptied
        // text ends the loop.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        auto fail = [&](const std::string &why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (!titled) {
            if (line != kTitle)
                return fail("not a Quarn serial trace (it does not start with \"" +
                            std::string(kTitle) + "\")");
            titled = true;
            continue;
        }
        if (line.empty())
            continue;
        if (line.front() == '#') {
            // A '#' line after the first event is passed over and not kept. Notes don't end up
            // here, because their lines begin with the time.
            if (parsed.Events.empty())
                parsed.Header.emplace_back(line);
            continue;
        }
        const std::size_t blank = line.find(' ');
        Event event;
        if (blank == std::string_view::npos || !ParseTime(line.substr(0, blank), event.Ms))
            return fail("the time is not seconds with three decimals");
        // An event without bytes is written as "0.012 > ". If an editor drops the final blank, the
        // mark alone still parses as an empty event.
        const std::string_view rest = line.substr(blank + 1);
        if (rest.empty() || (rest[0] != '>' && rest[0] != '<' && rest[0] != '#') ||
            (rest.size() > 1 && rest[1] != ' '))
            return fail("the direction is not '>', '<' or '#'");
        event.Dir = static_cast<Direction>(rest[0]);
        if (!Unescape(rest.size() > 2 ? rest.substr(2) : std::string_view(), event.Bytes))
            return fail("the text holds an escape that is not \\r, \\n, \\t, \\\\ or \\xHH, "
                        "or a raw control character");
        parsed.Events.push_back(std::move(event));
    }
    // Reached only with empty text, since any other first line has either set titled or returned.
    if (!titled) {
        error = "line 1: an empty file is not a Quarn serial trace";
        return false;
    }
    contents = std::move(parsed);
    return true;
}

} // namespace quarn
