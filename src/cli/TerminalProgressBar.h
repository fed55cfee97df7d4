#pragma once

#include "TransferPorts.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace quarn {

// The progress window of the command-line tool: a bar with the steps done and the time left,
// redrawn in place on a terminal (a console on Windows); silent when the stream is not a
// terminal. Owned by the
// tool's radio session.
class TerminalProgressBar : public ProgressView {
public:
    explicit TerminalProgressBar(std::FILE *stream);

    void SetCaption(const std::string &caption) override { caption_ = caption; }
    void SetMaximum(int maximum) override { maximum_ = maximum; }
    void SetPosition(int position) override;
    void ShowWindow() override;
    void HideWindow() override;

    // The line drawn for a position after the given time (for tests).
    static std::string Line(const std::string &caption, int position, int maximum,
                            std::chrono::milliseconds elapsed);

private:
    void Draw();

    std::FILE *stream_;
    bool enabled_;
    // Whether the terminal takes escape sequences (a Windows console may not); without them
    // blanks clear what a longer line left.
    bool escapes_;
    bool shown_ = false;
    bool drawn_ = false;
    std::size_t drawnLength_ = 0;
    std::string caption_;
    int maximum_ = 0;
    int position_ = 0;
    std::chrono::steady_clock::time_point start_;
};

} // namespace quarn
