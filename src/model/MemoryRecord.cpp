#include "MemoryRecord.h"

#include "Errors.h"

#include <cctype>

namespace quarn {

std::string_view RecordField(std::string_view record, int pos, int len)
{
    if (pos < 1 || len <= 0 || static_cast<std::size_t>(pos) > record.size())
        return {};
    return record.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len));
}

bool IsSplitRecord(std::string_view record) { return RecordField(record, 31) == ","; }

bool IsEmptyRecord(std::string_view record) { return record.substr(0, 11) == "00000000000"; }

std::optional<std::int64_t> ParseInteger(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size() || text.size() - i > 18)
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

int IntegerOrThrow(std::string_view text)
{
    auto value = ParseInteger(text);
    if (!value || *value < INT32_MIN || *value > INT32_MAX)
        throw ConversionError("'" + std::string(text) + "' is not a valid integer value");
    return static_cast<int>(*value);
}

Hertz RecordFrequency(std::string_view record)
{
    return ParseInteger(RecordField(record, 1, 11)).value_or(0);
}

int ToneIndexToNumber(int index) { return index == 0 ? 1 : index + 2; }

int ToneNumberToIndex(int number)
{
    int index = number - 1;
    if (index > 0)
        --index;
    return index;
}

std::string FormatFixedMHz(Hertz hertz, int decimals, char separator)
{
    bool negative = hertz < 0;
    Hertz magnitude = negative ? -hertz : hertz;
    Hertz unit = 1;
    for (int i = decimals; i < 6; ++i)
        unit *= 10;
    Hertz scaled = (magnitude + unit / 2) / unit; // in units of 10^-decimals MHz
    Hertz divisor = 1;
    for (int i = 0; i < decimals; ++i)
        divisor *= 10;
    std::string text = negative && scaled != 0 ? "-" : "";
    text += std::to_string(scaled / divisor);
    if (decimals > 0) {
        text += separator;
        text += ZeroPadded(scaled % divisor, decimals);
    }
    return text;
}

std::string FormatFrequencyMHz(Hertz hertz, char separator)
{
    std::string text = FormatFixedMHz(hertz, 5, separator);
    for (int i = 0; i < 2 && !text.empty() && text.back() == '0'; ++i)
        text.pop_back();
    return text;
}

std::optional<Hertz> ParseMHz(std::string_view text, char separator)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    text = text.substr(begin, end - begin);

    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    Hertz whole = 0;
    int digits = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
        if (digits > 9)
            return std::nullopt;
        whole = whole * 10 + (text[i] - '0');
    }
    Hertz fraction = 0; // in units of 10^-7 MHz, for rounding to the hertz
    if (i < text.size() && text[i] == separator) {
        ++i;
        int place = 0;
        bool roundUp = false;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
            int d = text[i] - '0';
            if (place < 6)
                fraction = fraction * 10 + d;
            else if (place == 6)
                roundUp = d >= 5;
            ++place;
        }
        for (; place < 6; ++place)
            fraction *= 10;
        if (roundUp)
            ++fraction;
    }
    if (i != text.size() || digits == 0)
        return std::nullopt;
    Hertz hertz = whole * 1000000 + fraction;
    return negative ? -hertz : hertz;
}

std::string ZeroPadded(std::int64_t value, int width)
{
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

} // namespace quarn
