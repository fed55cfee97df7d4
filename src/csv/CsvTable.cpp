/*
 * Parses by feeding libcsv single bytes, with a ParseState shared by its callbacks: OnField
 * gathers the fields of the current record and OnRowEnd files it under its starting line. Writing
 * quotes fields so that the same parser gives them back unchanged.
 */
#include "CsvTable.h"

#include <csv.h>

#include <memory>

namespace quarn {

namespace {

struct ParseState {
    std::vector<CsvRow> rows;
    CsvRow current;
    int line = 1;     // line of the byte being fed
    int rowStart = 0; // line the current record started on; 0 before its first byte
};

void OnField(void *text, std::size_t length, void *data) {
    auto *state = static_cast<ParseState *>(data);
    // Copied at once, because libcsv reuses its buffer for the next field.
    state->current.Fields.emplace_back(static_cast<const char *>(text), length);
}

void OnRowEnd(int, void *data) {
    auto *state = static_cast<ParseState *>(data);
    state->current.Line = state->rowStart != 0 ? state->rowStart : state->line;
    state->rows.push_back(std::move(state->current));
    state->current = CsvRow{};
    state->rowStart = 0;
}

bool NeedsQuotes(const std::string &field) {
    if (field.empty())
        return false;
    // libcsv drops blanks and tabs around an unquoted field, so these need quotes to survive a
    // round trip.
    if (field.front() == ' ' || field.front() == '\t' || field.back() == ' ' ||
        field.back() == '\t')
        return true;
    return field.find_first_of(",\"\r\n") != std::string::npos;
}

} // namespace

std::vector<CsvRow> CsvTable::Parse(const std::string &bytes) {
    csv_parser parser{};
    // Strict mode refuses misplaced quotes; CSV_STRICT_FINI makes csv_fini fail on a quote still
    // open.
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
        throw std::runtime_error("CSV reader could not start");
    // Frees the parser's buffer on the throwing paths too.
    std::unique_ptr<csv_parser, void (*)(csv_parser *)> release(&parser, csv_free);

    ParseState state;
    std::size_t start = 0;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        start = 3;
    // One byte at a time, so that the line of every record and of an error is known.
    for (std::size_t i = start; i < bytes.size(); ++i) {
        const char byte = bytes[i];
        if (state.rowStart == 0 && byte != '\r' && byte != '\n')
            state.rowStart = state.line;
        if (csv_parse(&parser, &byte, 1, OnField, OnRowEnd, &state) != 1) {
            throw CsvFormatError(state.line,
                                 std::string("malformed CSV (") + csv_strerror(csv_error(&parser)) +
                                     "): a quote must open a field, and end it or be doubled");
        }
        // CR LF, LF alone and CR alone each end one line.
        if (byte == '\r' || (byte == '\n' && (i == start || bytes[i - 1] != '\r')))
            ++state.line;
    }
    // Also delivers a last record that has no line end.
    if (csv_fini(&parser, OnField, OnRowEnd, &state) != 0) {
        throw CsvFormatError(state.rowStart != 0 ? state.rowStart : state.line,
                             "malformed CSV: a quoted field is not closed");
    }
    return state.rows;
}

std::string CsvTable::Write(const std::vector<std::vector<std::string>> &rows) {
    std::string text;
    for (const auto &row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += ',';
            const std::string &field = row[i];
            if (!NeedsQuotes(field)) {
                text += field;
                continue;
            }
            // Room for the worst case, every character a doubled quote, plus the enclosing pair. A
            // field a"b gets 8 bytes, uses 6 and is cut to that.
            std::string quoted(field.size() * 2 + 2, '\0');
            quoted.resize(csv_write(quoted.data(), quoted.size(), field.data(), field.size()));
            text += quoted;
        }
        text += "\r\n";
    }
    return text;
}

} // namespace quarn
