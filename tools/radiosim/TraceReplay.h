#pragma once

#include "Responder.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::radiosim {

// Answers from a serial trace that Quarn recorded with a radio: every command gets the bytes
// the radio sent after that same command in the trace. A command recorded more than once takes
// its recorded replies in turn, in the order they were recorded, and starts again from the
// first after the last, so that a second run of the same transfer is answered as the first. A
// command recorded without an answer (the radio stayed silent) stays silent; a command the
// trace does not hold is answered "?", as the virtual radio answers what it does not know.
// Owned by main when radiosim runs with --replay.
class TraceReplay : public Responder {
public:
    // Reads the trace's text. False, with error naming the line, when it is not a trace.
    bool Load(std::string_view traceText, std::string &error);

    std::string Answer(std::string_view line) override;

    // How many different commands the trace holds, and how many command lines in all.
    std::size_t CommandCount() const { return replies_.size(); }
    std::size_t LineCount() const { return lines_; }

    static constexpr const char *kUnknown = "?\r";

private:
    struct Replies {
        std::vector<std::string> recorded;
        std::size_t next = 0;
    };

    std::map<std::string, Replies, std::less<>> replies_;
    std::size_t lines_ = 0;
};

} // namespace quarn::radiosim
