/*
 * Converts the radio's position and icon values to page fields and back, holding no state.
 * Decoding cuts fixed character positions and throws where a needed number is missing; encoding
 * checks the fields first and returns nothing rather than a malformed value.
 */
#include "SettingCodecs.h"

#include "MemoryRecord.h"

#include <cctype>

namespace quarn {

namespace {

bool AllDigits(std::string_view text, std::size_t count) {
    if (text.size() != count)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Two digits, any one separator, three digits: the minute field as shown.
bool CompleteMinutes(std::string_view text) {
    // The size test must come first, as substr(3) throws on a text shorter than three characters.
    return text.size() == 6 && AllDigits(text.substr(0, 2), 2) && AllDigits(text.substr(3), 3);
}

std::string Part(const std::string &value, int pos, int len) {
    return std::string(RecordField(value, pos, len));
}

} // namespace

// With '.' as separator, "35412340139451231" gives 35, 41.234, 0, 139, 45.123 and 1.
PositionFields DecodePosition(const std::string &value, char separator) {
    PositionFields f;
    f.LatDeg = Part(value, 1, 2);
    f.LatMin = Part(value, 3, 2) + separator + Part(value, 5, 3);
    f.NS = IntegerOrThrow(RecordField(value, 8, 1));
    f.LongDeg = Part(value, 9, 3);
    f.LongMin = Part(value, 12, 2) + separator + Part(value, 14, 3);
    f.EW = IntegerOrThrow(RecordField(value, 17, 1));
    return f;
}

std::optional<std::string> EncodePosition(const PositionFields &f) {
    auto hemisphere = [](int index) { return index == 0 || index == 1; };
    if (!AllDigits(f.LatDeg, 2) || !CompleteMinutes(f.LatMin) || !hemisphere(f.NS) ||
        !AllDigits(f.LongDeg, 3) || !CompleteMinutes(f.LongMin) || !hemisphere(f.EW))
        return std::nullopt;
    // Skipping index 2 of the minutes drops the separator, whichever character it is.
    return f.LatDeg + f.LatMin.substr(0, 2) + f.LatMin.substr(3, 3) + std::to_string(f.NS) +
           f.LongDeg + f.LongMin.substr(0, 2) + f.LongMin.substr(3, 3) + std::to_string(f.EW);
}

IconFields DecodeIcon(const std::string &value, const IconFields &current) {
    // Fields the received kind does not use keep their current choice.
    IconFields f = current;
    f.Kind = IntegerOrThrow(RecordField(value, 1, 1));
    const std::string_view third = RecordField(value, 3, 1);
    if (f.Kind == 0) {
        const int c = third.empty() ? 0 : std::toupper(static_cast<unsigned char>(third[0]));
        int index = 0;
        if (c >= '0' && c <= '9')
            index = c - '0';
        else if (c >= 'A' && c <= 'F')
            index = c - 'A' + 10;
        // "0,A" gives 10 and "0,F" gives -1; a missing or non-hex character gives 0.
        f.Icon = index <= 14 ? index : -1;
    } else if (f.Kind == 1) {
        f.Table = std::string(third);
        f.Symbol = std::string(RecordField(value, 4, 1));
    }
    return f;
}

std::optional<std::string> EncodeIcon(const IconFields &f) {
    if (f.Kind == 0) {
        // The digit string has 15 characters, so 14 is the last valid index.
        if (f.Icon < 0 || f.Icon > 14)
            return std::nullopt;
        return std::string("0,") + "0123456789ABCDE"[f.Icon];
    }
    if (f.Table.size() != 1 || f.Symbol.size() != 1)
        return std::nullopt;
    return "1," + f.Table + f.Symbol;
}

} // namespace quarn
