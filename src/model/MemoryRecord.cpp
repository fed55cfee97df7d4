#include "MemoryRecord.h"

#include "Errors.h"
#include "InputFile.h"

#include <algorithm>

#include <cctype>

namespace quarn {

std::string_view RecordField(std::string_view record, int pos, int len) {
    if (pos < 1 || len <= 0 || static_cast<std::size_t>(pos) > record.size())
        return {};
    return record.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len));
}

bool IsSplitRecord(std::string_view record) {
    return RecordField(record, 31) == ",";
}

bool IsEmptyRecord(std::string_view record) {
    return record.substr(0, 11) == "00000000000";
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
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

int IntegerOrThrow(std::string_view text) {
    auto value = ParseInteger(text);
    if (!value || *value < INT32_MIN || *value > INT32_MAX)
        throw ConversionError("'" + std::string(text) + "' is not a valid integer value");
    return static_cast<int>(*value);
}

Hertz RecordFrequency(std::string_view record) {
    return ParseInteger(RecordField(record, 1, 11)).value_or(0);
}

int ToneIndexToNumber(int index) {
    return index == 0 ? 1 : index + 2;
}

int ToneNumberToIndex(int number) {
    int index = number - 1;
    if (index > 0)
        --index;
    return index;
}

std::string FormatFixedMHz(Hertz hertz, int decimals, char separator) {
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

std::string FormatFrequencyMHz(Hertz hertz, char separator) {
    std::string text = FormatFixedMHz(hertz, 5, separator);
    for (int i = 0; i < 2 && !text.empty() && text.back() == '0'; ++i)
        text.pop_back();
    return text;
}

std::optional<Hertz> ParseMHz(std::string_view text, char separator) {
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
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
             ++i, ++digits) {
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

std::string ZeroPadded(std::int64_t value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

namespace {

// A numeric field of the record: its 1-based position, width, name and allowed values.
struct RecordFieldRule {
    int Pos;
    int Width;
    const char *Name;
    int Min; // -1: any digits
    int Max;
};

std::string Quoted(std::string_view text) {
    return QuoteForMessage(text);
}

std::string Characters(int pos, int width) {
    return width == 1 ? "character " + std::to_string(pos)
                      : "characters " + std::to_string(pos) + "-" + std::to_string(pos + width - 1);
}

std::string CheckFields(std::string_view record, std::initializer_list<RecordFieldRule> rules,
                        std::initializer_list<int> commas) {
    for (int pos : commas)
        if (RecordField(record, pos) != ",")
            return "character " + std::to_string(pos) + " must be a comma, found " +
                   Quoted(RecordField(record, pos));
    for (const RecordFieldRule &rule : rules) {
        const std::string_view text = RecordField(record, rule.Pos, rule.Width);
        const bool digits =
            static_cast<int>(text.size()) == rule.Width &&
            std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        int value = 0;
        if (digits && rule.Min >= 0)
            for (char c : text)
                value = value * 10 + (c - '0');
        if (!digits || (rule.Min >= 0 && (value < rule.Min || value > rule.Max))) {
            std::string expected =
                rule.Min < 0 ? std::to_string(rule.Width) + " digits"
                : rule.Width == 1
                    ? "a digit " + std::to_string(rule.Min) + "-" + std::to_string(rule.Max)
                    : "a number " + ZeroPadded(rule.Min, rule.Width) + "-" +
                          ZeroPadded(rule.Max, rule.Width) + " in " + std::to_string(rule.Width) +
                          " digits";
            return "the " + std::string(rule.Name) + " (" + Characters(rule.Pos, rule.Width) +
                   ") must be " + expected + ", found " + Quoted(text);
        }
    }
    return {};
}

constexpr RecordFieldRule kFrequency{1, 11, "frequency", -1, 0};
constexpr RecordFieldRule kStep{13, 1, "step", 0, 9};
constexpr RecordFieldRule kShift{15, 1, "shift", 0, 2};
constexpr RecordFieldRule kReverse{17, 1, "reverse flag", 0, 1};
constexpr RecordFieldRule kToneOn{19, 1, "tone flag", 0, 1};
constexpr RecordFieldRule kCtcssOn{21, 1, "CTCSS flag", 0, 1};
constexpr RecordFieldRule kTone{24, 2, "tone number", 1, 39};
constexpr RecordFieldRule kCtcss{28, 2, "CTCSS number", 1, 39};
constexpr RecordFieldRule kOffset{31, 9, "offset", -1, 0};

} // namespace

std::string RecordLayoutError(std::string_view record, RecordForm form) {
    const int length = static_cast<int>(record.size());
    // Memory channels have the normal form; VFOs and call channels the short form, or the
    // normal one that stands for the radio's "N"; only call channels can be split.
    const bool splitAllowed = form != RecordForm::Vfo;
    const bool shortAllowed = form != RecordForm::Channel;
    if (splitAllowed && length == kSplitRecordLength && IsSplitRecord(record))
        return CheckFields(record,
                           {kFrequency, kStep, kShift, kReverse, kToneOn, kCtcssOn, kTone, kCtcss,
                            {32, 1, "mode", 0, 1}, {34, 1, "lockout flag", 0, 1}},
                           {12, 14, 16, 18, 20, 22, 23, 26, 27, 30, 31, 33});
    if (length == kNormalRecordLength)
        return CheckFields(record,
                           {kFrequency, kStep, kShift, kReverse, kToneOn, kCtcssOn, kTone, kCtcss,
                            kOffset, {41, 1, "mode", 0, 1}, {43, 1, "lockout flag", 0, 1}},
                           {12, 14, 16, 18, 20, 22, 23, 26, 27, 30, 40, 42});
    if (shortAllowed && length == kShortRecordLength)
        return CheckFields(record,
                           {kFrequency, kStep, kShift, kReverse, kToneOn, kCtcssOn, kTone, kCtcss,
                            kOffset, {41, 1, "mode", 0, 1}},
                           {12, 14, 16, 18, 20, 22, 23, 26, 27, 30, 40});
    std::string expected = shortAllowed ? std::to_string(kShortRecordLength) + " or " +
                                              std::to_string(kNormalRecordLength)
                                        : std::to_string(kNormalRecordLength);
    return "a record must be " + expected + " characters long" +
           (splitAllowed ? " (" + std::to_string(kSplitRecordLength) + " in split form)"
                         : std::string()) +
           ", found " + std::to_string(length) + ": " + Quoted(record);
}

std::string TxRecordLayoutError(std::string_view txRecord) {
    if (txRecord.empty())
        return {};
    if (txRecord.size() < 13)
        return "a transmit record must start with 11 digits, a comma and a step digit, found " +
               Quoted(txRecord);
    return CheckFields(txRecord, {{1, 11, "transmit frequency", -1, 0}, {13, 1, "step", 0, 9}},
                       {12});
}

} // namespace quarn
