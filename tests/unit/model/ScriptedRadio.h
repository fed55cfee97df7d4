#pragma once

#include "Errors.h"
#include "RadioLink.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quarn::test {

// A fake radio link: records every command and answers from a script of whole reply lines,
// cutting them like the command exchange does. Unknown queries answer "N".
class ScriptedRadio : public RadioLink {
public:
    std::map<std::string, std::string> Replies; // command without CR -> reply line
    std::vector<std::string> Commands;          // commands as sent, CR included
    int Steps = 0;
    int FailAtCommand = -1; // raise "Timeout" when this many commands were sent

    std::string QueryCommand(const std::string &command, int start, int length,
                             const std::string &def) override;
    void ExecuteCommand(const std::string &command) override;
    void StepProgress() override { ++Steps; }

    // Commands without their CR.
    std::vector<std::string> Sent() const;

private:
    std::string Exchange(const std::string &command);
};

} // namespace quarn::test
