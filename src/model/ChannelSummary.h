#pragma once

#include <string>
#include <string_view>

namespace quarn {

// The read-only columns of a channel list row beside its channel text: what a user looks for in
// a channel without opening it. All texts are empty for an empty slot.
struct ChannelSummary {
    std::string Shift;  // "+", "-", "Split" or empty for simplex; " R" added when reversed
    std::string Offset; // the offset in MHz, or the transmit frequency of a split channel
    std::string Tone;   // "T 88.5" (tone), "CT 88.5" (CTCSS) or empty
    std::string Step;   // the step's list text
    bool operator==(const ChannelSummary &) const = default;
};

// Reads the receive record (and the transmit record of a split channel); fields that cannot be
// read are left empty.
ChannelSummary SummarizeChannel(std::string_view rxRecord, std::string_view txRecord,
                                char separator);

} // namespace quarn
