/*
 * Turns the channels of a radio image into a printable list in two stages. BuildChannelCard walks
 * the slots and gathers plain texts into rows, and ChannelCardHtml renders that card as one page
 * without looking at the image again. Texts stay unescaped in the card and are escaped while the
 * page is put together, so nothing is escaped twice. BuildChannelCard leaves Origin empty; a
 * caller that wants it on the page must set it between the two steps.
 */
#include "ChannelCard.h"

#include "ChannelSummary.h"
#include "InputFile.h"
#include "MemoryRecord.h"
#include "Paths.h"
#include "RadioImage.h"
#include "TextBytes.h"

namespace quarn {

namespace {

// The lockout field sits at the end of the record: character 34 of the split form, 43 of the
// normal one.
bool LockedOut(std::string_view record) {
    // The split test has to come first, because it decides which position holds the field. A value
    // other than "1" counts as not locked out.
    return RecordField(record, IsSplitRecord(record) ? kSplitRecordLength : kNormalRecordLength) ==
           "1";
}

std::string BaseNameOf(std::string_view path) {
    return platform::FileNameOf(path);
}

// For paper, the header group repeats the column titles on each page, and the row rule keeps a
// channel from being cut by a page break.
const char *const kStyle = R"(
body { font-family: "DejaVu Sans", Arial, Helvetica, sans-serif; font-size: 9pt; color: #000;
       background: #fff; margin: 1em; }
h1 { font-size: 12pt; margin: 0 0 2pt 0; }
p.facts { font-size: 8pt; margin: 0 0 6pt 0; }
table { border-collapse: collapse; }
th, td { border: 1px solid #888; padding: 1px 4px; white-space: nowrap; }
th { background: #e4e4e4; text-align: left; font-size: 8pt; }
td.num { text-align: right; font-family: "DejaVu Sans Mono", "Courier New", monospace; }
thead { display: table-header-group; }
tr { page-break-inside: avoid; }
@media print { body { margin: 0; } @page { margin: 12mm; } }
)";

} // namespace

std::string HtmlEscape(std::string_view text) {
    return MarkupEscaped(text, "&#39;");
}

ChannelCard BuildChannelCard(const RadioImage &image, std::string_view filePath, std::string date,
                             char separator) {
    ChannelCard card;
    card.Model = ModelName(image.RadioModel);
    card.FileName = BaseNameOf(filePath);
    card.Date = std::move(date);
    for (int i = 0; i < ChannelTable::kSlotCount; ++i) {
        const ChannelTable::Slot &slot = image.Channels.At(i);
        const Hertz rx = RecordFrequency(slot.RxRecord);
        // A slot without a usable frequency is skipped even when its record is not the empty one,
        // so the card has no row reading zero MHz.
        if (IsEmptyRecord(slot.RxRecord) || rx == 0)
            continue;
        const ChannelSummary summary = SummarizeChannel(slot.RxRecord, slot.TxRecord, separator);
        ChannelCardRow row;
        row.Channel = ChannelTable::ChannelId(i);
        row.Frequency = FormatFrequencyMHz(rx, separator);
        row.Name = slot.Name;
        row.Shift = summary.Shift;
        row.Offset = summary.Offset;
        row.Tone = summary.Tone;
        row.Step = summary.Step;
        row.Lockout = LockedOut(slot.RxRecord);
        card.Rows.push_back(std::move(row));
    }
    return card;
}

std::string ChannelCardHtml(const ChannelCard &card) {
    const std::string model = HtmlEscape(card.Model);
    // A file name wins over the origin. With neither, the page says "(not saved)"; with an origin
    // only, that text follows it.
    const std::string file = !card.FileName.empty() ? HtmlEscape(card.FileName)
                             : card.Origin.empty()  ? std::string("(not saved)")
                                                    : "(not saved) " + HtmlEscape(card.Origin);
    std::string html;
    html.reserve(4096 + card.Rows.size() * 256);
    html += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<title>Channels " + model + " - " + file + "</title>\n";
    html += "<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
    html += "<h1>" + model + " memory channels</h1>\n";
    html += "<p class=\"facts\">File: " + file +
            " &nbsp;&middot;&nbsp; Printed: " + HtmlEscape(card.Date) + " &nbsp;&middot;&nbsp; " +
            std::to_string(card.Rows.size()) + (card.Rows.size() == 1 ? " channel" : " channels") +
            " in use</p>\n";
    // This branch closes the page itself, since the closing tags further down belong to the table.
    if (card.Rows.empty()) {
        html += "<p>No memory channel is in use.</p>\n</body>\n</html>\n";
        return html;
    }
    html += "<table cellspacing=\"0\" cellpadding=\"2\" border=\"1\">\n<thead><tr><th>Ch</th>"
            "<th>Frequency (MHz)</th><th>Name</th><th>Shift</th><th>Offset / TX (MHz)</th>"
            "<th>Tone (Hz)</th><th>Step</th><th>Lockout</th></tr></thead>\n<tbody>\n";
    for (const ChannelCardRow &row : card.Rows) {
        // The cells must keep the order of the headings above. The name is converted to UTF-8
        // before escaping: the other way round, a Latin-1 byte such as 0xE9 would be replaced by
        // U+FFFD.
        html += "<tr><td class=\"num\">" + HtmlEscape(row.Channel) + "</td><td class=\"num\">" +
                HtmlEscape(row.Frequency) + "</td><td>" + HtmlEscape(Utf8FromBytes(row.Name)) +
                "</td><td>" + HtmlEscape(row.Shift) + "</td><td class=\"num\">" +
                HtmlEscape(row.Offset) + "</td><td>" + HtmlEscape(row.Tone) + "</td><td>" +
                HtmlEscape(row.Step) + "</td><td>" + (row.Lockout ? "Yes" : "") + "</td></tr>\n";
    }
    html += "</tbody>\n</table>\n</body>\n</html>\n";
    return html;
}

} // namespace quarn
