#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace quarn {

// A file that is not well-formed CSV, or whose content cannot be what it must be; names the
// line (1-based) where the trouble starts.
class CsvFormatError : public std::runtime_error {
public:
    CsvFormatError(int line, const std::string &reason)
        : std::runtime_error("line " + std::to_string(line) + ": " + reason), line_(line),
          reason_(reason) {}
    int Line() const { return line_; }
    const std::string &Reason() const { return reason_; }

private:
    int line_;
    std::string reason_;
};

// One record of a CSV file and the line it starts on.
struct CsvRow {
    int Line = 0;
    std::vector<std::string> Fields;
};

// Reads and writes comma-separated text with libcsv: quoted fields may hold commas, quotes
// (doubled) and line breaks, and round-trip unchanged.
class CsvTable {
public:
    // The file's records, blank lines left out. A leading UTF-8 byte-order mark is ignored.
    // Raises CsvFormatError at a malformed quote or a quote left open at the end.
    static std::vector<CsvRow> Parse(const std::string &bytes);

    // The records as text with CR LF line ends; a field is quoted only when it must be.
    static std::string Write(const std::vector<std::vector<std::string>> &rows);
};

} // namespace quarn
