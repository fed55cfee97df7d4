#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace quarn {

// One entry of a list section as the undo history keeps it: its value and its change mark.
template <typename Value> struct MarkedEntry {
    Value value;
    bool mark = false;
    bool operator==(const MarkedEntry &) const = default;
};

// A list section's entries with their marks, in list order.
template <typename Value, std::size_t N>
std::vector<MarkedEntry<Value>> MarkedEntries(const std::array<Value, N> &values,
                                              const std::array<bool, N> &marks) {
    std::vector<MarkedEntry<Value>> entries;
    entries.reserve(N);
    for (std::size_t i = 0; i < N; ++i)
        entries.push_back({values[i], marks[i]});
    return entries;
}

// Puts one entry and its mark back as they were.
template <typename Value, std::size_t N>
void RestoreMarkedEntry(std::array<Value, N> &values, std::array<bool, N> &marks,
                        std::size_t index, const MarkedEntry<Value> &entry) {
    values.at(index) = entry.value;
    marks.at(index) = entry.mark;
}

} // namespace quarn
