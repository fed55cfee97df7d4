#pragma once

#include <string>

namespace quarn {

class RadioImage;

// How many entries of the lists (channels, VFOs, call channels, DTMF memories) and how many
// settings carry a change mark that a changed-only write of the selected model would send.
struct ChangeMarkCount {
    int Entries = 0;
    int Settings = 0;
    bool operator==(const ChangeMarkCount &) const = default;

    static ChangeMarkCount Of(const RadioImage &image);
    // "23 entries and 4 settings marked"; "No changes marked" when there are none.
    std::string Text() const;
};

} // namespace quarn
