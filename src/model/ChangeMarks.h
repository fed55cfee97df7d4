#pragma once

#include <string>
#include <vector>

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

// Every change mark of the image in a fixed order, whatever the model sends: what the window
// shows as marks, so that it redraws them only when one of them changed.
std::vector<bool> ChangeMarkState(const RadioImage &image);

} // namespace quarn
