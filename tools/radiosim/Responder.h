#pragma once

#include <string>
#include <string_view>

namespace quarn::radiosim {

// What answers the command lines the pty server receives: the virtual radio (CommandHandler)
// or a recorded serial trace (TraceReplay). Owned by main, used by the pty server.
class Responder {
public:
    virtual ~Responder() = default;

    // line: one command without its CR. Returns the bytes to send back exactly, the final CR
    // included; an empty text sends nothing (the radio stays silent).
    virtual std::string Answer(std::string_view line) = 0;
};

} // namespace quarn::radiosim
