/*
 * Turns a channel's stored record texts into the read-only columns of a list row, and orders all
 * slots by one of those columns. SummarizeChannel builds the texts for display, while
 * SortedChannelOrder derives one comparable value for each filled slot through ValueOf and sorts
 * on that. Both cut their fields from the records by character position, and a split record has
 * other positions near its end. Nothing is kept between calls, and the records are only read.
 */
#include "ChannelSummary.h"

#include "MemoryRecord.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace quarn {

namespace {

// "88.5 Hz" without its unit, with the user's separator.
std::string ToneText(std::string_view number, char separator) {
    const auto value = ParseInteger(number);
    if (!value)
        return {};
    const int index = ToneNumberToIndex(static_cast<int>(*value));
    if (index < 0 || index >= static_cast<int>(ToneTable.size()))
        return {};
    std::string text = ToneTable[static_cast<std::size_t>(index)];
    // Each text of ToneTable must contain a space before its unit: without one, find gives npos
    // and erase throws out_of_range.
    text.erase(text.find(' '));
    for (char &c : text)
        if (c == '.')
            c = separator;
    return text;
}

bool LockedOut(std::string_view rxRecord) {
    // A split record lacks the nine offset digits that a normal one has from position 31, so its
    // last fields sit nine places earlier: 43 - 9 = 34.
    return RecordField(rxRecord, IsSplitRecord(rxRecord) ? 34 : 43) == "1";
}

// The step's index into the step list, or -1.
std::int64_t StepIndex(std::string_view rxRecord) {
    const auto step = ParseInteger(RecordField(rxRecord, 13));
    return step && *step >= 0 && *step < static_cast<std::int64_t>(StepTable.size()) ? *step : -1;
}

// The transmit frequency of a split channel or the offset of a shifted one in hertz; -1 for a
// simplex channel, so those come first.
std::int64_t OffsetValue(std::string_view rxRecord, std::string_view txRecord) {
    if (IsSplitRecord(rxRecord))
        return RecordFrequency(txRecord);
    const std::string_view shift = RecordField(rxRecord, 15);
    if (shift != "1" && shift != "2")
        return -1;
    // The nine digits are hertz, so 000600000 sorts as 600000. An offset that is no number gives
    // -1 and sorts with the simplex channels.
    return ParseInteger(RecordField(rxRecord, 31, 9)).value_or(-1);
}

// No tone first, then tones, then CTCSS tones, each by its frequency.
std::int64_t ToneValue(std::string_view rxRecord) {
    const ToneUse use = RecordToneUse(rxRecord);
    if (use == ToneUse::None)
        return 0;
    const bool tone = use == ToneUse::Tone;
    const auto number = ParseInteger(RecordField(rxRecord, tone ? 24 : 28, 2));
    const int index = number ? ToneNumberToIndex(static_cast<int>(*number)) : -1;
    // The base keeps the two kinds apart: item 3 gives 1003 as a tone and 2003 as a CTCSS tone. A
    // field that is no number gives 999 or 1999, ahead of the items of its kind.
    return (tone ? 1000 : 2000) + index;
}

// Folds only a to z; other bytes, accented Latin-1 letters among them, stay as they are and sort
// after the ASCII characters.
std::string UpperName(std::string_view name) {
    std::string upper(name);
    for (char &c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

using SortValue = std::pair<std::int64_t, std::string>;

// Each key fills one half of the pair and leaves the other the same for every channel, so only the
// filled half decides the comparison.
SortValue ValueOf(const ChannelRecords &channel, ChannelSortKey key, int slot) {
    switch (key) {
    case ChannelSortKey::Slot:
        return {slot, {}};
    case ChannelSortKey::Frequency:
        return {RecordFrequency(channel.Rx), {}};
    case ChannelSortKey::Name:
        return {0, UpperName(channel.Name)};
    case ChannelSortKey::Lockout:
        return {LockedOut(channel.Rx) ? 1 : 0, {}};
    case ChannelSortKey::Shift:
        // Compared bytewise, the column texts sort as simplex, "+", "+ R", "-", "- R", "R",
        // "Split", "Split R". The separator does not matter here, as Shift holds no number.
        return {0, SummarizeChannel(channel.Rx, channel.Tx, '.').Shift};
    case ChannelSortKey::Offset:
        return {OffsetValue(channel.Rx, channel.Tx), {}};
    case ChannelSortKey::Tone:
        return {ToneValue(channel.Rx), {}};
    case ChannelSortKey::Step:
        return {StepIndex(channel.Rx), {}};
    }
    return {slot, {}};
}

} // namespace

ChannelSummary SummarizeChannel(std::string_view rxRecord, std::string_view txRecord,
                                char separator, std::string_view name) {
    ChannelSummary summary;
    // SortedChannelOrder uses the same test, so a row left blank here is also one sorted to the
    // end.
    if (rxRecord.size() < 11 || IsEmptyRecord(rxRecord))
        return summary;
    summary.Name = name;
    summary.Lockout = LockedOut(rxRecord);
    if (const auto step = ParseInteger(RecordField(rxRecord, 13));
        step && *step >= 0 && *step < static_cast<std::int64_t>(StepTable.size()))
        summary.Step = StepTable[static_cast<std::size_t>(*step)].text;

    if (IsSplitRecord(rxRecord)) {
        summary.Shift = "Split";
        if (const Hertz tx = RecordFrequency(txRecord); tx > 0)
            summary.Offset = FormatFrequencyMHz(tx, separator);
    } else {
        const std::string_view shift = RecordField(rxRecord, 15);
        if (shift == "1" || shift == "2") {
            // One character assigned, not a literal: GCC 12 at -O3 warns falsely (-Wrestrict)
            // about assigning a chosen literal.
            summary.Shift.assign(1, shift == "1" ? '+' : '-');
            if (const auto offset = ParseInteger(RecordField(rxRecord, 31, 9)); offset)
                summary.Offset = FormatOffsetMHz(*offset, separator);
        }
    }
    if (RecordField(rxRecord, 17) == "1")
        summary.Shift += summary.Shift.empty() ? "R" : " R";

    switch (RecordToneUse(rxRecord)) {
    case ToneUse::Tone:
        summary.Tone = "T " + ToneText(RecordField(rxRecord, 24, 2), separator);
        break;
    case ToneUse::Ctcss:
        summary.Tone = "CT " + ToneText(RecordField(rxRecord, 28, 2), separator);
        break;
    case ToneUse::None:
        break;
    }
    return summary;
}

std::vector<int> SortedChannelOrder(const std::vector<ChannelRecords> &channels,
                                    ChannelSortKey key, bool descending) {
    struct Row {
        int Slot;
        bool Empty;
        SortValue Value;
    };
    std::vector<Row> rows;
    rows.reserve(channels.size());
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const ChannelRecords &c = channels[i];
        const int slot = static_cast<int>(i);
        const bool empty = c.Rx.size() < 11 || IsEmptyRecord(c.Rx);
        rows.push_back({slot, empty, empty ? SortValue{} : ValueOf(c, key, slot)});
    }
    std::stable_sort(rows.begin(), rows.end(), [descending](const Row &a, const Row &b) {
        // Decided before the direction is looked at, so empty slots stay last in a descending view
        // too.
        if (a.Empty != b.Empty)
            return b.Empty;
        if (a.Empty)
            return false;
        // Descending swaps the operands instead of negating the result: equal values must compare
        // false both ways, or std::stable_sort would lose its valid ordering. Values 3, 1, 3 in
        // slots 0 to 2 give 0, 2, 1.
        return descending ? b.Value < a.Value : a.Value < b.Value;
    });
    std::vector<int> order;
    order.reserve(rows.size());
    for (const Row &row : rows)
        order.push_back(row.Slot);
    return order;
}

} // namespace quarn
