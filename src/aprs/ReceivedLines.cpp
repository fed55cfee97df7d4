/*
 * Splits a byte stream into lines, carrying an unfinished one across calls in pending_.
 */
#include "ReceivedLines.h"

namespace quarn::aprs {

void ReceivedLines::Add(std::string_view bytes,
                        const std::function<void(const std::string &)> &line) {
    for (char c : bytes) {
        if (c == '\r' || c == '\n') {
            if (!pending_.empty()) {
                // Swapped out before the call, so pending_ is already empty when the callback
                // runs.
                std::string done;
                done.swap(pending_);
                line(done);
            }
            continue;
        }
        pending_ += c;
        if (pending_.size() >= kMaxLine) {
            std::string done;
            done.swap(pending_);
            line(done);
        }
    }
}

} // namespace quarn::aprs
