#pragma once

#include <stdexcept>
#include <string>

namespace quarn {

// Error object raised by the serial component (open, line settings, write, read); carries the
// message the owner shows.
class SerialError : public std::runtime_error {
public:
    explicit SerialError(const std::string &message) : std::runtime_error(message) {}
};

} // namespace quarn
