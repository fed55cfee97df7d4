/*
 * Decides whether a text has the shape that a kind of radio value requires. Accepts picks the
 * check by kind, and the checks build on a few helpers for digits, flags and comma-separated
 * fields. They look at characters, widths and ranges only; nothing is stored or converted for the
 * caller.
 */
#include "ValueFormat.h"

#include <algorithm>
#include <vector>

namespace quarn::radiosim {

namespace {

// True for an empty text, so callers check the length as well.
bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool DigitsInRange(std::string_view text, std::size_t width, int min, int max) {
    if (text.size() != width || !AllDigits(text)) {
        return false;
    }
    int value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
    }
    return value >= min && value <= max;
}

bool IsPrintableText(std::string_view text) {
    // Bytes above 127 pass: the program sends names as Latin-1 bytes.
    return std::none_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, a byte above 127 would be negative and fail the test below without
        // this cast.
        auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// Empty fields are kept: "a,,b" gives three and an empty text gives one. The views point into text
// and last only as long as its characters.
std::vector<std::string_view> SplitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

bool IsFlag(std::string_view text) {
    return text == "0" || text == "1";
}

bool IsIcon(std::string_view value) {
    if (value.size() == 3 && value.substr(0, 2) == "0,") {
        char c = value[2];
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'E') || (c >= 'a' && c <= 'e');
    }
    if (value.size() == 4 && value.substr(0, 2) == "1,") {
        return (value[2] == '/' || value[2] == '\\') && value[3] >= '!' && value[3] <= '~';
    }
    return false;
}

// For example, "51285000000072501" passes: 17 digits, with 0 at index 7 and 1 at index 16.
bool IsPosition(std::string_view value) {
    return value.size() == 17 && AllDigits(value) && IsFlag(value.substr(7, 1)) &&
           IsFlag(value.substr(16, 1));
}

// One trailing comma is allowed, so "00145500000,5" and "00145500000,5," both pass.
bool IsTxRecord(std::string_view value) {
    if (value.size() == 14 && value.back() == ',') {
        value.remove_suffix(1);
    }
    return value.size() == 13 && AllDigits(value.substr(0, 11)) && value[11] == ',' &&
           AllDigits(value.substr(12, 1));
}

bool IsLimits(std::string_view value) {
    return value.size() == 11 && AllDigits(value.substr(0, 5)) && value[5] == ',' &&
           AllDigits(value.substr(6, 5));
}

} // namespace

// The width is fixed, so "09" passes and "9" does not.
bool IsToneNumber(std::string_view text) {
    return DigitsInRange(text, 2, 1, 39) && text != "02";
}

bool IsMemoryRecord(std::string_view text, int fieldCount) {
    std::vector<std::string_view> f = SplitFields(text);
    // Must stay ahead of the field checks, which index up to f[11], or f[12] for 13 fields.
    // "00145500000,0,0,0,0,0,,09,,09,000600000,0" passes as 12 fields, with f[6] and f[8] empty.
    if (static_cast<int>(f.size()) != fieldCount || (fieldCount != 12 && fieldCount != 13)) {
        return false;
    }
    bool frequency = f[0].size() == 11 && AllDigits(f[0]);
    bool stepAndShift = DigitsInRange(f[1], 1, 0, 9) && DigitsInRange(f[2], 1, 0, 2);
    bool reverseToneCtcss = IsFlag(f[3]) && IsFlag(f[4]) && IsFlag(f[5]);
    bool toneNumbers = f[6].empty() && IsToneNumber(f[7]) && f[8].empty() && IsToneNumber(f[9]);
    bool offset = f[10].size() == 9 && AllDigits(f[10]);
    bool ok = frequency && stepAndShift && reverseToneCtcss && toneNumbers && offset &&
              IsFlag(f[11]);                          // mode
    return ok && (fieldCount == 12 || IsFlag(f[12])); // lockout
}

// Looks at the first 11 characters only and does not check the rest; a shorter text gives false.
bool HasZeroFrequency(std::string_view record) {
    return record.substr(0, 11) == "00000000000";
}

// min and max count only for the three digit kinds; the other kinds ignore them.
bool ValueFormat::Accepts(std::string_view value) const {
    switch (kind) {
    case ValueKind::Digit:
        return DigitsInRange(value, 1, min, max);
    case ValueKind::TwoDigits:
        return DigitsInRange(value, 2, min, max);
    case ValueKind::FourDigits:
        return DigitsInRange(value, 4, min, max);
    case ValueKind::ToneNumber:
        return IsToneNumber(value);
    case ValueKind::Text:
        return IsPrintableText(value);
    case ValueKind::Position:
        return IsPosition(value);
    case ValueKind::Icon:
        return IsIcon(value);
    case ValueKind::Record:
        return IsMemoryRecord(value, 13);
    case ValueKind::ShortRecord:
        return IsMemoryRecord(value, 12);
    case ValueKind::CallRecord:
        return IsMemoryRecord(value, 12) || IsMemoryRecord(value, 13);
    case ValueKind::TxRecord:
        return IsTxRecord(value);
    case ValueKind::Limits:
        return IsLimits(value);
    }
    return false;
}

} // namespace quarn::radiosim
