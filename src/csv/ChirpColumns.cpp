/*
 * Converts a ChirpChannel to CSV fields and back through pairs of lambdas, most of them bound to a
 * member pointer. Small factories make the columns that share a pattern, and BuildTable adds those
 * with rules of their own. Header and Row walk the same table, so names and values line up by
 * position. A column's reader returns nullopt for success and an error text for failure, while
 * ParseScaled returns nullopt for failure. Decimal values pass through integers in both
 * directions, without floating point.
 */
#include "ChirpColumns.h"

#include "InputFile.h"

#include "SaveFileLines.h"

#include <cctype>

namespace quarn {

namespace {

using Column = ChirpColumns::Column;
using ReadResult = std::optional<std::string>;

// The reader trims the text and accepts whatever is left. An unknown Duplex or Mode therefore gets
// through here and is left to the channel rules, which can skip one row instead of failing the
// file.
Column TextColumn(const char *header, std::string ChirpChannel::*member) {
    return {header, [member](const ChirpChannel &c) { return c.*member; },
            [member](const std::string &text, ChirpChannel &c) -> ReadResult {
                c.*member = TrimLine(text);
                return std::nullopt;
            }};
}

// A column of hertz written as MHz with six decimals, as CHIRP writes it.
Column MegahertzColumn(const char *header, Hertz ChirpChannel::*member, bool required) {
    return {header,
            [member](const ChirpChannel &c) { return ChirpColumns::FormatScaled(c.*member, 6); },
            [member, header](const std::string &text, ChirpChannel &c) -> ReadResult {
                // An empty field is 0 Hz and no error, even in the required Frequency column, so a
                // row without a frequency can be skipped on its own.
                if (TrimLine(text).empty()) {
                    c.*member = 0;
                    return std::nullopt;
                }
                auto value = ChirpColumns::ParseScaled(text, 6);
                if (!value)
                    return std::string(header) + " " + QuoteForMessage(text) +
                           " is not a number of MHz";
                c.*member = *value;
                return std::nullopt;
            },
            required};
}

Column ToneColumn(const char *header, int ChirpChannel::*member) {
    return {header,
            [member](const ChirpChannel &c) { return ChirpColumns::FormatScaled(c.*member, 1); },
            [member, header](const std::string &text, ChirpChannel &c) -> ReadResult {
                if (TrimLine(text).empty())
                    return std::nullopt; // keeps 88.5 Hz
                auto value = ChirpColumns::ParseScaled(text, 1);
                // The limit is in tenths, so 10000.0 Hz still passes. It also keeps the cast to
                // int in range. Whether the radio has the tone is not decided here.
                if (!value || *value > 100000)
                    return std::string(header) + " " + QuoteForMessage(text) +
                           " is not a tone in Hz";
                c.*member = static_cast<int>(*value);
                return std::nullopt;
            }};
}

// Keeps a column in the header that has no member behind it: its field is written empty, and its
// text is ignored on reading.
Column FixedColumn(const char *header) {
    return {header, [](const ChirpChannel &) { return std::string(); },
            [](const std::string &, ChirpChannel &) -> ReadResult { return std::nullopt; }};
}

// The order of the push_back calls is the column order of an export.
std::vector<Column> BuildTable() {
    std::vector<Column> table;
    table.push_back({"Location", [](const ChirpChannel &c) { return std::to_string(c.Location); },
                     [](const std::string &text, ChirpChannel &c) -> ReadResult {
                         const std::string trimmed = TrimLine(text);
                         auto value = ParseInteger(trimmed);
                         // Far wider than the radio's 0-219 on purpose of the row rules: Location
                         // 500 reads without error and can then be skipped as a single row, while
                         // text that is no integer, or a number beyond a million either way, is an
                         // error.
                         if (!value || *value < -1000000 || *value > 1000000)
                             return "Location " + QuoteForMessage(text) + " is not a whole number";
                         c.Location = static_cast<long>(*value);
                         return std::nullopt;
                     },
                     true});
    table.push_back({"Name", [](const ChirpChannel &c) { return c.Name; },
                     [](const std::string &text, ChirpChannel &c) -> ReadResult {
                         c.Name = text; // the channel rules trim and check it
                         return std::nullopt;
                     }});
    table.push_back(MegahertzColumn("Frequency", &ChirpChannel::Frequency, true));
    table.push_back(TextColumn("Duplex", &ChirpChannel::Duplex));
    table.push_back(MegahertzColumn("Offset", &ChirpChannel::Offset, false));
    table.push_back(TextColumn("Tone", &ChirpChannel::ToneMode));
    table.push_back(ToneColumn("rToneFreq", &ChirpChannel::RToneTenths));
    table.push_back(ToneColumn("cToneFreq", &ChirpChannel::CToneTenths));
    table.push_back(TextColumn("DtcsCode", &ChirpChannel::DtcsCode));
    table.push_back(TextColumn("DtcsPolarity", &ChirpChannel::DtcsPolarity));
    table.push_back(TextColumn("RxDtcsCode", &ChirpChannel::RxDtcsCode));
    table.push_back(TextColumn("CrossMode", &ChirpChannel::CrossMode));
    table.push_back(TextColumn("Mode", &ChirpChannel::Mode));
    // Step is in hertz, which is kHz with three decimals, but the field is written with two.
    // "12.50" reads as 12500; writing divides by 10 and formats 1250 as "12.50". The division
    // drops the last digit, so 8333 is written as "8.33".
    table.push_back(
        {"TStep", [](const ChirpChannel &c) { return ChirpColumns::FormatScaled(c.Step / 10, 2); },
         [](const std::string &text, ChirpChannel &c) -> ReadResult {
             if (TrimLine(text).empty()) {
                 c.Step = 0;
                 return std::nullopt;
             }
             auto value = ChirpColumns::ParseScaled(text, 3);
             if (!value)
                 return "TStep " + QuoteForMessage(text) + " is not a number of kHz";
             c.Step = *value;
             return std::nullopt;
         }});
    table.push_back(TextColumn("Skip", &ChirpChannel::Skip));
    table.push_back(TextColumn("Power", &ChirpChannel::Power));
    table.push_back({"Comment", [](const ChirpChannel &c) { return c.Comment; },
                     [](const std::string &text, ChirpChannel &c) -> ReadResult {
                         c.Comment = text;
                         return std::nullopt;
                     }});
    for (const char *header : {"URCALL", "RPT1CALL", "RPT2CALL", "DVCODE"})
        table.push_back(FixedColumn(header));
    return table;
}

} // namespace

const std::vector<Column> &ChirpColumns::Table() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<Column> table = BuildTable();
    return table;
}

std::vector<std::string> ChirpColumns::Header() {
    std::vector<std::string> header;
    for (const Column &column : Table())
        header.emplace_back(column.Header);
    return header;
}

std::vector<std::string> ChirpColumns::Row(const ChirpChannel &channel) {
    std::vector<std::string> row;
    for (const Column &column : Table())
        row.push_back(column.Write(channel));
    return row;
}

std::optional<std::int64_t> ChirpColumns::ParseScaled(const std::string &text, int decimals) {
    const std::string trimmed = TrimLine(text);
    // The length limit counts all characters left after trimming, leading zeros and surplus
    // decimals included.
    if (trimmed.empty() || trimmed.size() > 30)
        return std::nullopt;
    std::int64_t whole = 0;
    std::size_t i = 0;
    bool digits = false;
    for (; i < trimmed.size() && std::isdigit(static_cast<unsigned char>(trimmed[i])); ++i) {
        whole = whole * 10 + (trimmed[i] - '0');
        digits = true;
        // Tested after each digit, so the multiplication cannot overflow. With 6 decimals the
        // largest result is about 10^18, which still fits in 64 bits; a caller asking for more
        // decimals would need a lower limit.
        if (whole > 1000000000000LL)
            return std::nullopt;
    }
    std::int64_t fraction = 0;
    int taken = 0;
    bool roundUp = false;
    if (i < trimmed.size() && trimmed[i] == '.') {
        ++i;
        for (; i < trimmed.size() && std::isdigit(static_cast<unsigned char>(trimmed[i])); ++i) {
            digits = true;
            // The first digit past the scale decides the rounding. Later ones change nothing but
            // must still be digits.
            if (taken < decimals) {
                fraction = fraction * 10 + (trimmed[i] - '0');
                ++taken;
            } else if (taken == decimals) {
                roundUp = trimmed[i] >= '5';
                ++taken;
            }
        }
    }
    // A sign, an exponent or a second point stops the scan early and is refused here. "5." and
    // ".5" pass, while "." alone has no digit and fails.
    if (!digits || i != trimmed.size())
        return std::nullopt;
    // Pads a short fraction to full scale: "146.52" with 6 decimals gives 52 after two digits,
    // then 520000.
    for (; taken < decimals; ++taken)
        fraction *= 10;
    std::int64_t scale = 1;
    for (int d = 0; d < decimals; ++d)
        scale *= 10;
    // Rounding is added to the total so that it carries: "0.9999995" with 6 decimals becomes
    // 999999 + 1, exactly one unit of the whole part.
    return whole * scale + fraction + (roundUp ? 1 : 0);
}

// Expects a value of zero or more, as ParseScaled yields; a minus sign in the remainder would
// upset the padding below.
std::string ChirpColumns::FormatScaled(std::int64_t value, int decimals) {
    std::int64_t scale = 1;
    for (int d = 0; d < decimals; ++d)
        scale *= 10;
    std::string text = std::to_string(value / scale);
    if (decimals > 0) {
        std::string fraction = std::to_string(value % scale);
        text += '.';
        // The remainder has lost its leading zeros. For 145050000 with 6 decimals it is "50000",
        // so one zero goes in front to give "145.050000".
        text.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
        text += fraction;
    }
    return text;
}

} // namespace quarn
