#pragma once

#include <string>
#include <vector>

namespace quarn {

// The sections' road to the radio: one command at a time, and one progress step after each of
// their transfer steps. The command exchange implements it; tests supply scripted fakes.
// Every command text ends with its carriage return.
// Which of a section's read steps a read takes, by step number within the section; an empty
// selection takes every step. A step left out sends nothing and leaves its entry as it is.
using ReadSelection = std::vector<bool>;

inline bool Selected(const ReadSelection &only, std::size_t step) {
    return only.empty() || (step < only.size() && only[step]);
}

class RadioLink {
public:
    virtual ~RadioLink() = default;
    // Sends the command and returns the part of the reply line that starts at the 1-based
    // position start, at most length characters; def when the radio answers "N".
    virtual std::string QueryCommand(const std::string &command, int start, int length,
                                     const std::string &def) = 0;
    // Sends the command and waits for its reply, which is not looked at.
    virtual void ExecuteCommand(const std::string &command) = 0;
    // One transfer step done; where a cancel takes effect.
    virtual void StepProgress() = 0;
};

} // namespace quarn
