/*
 * Decides what the terminal's input box sends and how its text changes, before the box handles a
 * key itself. The caller passes in the text and a sender, and the returned Outcome tells it what
 * to show and whether to swallow the key. The sender is called without a check, so it must be set.
 */
#include "PacketTerminalInput.h"

namespace quarn {

int PacketTerminalInput::LineCount(std::string_view text) {
    if (text.empty())
        return 0;
    int breaks = 0;
    for (char c : text)
        if (c == '\n')
            ++breaks;
    // A text without a final break has one more line than breaks: "a\nb" is two lines, "a\nb\n" is
    // also two.
    return text.back() == '\n' ? breaks : breaks + 1;
}

std::string PacketTerminalInput::LastLine(std::string_view text) {
    // Only one break is removed, to match LineCount: "a\nb\n" gives "b", while "a\n\n" gives an
    // empty line.
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    auto lastBreak = text.rfind('\n');
    return std::string(lastBreak == std::string_view::npos ? text : text.substr(lastBreak + 1));
}

void PacketTerminalInput::DeleteFirstLine(std::string &text) {
    auto firstBreak = text.find('\n');
    if (firstBreak == std::string::npos)
        text.clear();
    else
        text.erase(0, firstBreak + 1);
}

PacketTerminalInput::Outcome PacketTerminalInput::PacketXMTEditKeyDown(std::string &text, int key,
                                                                       bool ctrl,
                                                                       const Sender &sendCommand) {
    Outcome outcome;
    if (ctrl) {
        if (key != 'C' && key != 'c')
            return outcome; // the box handles every other Ctrl key itself
        sendCommand(std::string(1, '\x03'));
        outcome.Consumed = true;
        text += "^C";
        // Counted before the break is added, which makes no difference to the count. At most one
        // line goes per key, so a long pasted text shrinks gradually.
        if (LineCount(text) > kKeptLines)
            DeleteFirstLine(text);
        text += '\n';
        outcome.TextChanged = true;
        outcome.CaretToEnd = true;
        return outcome;
    }
    if (key == kKeyEnter) {
        // Sent before trimming, from the text as it stood when the key was pressed. Consumed stays
        // false, because the box must still add the line break.
        sendCommand(LastLine(text) + "\r");
        if (LineCount(text) > kKeptLines) {
            DeleteFirstLine(text);
            outcome.TextChanged = true;
        }
        // The box then adds its own line break at the caret, so the caret ends on a new
        // empty last line.
        outcome.CaretToEnd = true;
    }
    return outcome;
}

} // namespace quarn
