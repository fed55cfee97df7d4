#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// The read-only columns of a channel list row beside its channel text: what a user looks for in
// a channel without opening it. All texts are empty for an empty slot.
struct ChannelSummary {
    std::string Shift;  // "+", "-", "Split" or empty for simplex; " R" added when reversed
    std::string Offset; // the offset in MHz, or the transmit frequency of a split channel
    std::string Tone;   // "T 88.5" (tone), "CT 88.5" (CTCSS, also with both on) or empty
    std::string Step;   // the step's list text
    std::string Name;   // the channel's name as stored (the radio's bytes)
    bool Lockout = false;
    bool operator==(const ChannelSummary &) const = default;
};

// Reads the receive record (and the transmit record of a split channel) and the channel's
// name; fields that cannot be read are left empty.
ChannelSummary SummarizeChannel(std::string_view rxRecord, std::string_view txRecord,
                                char separator, std::string_view name = {});

// What a channel list view can be ordered by. Slot is the radio's own order.
enum class ChannelSortKey { Slot, Frequency, Name, Lockout, Shift, Offset, Tone, Step };

// One slot's stored texts, as the sorting reads them.
struct ChannelRecords {
    std::string_view Rx, Tx, Name;
};

// The slot numbers (indexes into `channels`) in the order a view sorted by `key` shows them.
// Filled channels come first in either direction and empty slots last in slot order; channels
// of equal value keep their slot order, so a sort is the same each time it is asked for.
std::vector<int> SortedChannelOrder(const std::vector<ChannelRecords> &channels,
                                    ChannelSortKey key, bool descending);

} // namespace quarn
