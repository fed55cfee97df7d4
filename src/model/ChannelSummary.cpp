#include "ChannelSummary.h"

#include "MemoryRecord.h"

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
    text.erase(text.find(' '));
    for (char &c : text)
        if (c == '.')
            c = separator;
    return text;
}

} // namespace

ChannelSummary SummarizeChannel(std::string_view rxRecord, std::string_view txRecord,
                                char separator) {
    ChannelSummary summary;
    if (rxRecord.size() < 11 || IsEmptyRecord(rxRecord))
        return summary;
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
                summary.Offset = FormatFrequencyMHz(*offset, separator);
        }
    }
    if (RecordField(rxRecord, 17) == "1")
        summary.Shift += summary.Shift.empty() ? "R" : " R";

    if (RecordField(rxRecord, 19) == "1")
        summary.Tone = "T " + ToneText(RecordField(rxRecord, 24, 2), separator);
    else if (RecordField(rxRecord, 21) == "1")
        summary.Tone = "CT " + ToneText(RecordField(rxRecord, 28, 2), separator);
    return summary;
}

} // namespace quarn
