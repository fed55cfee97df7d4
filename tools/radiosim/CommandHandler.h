#pragma once

#include "RadioState.h"
#include "Responder.h"

#include <string>
#include <string_view>

namespace quarn::radiosim {

// Answers one command line the way the radio does, reading and changing the state. Pure: no
// I/O, no timing; the pty server feeds it lines and sends what it returns. Owned by main.
//
// A read is answered with the command (mnemonic and address arguments), then a comma when the
// command has address arguments or a blank when it has none, then the value: "MR 0,0,005" gives
// "MR 0,0,005,<record>", "MNA 0,L0" gives "MNA 0,L0,<name>", "BC" gives "BC 0". "N" means that
// the radio has nothing there (an empty channel, a channel that is not split); "?" answers a
// command the model does not know, a malformed one, or a write whose value it refuses. A write
// that is taken is answered by echoing its line.
class CommandHandler : public Responder {
public:
    struct Options {
        // When set, "ID" answers "?" until "TC 1" has been received.
        bool needTc = false;
    };

    CommandHandler(RadioState &state, Options options);

    // line: one command without its CR. Returns the reply without its CR.
    std::string Handle(std::string_view line);
    // The reply of Handle with its CR, for the pty server.
    std::string Answer(std::string_view line) override { return Handle(line) + "\r"; }

    static constexpr const char *kModelName = "TH-D7";

private:
    RadioState &state_;
    Options options_;
};

} // namespace quarn::radiosim
