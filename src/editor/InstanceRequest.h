#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// What a later copy of the program says to the running one over the single-instance socket,
// and how the running one reads it, without Qt, so that the reading is tested and fuzzed
// headless. SingleInstance (ui) does the talking and acts on what is read.
//
// A request is one or two messages, each ended by a zero byte: "raise", then "open " and the
// file's absolute path (the file system's bytes). A copy of an older build sends "raise" and
// a line break, without the zero byte, and then closes the connection. A message longer than
// kMaxInstanceMessageBytes ends the connection.

// Longest message taken: "open ", a path the system can name, and some room.
inline constexpr std::size_t kMaxInstanceMessageBytes = 4200;

struct InstanceMessage {
    enum class Kind {
        Raise,        // bring the window to the front
        Open,         // open the file at Path (absolute)
        RelativePath, // "open " with a path that is not absolute: ignored
        Unknown,      // not a message of this program: ignored
    };
    Kind What = Kind::Unknown;
    std::string Path; // Open, RelativePath: the path's bytes
    bool operator==(const InstanceMessage &) const = default;
};

// The request of a later copy: "raise" and, when path is not empty, the message to open it.
// False when the path cannot be handed over (its message would be too long, or it holds a
// zero byte): the request then only raises.
bool BuildInstanceRequest(std::string_view path, std::string &request);

// Reads the messages of one connection as its bytes arrive. Owned by the connection.
class InstanceRequestReader {
public:
    // The messages that the bytes complete, in order. Once a message is too long, Overlong()
    // is true and nothing more is read: the connection is to be ended.
    std::vector<InstanceMessage> Take(std::string_view bytes);
    // The connection ended: what its unfinished last message asked (an older build's raise).
    std::vector<InstanceMessage> Finish();

    bool Overlong() const { return overlong_; }

    // What one complete message (without its end mark) asks.
    static InstanceMessage Read(std::string_view message);

private:
    std::string pending_; // what came of a message that has not ended yet
    bool overlong_ = false;
};

} // namespace quarn
