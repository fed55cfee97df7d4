/*
 * Shows a transfer's progress as one line of text that is rewritten in place on a terminal. The
 * setters only store values until ShowWindow starts the clock and draws; after that each
 * SetPosition redraws, and HideWindow ends the line. Draw does nothing when the stream is not a
 * terminal, so redirected output gets no bar.
 */
#include "TerminalProgressBar.h"

#include "Console.h"

#include <algorithm>

namespace quarn {

namespace {

std::string Clock(long long seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

} // namespace

TerminalProgressBar::TerminalProgressBar(std::FILE *stream)
    : stream_(stream), enabled_(platform::IsTerminal(stream)),
      escapes_(enabled_ && platform::EnableTerminalEscapes(stream)) {}

// For position 50 of 200 after 10 s, 50 * 30 / 200 fills 7 of the 30 cells, and 10000 * 150 / 50 /
// 1000 gives "0:30 left". The estimate assumes that the remaining steps take as long on average as
// those done.
std::string TerminalProgressBar::Line(const std::string &caption, int position, int maximum,
                                      std::chrono::milliseconds elapsed) {
    constexpr int kWidth = 30;
    const int filled = maximum > 0 ? std::clamp(position * kWidth / maximum, 0, kWidth) : 0;
    std::string line = caption + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(kWidth - filled), '-') + "] " +
                       std::to_string(position) + "/" + std::to_string(maximum);
    // Position 0 has no rate to estimate from and would divide by zero, so it shows no time.
    if (position > 0 && position < maximum) {
        const long long left = elapsed.count() * (maximum - position) / position / 1000;
        line += "  " + Clock(left) + " left";
    } else if (position >= maximum && maximum > 0) {
        line += "  " + Clock(elapsed.count() / 1000) + " taken";
    }
    return line;
}

void TerminalProgressBar::ShowWindow() {
    shown_ = true;
    start_ = std::chrono::steady_clock::now();
    Draw();
}

void TerminalProgressBar::SetPosition(int position) {
    position_ = position;
    // Going back to 0 restarts the clock, so that the estimate covers the new run only.
    if (position == 0)
        start_ = std::chrono::steady_clock::now();
    if (shown_)
        Draw();
}

void TerminalProgressBar::HideWindow() {
    // The drawn line has no line break of its own; without this one the next output would continue
    // on it.
    if (enabled_ && drawn_)
        std::fputs("\n", stream_);
    shown_ = false;
    drawn_ = false;
    drawnLength_ = 0;
}

void TerminalProgressBar::Draw() {
    if (!enabled_)
        return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start_);
    std::string line = Line(caption_, position_, maximum_, elapsed);
    // Measured before the escape sequence or the blanks are added, so that drawnLength_ counts the
    // visible text only.
    const std::size_t length = line.size();
    if (escapes_) {
        // \033[K clears what a longer line left behind.
        line += "\033[K";
    } else if (length < drawnLength_) {
        // A console without escape sequences: blanks cover it.
        line.append(drawnLength_ - length, ' ');
    }
    drawnLength_ = length;
    std::fprintf(stream_, "\r%s", line.c_str());
    std::fflush(stream_);
    drawn_ = true;
}

} // namespace quarn
