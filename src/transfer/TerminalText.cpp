/*
 * Splits terminal text into lines of runs, starting a new run only where the direction changes.
 * Append cuts at the line ends and gives each piece to AddToLastLine. Each line end opens a new
 * line, so the back of lines_ is the line still being written.
 */
#include "TerminalText.h"

namespace quarn {

int TerminalText::LineCount() const {
    const Line &last = lines_.back();
    // AddToLastLine stores no empty text, so a line without runs has no text: "ok\r" leaves two
    // lines and counts as 1.
    const bool lastHasText = !last.empty();
    return static_cast<int>(lines_.size()) - (lastHasText ? 0 : 1);
}

void TerminalText::DeleteFirstLine() {
    if (lines_.size() > 1)
        lines_.pop_front();
    else
        lines_.front().clear();
}

void TerminalText::Clear() {
    lines_.assign(1, Line{});
}

void TerminalText::AddToLastLine(const std::string &text, bool sent) {
    if (text.empty())
        return;
    Line &line = lines_.back();
    if (!line.empty() && line.back().Sent == sent)
        line.back().Text += text;
    else
        line.push_back({text, sent});
}

void TerminalText::Append(const std::string &text, bool sent) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r')
            continue;
        AddToLastLine(text.substr(start, i - start), sent);
        // Steps over the LF of a pair, which would otherwise open a second line.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        lines_.emplace_back();
        start = i + 1;
    }
    AddToLastLine(text.substr(start), sent);
}

std::string TerminalText::PlainText() const {
    std::string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0)
            text += '\n';
        for (const Run &run : lines_[i])
            text += run.Text;
    }
    return text;
}

} // namespace quarn
