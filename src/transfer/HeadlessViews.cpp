#include "HeadlessViews.h"

#include <algorithm>

namespace quarn {

// A line ends at its LF (the exchange puts one after every CR it shows); text after the last
// LF is one more, unfinished line.
int MemoryTerminalView::LineCount() const {
    return breaks_ + (text_.empty() || text_.back() == '\n' ? 0 : 1);
}

void MemoryTerminalView::DeleteFirstLine() {
    const std::size_t end = text_.find('\n');
    if (end == std::string::npos) {
        text_.clear();
        return;
    }
    text_.erase(0, end + 1);
    --breaks_;
}

void MemoryTerminalView::Append(const std::string &text) {
    text_ += text;
    History += text;
    breaks_ += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace quarn
