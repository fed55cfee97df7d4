#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

namespace quarn {

// The rules that end one read of the serial device, as every system's device applies them to
// the bytes that come: the total time (multiplier * size + constant, when either is set), the
// quiet gap after a byte (the interval), and the packet end byte. The size rule is the
// caller's loop. One object per read, made when the read starts.
class ReadRules {
public:
    using Clock = std::chrono::steady_clock;

    ReadRules(std::uint32_t interval, std::uint32_t multiplier, std::uint32_t constant,
              std::size_t size)
        : interval_(interval), timed_(multiplier != 0 || constant != 0),
          deadline_(Clock::now() +
                    std::chrono::milliseconds(std::uint64_t{multiplier} * size + constant)) {}

    // The moment the read ends unless more bytes come first; empty while it may wait for ever.
    std::optional<Clock::time_point> Until() const {
        std::optional<Clock::time_point> until;
        if (timed_) {
            until = deadline_;
        }
        if (anyByte_ && interval_ != 0) {
            const auto gapEnd = lastByte_ + std::chrono::milliseconds(interval_);
            until = until ? std::min(*until, gapEnd) : gapEnd;
        }
        return until;
    }

    // Records bytes that just came; true when they hold the packet end byte (end < 0: none is
    // set), which ends the read at once.
    bool Took(const char *fresh, std::size_t count, int end) {
        lastByte_ = Clock::now();
        anyByte_ = true;
        return end >= 0 && std::memchr(fresh, end, count) != nullptr;
    }

private:
    std::uint32_t interval_;
    bool timed_;
    Clock::time_point deadline_;
    // A flag beside the time rather than an optional: GCC 12 warns falsely that an optional's
    // time may be used uninitialized.
    bool anyByte_ = false;
    Clock::time_point lastByte_{};
};

} // namespace quarn
