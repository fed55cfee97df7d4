/*
 * Answers commands from a table instead of a radio and keeps a log of them. Queries and plain
 * commands both go through Exchange, so they share one log, one failure point and one lookup.
 */
#include "ScriptedRadio.h"

namespace quarn::test {

std::string ScriptedRadio::Exchange(const std::string &command)
{
    // Checked before logging, so the failing command is not in Commands: 2 lets two through and
    // fails the third.
    if (FailAtCommand >= 0 && static_cast<int>(Commands.size()) == FailAtCommand)
        throw FailureText("Timeout");
    Commands.push_back(command);
    std::string key = command;
    if (!key.empty() && key.back() == '\r')
        key.pop_back();
    auto it = Replies.find(key);
    return it == Replies.end() ? "N" : it->second;
}

std::string ScriptedRadio::QueryCommand(const std::string &command, int start, int length,
                                        const std::string &def)
{
    std::string reply = Exchange(command);
    if (reply == "N")
        return def;
    // start counts from 1: 4 cuts "1" out of "BC 1".
    if (start < 1 || static_cast<std::size_t>(start) > reply.size())
        return {};
    return reply.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length));
}

void ScriptedRadio::ExecuteCommand(const std::string &command) { Exchange(command); }

std::vector<std::string> ScriptedRadio::Sent() const
{
    std::vector<std::string> sent;
    for (auto command : Commands) {
        if (!command.empty() && command.back() == '\r')
            command.pop_back();
        sent.push_back(command);
    }
    return sent;
}

} // namespace quarn::test
