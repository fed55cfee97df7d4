#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quarn::aprs {

// Joins the blocks of bytes the serial port hands over into lines: a CR or a LF ends a line,
// empty lines are left out. A line that grows past kMaxLine bytes without an end is handed over
// at that length, so nothing the radio sends can make it grow without bound.
class ReceivedLines {
public:
    static constexpr std::size_t kMaxLine = 1024;

    void Add(std::string_view bytes, const std::function<void(const std::string &)> &line);
    // Bytes of a line not yet ended.
    const std::string &Pending() const { return pending_; }
    void Clear() { pending_.clear(); }

private:
    std::string pending_;
};

} // namespace quarn::aprs
