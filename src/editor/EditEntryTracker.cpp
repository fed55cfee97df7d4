/*
 * Keeps one armed flag for each name in EditNames: Enter sets it, and MouseDown reports and clears
 * it, so a second press without a new Enter returns false. Both find the flag through IndexOf,
 * whose -1 for an unlisted name must be tested before it is used as an index.
 */
#include "EditEntryTracker.h"

namespace quarn {

int EditEntryTracker::IndexOf(std::string_view edit) {
    for (std::size_t i = 0; i < EditNames.size(); ++i)
        if (EditNames[i] == edit)
            return static_cast<int>(i);
    return -1;
}

bool EditEntryTracker::Serves(std::string_view edit) {
    return IndexOf(edit) >= 0;
}

void EditEntryTracker::Enter(std::string_view edit) {
    if (int i = IndexOf(edit); i >= 0)
        entered_[static_cast<std::size_t>(i)] = true;
}

bool EditEntryTracker::MouseDown(std::string_view edit) {
    int i = IndexOf(edit);
    if (i < 0 || !entered_[static_cast<std::size_t>(i)])
        return false;
    entered_[static_cast<std::size_t>(i)] = false;
    return true;
}

} // namespace quarn
