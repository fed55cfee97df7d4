#pragma once

#include "TransferPorts.h"

#include <functional>
#include <string>
#include <vector>

namespace quarn {

// Headless stand-ins for the window's terminal view, status bar and progress window, for
// tools, benchmarks and tests. Whoever runs the exchange without a window owns them.

// Keeps the terminal text as the view would, counting lines the way a text box does. The count
// of line ends is kept as the text changes: the exchange asks for the line count at every
// command, and counting the whole text each time made that the cost of a transfer.
class MemoryTerminalView : public TerminalView {
public:
    int LineCount() const override;
    void DeleteFirstLine() override;
    void Append(const std::string &text) override;
    const std::string &Text() const { return text_; }
    void Clear() {
        text_.clear();
        breaks_ = 0;
    }
    // Everything ever appended, whatever trimming took away since.
    std::string History;

private:
    std::string text_;
    int breaks_ = 0; // the LFs in text_
};

// Remembers the status bar's text and every text it was given.
class MemoryStatusLine : public StatusLine {
public:
    void SetText(const std::string &text) override {
        text_ = text;
        History.push_back(text);
    }
    std::string Text() const override { return text_; }
    std::vector<std::string> History;

private:
    std::string text_;
};

// A progress window that is never drawn.
class HiddenProgressView : public ProgressView {
public:
    void SetCaption(const std::string &) override {}
    void SetMaximum(int) override {}
    void SetPosition(int) override {}
    void ShowWindow() override {}
    void HideWindow() override {}
};

} // namespace quarn
