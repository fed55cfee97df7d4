#pragma once

#include <optional>
#include <string>

namespace quarn {

// The own position as its six page fields: degree texts, minute texts as shown (two digits,
// the decimal separator, three digits), hemisphere indexes (0 north/east, 1 south/west, -1 no
// choice).
struct PositionFields {
    std::string LatDeg;
    std::string LatMin;
    int NS = -1;
    std::string LongDeg;
    std::string LongMin;
    int EW = -1;
    bool operator==(const PositionFields &) const = default;
};

// Splits the radio's 17-character position value. A hemisphere character that is not a
// decimal number (a short reply) is a ConversionError.
PositionFields DecodePosition(const std::string &value, char separator);
// The 17 characters the radio takes; nothing when the fields do not make that form (degree
// fields of other lengths, minute fields not two and three digits, a hemisphere not chosen).
std::optional<std::string> EncodePosition(const PositionFields &fields);

// The icon as its page fields: kind (0 built-in, 1 table and symbol), built-in icon index
// (-1 none), table and symbol characters ("" none).
struct IconFields {
    int Kind = 0;
    int Icon = 0;
    std::string Table;
    std::string Symbol;
    bool operator==(const IconFields &) const = default;
};

// Applies the radio's icon value to the fields: kind 0 sets the built-in icon from its hex
// digit (one the list lacks gives no choice, 15 included), kind 1 the table and symbol; any
// other kind only sets the kind. A kind that is not a number is a ConversionError.
IconFields DecodeIcon(const std::string &value, const IconFields &current);
// "0," and the icon's hex digit, or "1," with table and symbol; nothing when the icon, the
// table or the symbol the kind needs is not chosen.
std::optional<std::string> EncodeIcon(const IconFields &fields);

} // namespace quarn
