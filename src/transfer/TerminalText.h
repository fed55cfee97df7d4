#pragma once

#include <deque>
#include <string>
#include <vector>

namespace quarn {

// The packet terminal's text as its text box holds it, kept apart from the box so that the
// box is only drawn when it is seen: lines of runs, each run sent to the radio or received
// from it. A line ends at a LF, a CR LF pair within one piece of text, or a lone CR, as in the
// box. There is always at least one line; a last line without text is not counted.
class TerminalText {
public:
    struct Run {
        std::string Text;
        bool Sent = false;
        bool operator==(const Run &) const = default;
    };
    using Line = std::vector<Run>;

    TerminalText() { Clear(); }

    int LineCount() const;
    // Takes the first line away with its end; a single line only loses its text.
    void DeleteFirstLine();
    void Append(const std::string &text, bool sent);
    void Clear();

    const std::deque<Line> &Lines() const { return lines_; }
    // The text with LF between the lines, as the box gives it back.
    std::string PlainText() const;

private:
    void AddToLastLine(const std::string &text, bool sent);

    std::deque<Line> lines_;
};

} // namespace quarn
