#pragma once

#include <string_view>

namespace quarn::radiosim {

// The shapes a value can take in the radio's replies and write commands. Each stored value has
// one shape; a write whose value does not fit it is refused, as the radio refuses it.
enum class ValueKind {
    Digit,       // one decimal digit within [min, max]
    TwoDigits,   // two decimal digits within [min, max] (contrast)
    FourDigits,  // four decimal digits within [min, max] (position limit)
    ToneNumber,  // two digits, a radio tone number: 01, 03 to 39
    Text,        // printable text of any length, also empty
    Position,    // 17 digits, hemisphere digits 0 or 1 at positions 8 and 17
    Icon,        // "0," and a built-in icon digit 0-E, or "1," table "/" or "\" and a symbol
    Record,      // memory record, normal form (13 fields)
    ShortRecord, // VFO record, short form (12 fields, no lockout)
    CallRecord,  // call channel record: short form or normal form
    TxRecord,    // transmit half of a split channel: 11 digits, a comma, a step digit, maybe ","
    Limits,      // program VFO range: five digits, a comma, five digits
};

// One value shape with its bounds (only the numeric shapes use the bounds).
struct ValueFormat {
    ValueKind kind = ValueKind::Text;
    int min = 0;
    int max = 0;

    bool Accepts(std::string_view value) const;
};

// True when the text is a memory record with the given number of fields (12 or 13).
bool IsMemoryRecord(std::string_view text, int fieldCount);
// True for the radio's tone numbers 01 and 03 to 39, always two digits.
bool IsToneNumber(std::string_view text);
// True when the record's frequency field is all zeros (an empty channel).
bool HasZeroFrequency(std::string_view record);

} // namespace quarn::radiosim
