#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quarn {

// The key rules of the packet terminal's input box: Enter sends the box's last line with a
// carriage return, Ctrl+C sends ETX and writes "^C" into the box, and the box keeps about ten
// lines. Works on the box's plain text ('\n' between lines) so it runs without a window; the
// main window passes its input box's text in and shows what comes back.
class PacketTerminalInput {
public:
    static constexpr int kKeyEnter = 13;

    struct Outcome {
        bool Consumed = false;    // the box must not handle the key itself
        bool TextChanged = false; // text was changed and must be shown
        bool CaretToEnd = false;  // the caret goes to the end of the text
    };

    using Sender = std::function<void(const std::string &)>;

    // PacketXMTEditKeyDown, before the box handles the key. key is 13 for Enter (with or
    // without Shift) or the letter's code for a letter key, either case.
    static Outcome PacketXMTEditKeyDown(std::string &text, int key, bool ctrl,
                                        const Sender &sendCommand);

    // Lines as the box counts them: a final empty line (after a last line break) is not one.
    static int LineCount(std::string_view text);
    // The last counted line; empty when the box has none.
    static std::string LastLine(std::string_view text);
    static void DeleteFirstLine(std::string &text);

    static constexpr int kKeptLines = 10;
};

} // namespace quarn
