#include "HeadlessViews.h"

#include <algorithm>

namespace quarn {

// A line ends at its LF (the exchange puts one after every CR it shows); text after the last
// LF is one more, unfinished line.
int MemoryTerminalView::LineCount() const {
    auto breaks = static_cast<int>(std::count(text_.begin(), text_.end(), '\n'));
    return breaks + (text_.empty() || text_.back() == '\n' ? 0 : 1);
}

void MemoryTerminalView::DeleteFirstLine() {
    std::size_t end = text_.find('\n');
    text_.erase(0, end == std::string::npos ? std::string::npos : end + 1);
}

} // namespace quarn
