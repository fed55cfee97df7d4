/*
 * Decodes one line of a TNC's monitor output, "SOURCE>DEST,PATH:payload", into a Packet.
 * DecodeMonitorLine checks the header and fills the addresses, then DecodePayload picks a decoder
 * by the payload's first character. Plain positions, objects and items share Position, which hands
 * the text after the coordinates to AfterPosition. Decoders that can fail leave the packet as it
 * was, by working on a copy or by writing after their last check, so the fallback in DecodePayload
 * starts without half-read values. A broken header gives no packet; a broken payload still gives
 * one, with the payload as its comment.
 */
#include "AprsPacket.h"

#include <cmath>
#include <cstdint>

namespace quarn::aprs {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// False for an empty text too, so a missing field is not taken for the number 0.
bool AllDigits(std::string_view text) {
    for (char c : text)
        if (!IsDigit(c))
            return false;
    return !text.empty();
}

// Expects text that AllDigits has accepted, and few enough digits for an int: nine fit, and
// overflow is not checked here.
int Number(std::string_view digits) {
    int n = 0;
    for (char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return TrimRight(text);
}

// A call or path element of the monitor header: printable, no blank, none of the header's own
// separators.
bool HeaderWord(std::string_view word) {
    if (word.empty())
        return false;
    for (char c : word) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '>' || c == ':' || c == ',' || c == '*')
            return false;
    }
    return true;
}

// ---- uncompressed positions ----

// "DDMM.hhN": a digit may be a blank (position ambiguity), counted as 0.
std::optional<double> Latitude(std::string_view text) {
    if (text.size() < 8 || text[4] != '.')
        return std::nullopt;
    int digits[6];
    // The places of the digits in the text; index 4 is the point and index 7 the hemisphere
    // letter.
    const int at[6] = {0, 1, 2, 3, 5, 6};
    for (int i = 0; i < 6; ++i) {
        const char c = text[at[i]];
        if (c == ' ')
            digits[i] = 0;
        else if (IsDigit(c))
            digits[i] = c - '0';
        else
            return std::nullopt;
    }
    const int degrees = digits[0] * 10 + digits[1];
    const int minutes = digits[2] * 10 + digits[3];
    const char h = text[7];
    if (minutes >= 60 || (h != 'N' && h != 'S' && h != 'n' && h != 's'))
        return std::nullopt;
    // "4903.50N" gives 49 + (3 + 50 / 100) / 60 = 49.0583. Minutes below 60 still allow
    // "9000.01N", which the limit of 90 below refuses.
    const double value = degrees + (minutes + (digits[4] * 10 + digits[5]) / 100.0) / 60.0;
    if (value > 90.0)
        return std::nullopt;
    return h == 'S' || h == 's' ? -value : value;
}

// "DDDMM.hhW".
std::optional<double> Longitude(std::string_view text) {
    if (text.size() < 9 || text[5] != '.')
        return std::nullopt;
    int digits[7];
    // One more degree digit than a latitude, so the point is at index 5 and the hemisphere letter
    // at 8.
    const int at[7] = {0, 1, 2, 3, 4, 6, 7};
    for (int i = 0; i < 7; ++i) {
        const char c = text[at[i]];
        if (c == ' ')
            digits[i] = 0;
        else if (IsDigit(c))
            digits[i] = c - '0';
        else
            return std::nullopt;
    }
    const int degrees = digits[0] * 100 + digits[1] * 10 + digits[2];
    const int minutes = digits[3] * 10 + digits[4];
    const char h = text[8];
    if (minutes >= 60 || (h != 'E' && h != 'W' && h != 'e' && h != 'w'))
        return std::nullopt;
    // "07201.75W" gives 72 + (1 + 75 / 100) / 60 = 72.0292, returned as -72.0292 because west is
    // negative.
    const double value = degrees + (minutes + (digits[5] * 10 + digits[6]) / 100.0) / 60.0;
    if (value > 180.0)
        return std::nullopt;
    return h == 'W' || h == 'w' ? -value : value;
}

// ---- compressed positions ----

bool Base91(std::string_view text, long &value) {
    // The first character weighs most, each counting from 33: "5L!!" has the digits 20, 43, 0, 0
    // and gives 20 * 91^3 + 43 * 91^2 = 15427503. When false is returned, value holds a partial
    // sum and must not be used.
    value = 0;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 33 || u > 124)
            return false;
        value = value * 91 + (u - 33);
    }
    return true;
}

// The 13 characters "TYYYYXXXXScsT"; true when they are a compressed position.
bool Compressed(std::string_view text, Packet &p) {
    if (text.size() < 13)
        return false;
    char table = text[0];
    if (!(table == '/' || table == '\\' || (table >= 'A' && table <= 'Z') ||
          (table >= 'a' && table <= 'j')))
        return false;
    long y = 0, x = 0;
    if (!Base91(text.substr(1, 4), y) || !Base91(text.substr(5, 4), x))
        return false;
    // With "5L!!" the latitude is 90 - 15427503 / 380926 = 49.5; with "<*e7" the longitude is -180
    // + 20427156 / 190463 = -72.75.
    const double lat = 90.0 - y / 380926.0;
    const double lon = -180.0 + x / 190463.0;
    if (lat < -90.0 || lat > 90.0 || lon < -180.0 || lon > 180.0)
        return false;
    // An overlay digit is sent as a letter, because Position takes a leading digit for an
    // uncompressed position. 'c' becomes '2' here.
    if (table >= 'a' && table <= 'j')
        table = static_cast<char>('0' + (table - 'a'));
    p.latitude = lat;
    p.longitude = lon;
    p.symbolTable = table;
    p.symbolCode = text[9];
    const auto c = static_cast<unsigned char>(text[10]);
    const auto s = static_cast<unsigned char>(text[11]);
    const auto t = static_cast<unsigned char>(text[12]);
    // A blank or out-of-range byte means no course, altitude or range; the position already stored
    // still counts, hence true.
    if (c == ' ' || c < 33 || s < 33 || t < 33 || c > 124 || s > 124)
        return true;
    // These two bits of the last byte say that the pair before it is an altitude. "S]" gives 50 *
    // 91 + 60 = 4610, and 1.002^4610 is about 10004 feet.
    if (((t - 33) & 0x18) == 0x10) {
        p.altitudeFeet = std::pow(1.002, (c - 33) * 91 + (s - 33));
    } else if (c - 33 <= 89) {
        // "7P" gives a course of 22 * 4 = 88 and a speed of 1.08^47 - 1, about 36.2 knots. Course
        // 0 is stored as 360, so a stored course stays within 1 to 360.
        const int course = (c - 33) * 4;
        p.course = course == 0 ? 360 : course;
        p.speedKnots = std::pow(1.08, s - 33) - 1.0;
    } else if (c == '{') {
        // '{' is the first character past the course range, 90 above '!'. With '?' after it the
        // range is 2 * 1.08^30, about 20.1 miles.
        p.rangeMiles = 2.0 * std::pow(1.08, s - 33);
    }
    return true;
}

// ---- data extensions, altitude, weather ----

// "ddd/sss" with digits, or blanks or dots for an unknown value.
bool CourseSpeed(std::string_view text, std::optional<int> &first, std::optional<int> &second) {
    if (text.size() < 7 || text[3] != '/')
        return false;
    auto field = [](std::string_view f, std::optional<int> &out) {
        // Digits, some senders with leading blanks instead of zeros.
        const auto first = f.find_first_not_of(' ');
        // " 88" gives 88. A field of blanks or dots passes the loop below and leaves its value
        // unset, which still counts as well formed, so "088/..." is accepted with the second value
        // unknown.
        if (first != std::string_view::npos && AllDigits(f.substr(first))) {
            out = Number(f.substr(first));
            return true;
        }
        for (char c : f)
            if (c != ' ' && c != '.')
                return false;
        return true;
    };
    // Both fields are read into locals first, so the caller's values stay untouched when the
    // second one is malformed.
    std::optional<int> a, b;
    if (!field(text.substr(0, 3), a) || !field(text.substr(4, 3), b))
        return false;
    first = a;
    second = b;
    return true;
}

// Takes "/A=nnnnnn" (feet, may be negative) out of the comment.
void TakeAltitude(Packet &p) {
    // Looks at the first "/A=" and needs six characters after it. "abc/A=001234def" gives 1234
    // feet and leaves the comment "abcdef"; with a malformed value the comment stays whole.
    const auto at = p.comment.find("/A=");
    if (at == std::string::npos || p.comment.size() < at + 9)
        return;
    const std::string_view digits = std::string_view(p.comment).substr(at + 3, 6);
    // The minus sign takes one of the six places: "-00123" is -123 feet.
    const bool negative = digits[0] == '-';
    if (!AllDigits(negative ? digits.substr(1) : digits))
        return;
    const int value = Number(negative ? digits.substr(1) : digits);
    p.altitudeFeet = negative ? -value : value;
    p.comment.erase(at, 9);
}

// The weather values "gXXXtXXXrXXXpXXXPXXXhXXbXXXXX" (any order, as sent), from the start of
// the text; returns what follows them.
std::string_view WeatherValues(std::string_view text, Weather &w) {
    // Each turn takes one key letter and its fixed-width value. "g005t077h50X1" sets gust 5,
    // temperature 77 and humidity 50, then stops at the unknown 'X' and returns "X1", which the
    // callers use as the comment.
    while (!text.empty()) {
        const char key = text[0];
        std::size_t width = 0;
        std::optional<int> *target = nullptr;
        // Takes values that are not kept, so that they are still consumed and the keys after them
        // are reached.
        std::optional<int> ignored;
        switch (key) {
        case 'c': width = 3, target = &w.windDirection; break;
        // After a position's wind extension, 's' is the snowfall.
        case 's': width = 3, target = w.windSpeed ? &ignored : &w.windSpeed; break;
        case 'g': width = 3, target = &w.windGust; break;
        case 't': width = 3, target = &w.temperature; break;
        case 'r': width = 3, target = &w.rainLastHour; break;
        case 'p': width = 3, target = &w.rainLast24Hours; break;
        case 'P': width = 3, target = &w.rainSinceMidnight; break;
        case 'h': width = 2, target = &w.humidity; break;
        case 'b': width = 5, target = &w.pressure; break;
        case 'L': width = 3, target = &ignored; break;
        case 'l': width = 3, target = &ignored; break;
        case '#': width = 3, target = &ignored; break;
        default: return text;
        }
        // A value cut short is handed back with its key letter, so it ends up in the comment.
        if (text.size() < 1 + width)
            return text;
        std::string_view field = text.substr(1, width);
        const bool negative = field[0] == '-';
        const std::string_view digits = negative ? field.substr(1) : field;
        if (AllDigits(digits)) {
            int value = Number(digits);
            if (negative)
                value = -value;
            // Two digits cannot hold 100, so a humidity of "00" means 100 percent.
            if (key == 'h' && value == 0)
                value = 100;
            *target = value;
        } else {
            // Blanks, dots or dashes mean the sensor has no reading: the value stays unset but the
            // field is consumed. Other characters show that this is comment text, not a value.
            for (char c : field)
                if (c != ' ' && c != '.' && c != '-')
                    return text;
        }
        text.remove_prefix(1 + width);
    }
    return text;
}

// What follows a position: a course/speed (or wind) extension, PHG, RNG, DFS, then the comment.
void AfterPosition(std::string_view rest, Packet &p, bool compressed) {
    // The symbol code decides how the rest is read: for '_' the seven characters after the
    // coordinates are wind, otherwise course and speed. Position must therefore set symbolCode
    // before calling.
    const bool weather = p.symbolCode == '_';
    if (weather) {
        Weather w;
        if (!compressed) {
            std::optional<int> dir, speed;
            if (CourseSpeed(rest, dir, speed)) {
                w.windDirection = dir;
                w.windSpeed = speed;
                rest.remove_prefix(7);
            }
        } else {
            // Compressed has stored the wind as the packet's course and speed. They move into the
            // weather and are cleared, so the station does not appear to travel. The remainder
            // turns 360 back into 0, and the speed goes from knots to miles per hour: 36.2 becomes
            // 42.
            if (p.course)
                w.windDirection = *p.course % 360;
            if (p.speedKnots)
                w.windSpeed = static_cast<int>(std::lround(*p.speedKnots * 1.150779));
            p.course.reset();
            p.speedKnots.reset();
        }
        rest = WeatherValues(rest, w);
        p.weather = w;
        // Objects and items set their type before Position runs, so a weather object stays an
        // object and still carries its weather.
        if (p.type == PacketType::Position)
            p.type = PacketType::Weather;
    } else if (!compressed && rest.size() >= 7) {
        std::optional<int> course, speed;
        if (CourseSpeed(rest, course, speed)) {
            // A course of 0 or above 360 is left unset, yet the seven characters are removed, as
            // they are no part of the comment.
            if (course && *course >= 1 && *course <= 360)
                p.course = *course;
            if (speed)
                p.speedKnots = *speed;
            rest.remove_prefix(7);
        } else if (rest.starts_with("RNG") && AllDigits(rest.substr(3, 4))) {
            p.rangeMiles = Number(rest.substr(3, 4));
            rest.remove_prefix(7);
        } else if ((rest.starts_with("PHG") || rest.starts_with("DFS")) &&
                   AllDigits(rest.substr(3, 3))) {
            // These extensions are dropped without being stored, so that "PHG5132" does not show
            // up at the start of the comment.
            rest.remove_prefix(7);
        }
    }
    // The comment must be in place first, because TakeAltitude searches it and cuts the altitude
    // out of it.
    p.comment = std::string(rest);
    TakeAltitude(p);
}

// A position, uncompressed or compressed, at the start of the text, with what follows it.
bool Position(std::string_view text, Packet &p) {
    // A digit or blank can start an uncompressed position but not a compressed one, whose first
    // character is '/', '\' or a letter.
    if (!text.empty() && (IsDigit(text[0]) || text[0] == ' ')) {
        // Nineteen characters: 8 of latitude, the symbol table, 9 of longitude and the symbol
        // code.
        if (text.size() < 19)
            return false;
        const auto lat = Latitude(text.substr(0, 8));
        const auto lon = Longitude(text.substr(9, 9));
        if (!lat || !lon)
            return false;
        p.latitude = lat;
        p.longitude = lon;
        p.symbolTable = text[8];
        p.symbolCode = text[18];
        AfterPosition(text.substr(19), p, false);
        return true;
    }
    if (!Compressed(text, p))
        return false;
    AfterPosition(text.substr(13), p, true);
    return true;
}

// ---- Mic-E ----

struct MicEChar {
    int digit = -1;  // -1 for a blank (ambiguity)
    int bit = 0;     // message bit
    bool custom = false;
    bool high = false; // the "P-Z" column: north, +100 degrees, west
};

// One character carries a latitude digit and, by its column, flags. '5' is a bare 5; 'B' is 1 with
// the message bit from the custom set; 'S' is 3 with the message bit and high. 'L' keeps the
// defaults: a blank digit with no flag.
std::optional<MicEChar> MicEDigit(char c) {
    MicEChar m;
    if (c >= '0' && c <= '9') {
        m.digit = c - '0';
    } else if (c >= 'A' && c <= 'J') {
        m.digit = c - 'A', m.bit = 1, m.custom = true;
    } else if (c == 'K') {
        m.bit = 1, m.custom = true;
    } else if (c == 'L') {
    } else if (c >= 'P' && c <= 'Y') {
        m.digit = c - 'P', m.bit = 1, m.high = true;
    } else if (c == 'Z') {
        m.bit = 1, m.high = true;
    } else {
        return std::nullopt;
    }
    return m;
}

// Bits must be 0 to 7. Bits 5 give "In Service" in the standard set and "Custom 2" in the custom
// one; mixed means that characters of both sets were found, so neither name applies.
const char *MicEStatusName(int bits, bool custom, bool mixed) {
    static const char *const standard[8] = {"Emergency", "Priority",  "Special",  "Committed",
                                            "Returning", "In Service", "En Route", "Off Duty"};
    static const char *const customs[8] = {"Emergency", "Custom 6", "Custom 5", "Custom 4",
                                           "Custom 3",  "Custom 2", "Custom 1", "Custom 0"};
    if (mixed)
        return "Unknown";
    return custom ? customs[bits] : standard[bits];
}

// The latitude, message bits and hemispheres come from the destination address, the longitude and
// motion from the information field. "S32U6T" with the bytes "(_f" after the type character gives
// 33 degrees 25.64 minutes north and 12 degrees 7.74 minutes west, status "Returning". The packet
// is written after the last check that can refuse it.
bool MicE(std::string_view destination, std::string_view info, Packet &p) {
    // The longitude's three bytes at least; a packet cut after them keeps its position.
    if (destination.size() < 6 || info.size() < 4)
        return false;
    MicEChar d[6];
    for (int i = 0; i < 6; ++i) {
        const auto m = MicEDigit(destination[i]);
        if (!m)
            return false;
        d[i] = *m;
    }
    int bits = 0;
    bool anyCustom = false, anyStandard = false;
    for (int i = 0; i < 3; ++i) {
        // The first three characters give the bits, highest first: "S32" is 1, 0, 0, so 4. A
        // character whose bit is 0 belongs to neither set and cannot make the status mixed.
        bits = bits * 2 + d[i].bit;
        if (d[i].bit)
            (d[i].custom ? anyCustom : anyStandard) = true;
    }
    auto digit = [&](int i) { return d[i].digit < 0 ? 0 : d[i].digit; };
    const int latDegrees = digit(0) * 10 + digit(1);
    const int latMinutes = digit(2) * 10 + digit(3);
    const double lat = latDegrees + (latMinutes + (digit(4) * 10 + digit(5)) / 100.0) / 60.0;
    if (latMinutes >= 60 || lat > 90.0)
        return false;

    auto byte = [&](std::size_t i) { return static_cast<int>(static_cast<unsigned char>(info[i])); };
    // The size is tested before the byte is read, so this also guards the reads of the bytes it
    // covers.
    auto valid = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i <= to; ++i)
            if (i >= info.size() || byte(i) < 28 || byte(i) > 127)
                return false;
        return true;
    };
    if (!valid(1, 3))
        return false;
    int lonDegrees = byte(1) - 28;
    if (d[4].high)
        lonDegrees += 100;
    // Reached when the 100 was added. 180 to 189 stand for 100 to 109 degrees and 190 to 199 for 0
    // to 9: byte 108 gives 80 + 100 = 180, so 100 degrees, and byte 118 gives 190, so 0.
    if (lonDegrees >= 180 && lonDegrees <= 189)
        lonDegrees -= 80;
    else if (lonDegrees >= 190 && lonDegrees <= 199)
        lonDegrees -= 190;
    // Minutes 0 to 9 may arrive as 60 to 69: '_' is 95 - 28 = 67, so 7 minutes.
    int lonMinutes = byte(2) - 28;
    if (lonMinutes >= 60)
        lonMinutes -= 60;
    const int lonHundredths = byte(3) - 28;
    if (lonDegrees > 179 || lonMinutes >= 60 || lonHundredths > 99)
        return false;
    const double lon = lonDegrees + (lonMinutes + lonHundredths / 100.0) / 60.0;

    p.latitude = d[3].high ? lat : -lat;
    p.longitude = d[5].high ? -lon : lon;
    if (valid(4, 6)) {
        // The middle byte is shared: its tens add to the speed, its units are the hundreds of the
        // course. The bytes 'n', '"', 'O' give 82, 6, 51: speed 820 - 800 = 20 knots and course
        // 651 - 400 = 251.
        const int sp = byte(4) - 28, dc = byte(5) - 28, se = byte(6) - 28;
        int speed = sp * 10 + dc / 10;
        if (speed >= 800)
            speed -= 800;
        int course = (dc % 10) * 100 + se;
        if (course >= 400)
            course -= 400;
        if (course >= 1 && course <= 360)
            p.course = course;
        p.speedKnots = speed;
    }
    if (info.size() >= 9) {
        // Here the symbol code comes before its table, the reverse of the other position formats.
        p.symbolCode = info[7];
        p.symbolTable = info[8];
    }
    p.micE = true;
    p.micEBits = bits;
    p.micECustom = anyCustom;
    p.micEStatus = MicEStatusName(bits, anyCustom, anyCustom && anyStandard);

    std::string_view rest = info.size() >= 9 ? info.substr(9) : std::string_view();
    // A Kenwood radio puts its kind first: '>' a TH-D7 (with '=' at the end a TH-D72, '^' a
    // TH-D74), ']' a TM-D700 (with '=' a TM-D710).
    bool kenwood = false;
    if (!rest.empty() && (rest[0] == '>' || rest[0] == ']')) {
        kenwood = true;
        rest.remove_prefix(1);
    }
    // The altitude: three base-91 digits and '}', metres above 10 km below sea level.
    long metres = 0;
    if (rest.size() >= 4 && rest[3] == '}' && Base91(rest.substr(0, 3), metres)) {
        // "\"4T}" has the digits 1, 19, 51, which make 10061: 61 metres, or about 200 feet.
        p.altitudeFeet = (metres - 10000) / 0.3048;
        rest.remove_prefix(4);
    }
    // Trimmed when the kind character was found in front; otherwise a closing '=' or '^' is part
    // of the user's comment.
    if (kenwood && !rest.empty() && (rest.back() == '=' || rest.back() == '^'))
        rest.remove_suffix(1);
    p.comment = std::string(rest);
    return true;
}

// ---- raw GPS sentences ----

// "ddmm.mmmm" (latitude) or "dddmm.mmmm" (longitude) and its hemisphere letter.
std::optional<double> NmeaAngle(std::string_view text, std::string_view hemisphere, int degreeDigits,
                                double limit) {
    const auto dot = text.find('.');
    const std::size_t whole = dot == std::string_view::npos ? text.size() : dot;
    // The length before the point is fixed, so degrees and minutes can be cut apart by position.
    // The point and the decimals may be missing.
    if (whole != static_cast<std::size_t>(degreeDigits + 2) || !AllDigits(text.substr(0, whole)) ||
        (dot != std::string_view::npos && dot + 1 < text.size() &&
         !AllDigits(text.substr(dot + 1))) ||
        hemisphere.size() != 1)
        return std::nullopt;
    const int degrees = Number(text.substr(0, degreeDigits));
    double minutes = Number(text.substr(degreeDigits, 2));
    double scale = 0.1;
    if (dot != std::string_view::npos)
        for (char c : text.substr(dot + 1)) {
            // Decimals are added digit by digit, however many there are, without building an
            // integer that could overflow. "4916.45" with "N" gives 49 + 16.45 / 60 = 49.2742.
            minutes += (c - '0') * scale;
            scale /= 10;
        }
    const double value = degrees + minutes / 60.0;
    if (minutes >= 60.0 || value > limit)
        return std::nullopt;
    const char h = hemisphere[0];
    if (h == 'S' || h == 'W')
        return -value;
    if (h == 'N' || h == 'E')
        return value;
    return std::nullopt;
}

std::optional<double> NmeaNumber(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.remove_prefix(1);
    const auto dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction =
        dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    // At least one digit must stand before the point, so ".5" is refused, and more than nine would
    // not fit Number's int. A point without decimals is accepted.
    if (!AllDigits(whole) || (!fraction.empty() && !AllDigits(fraction)) || whole.size() > 9)
        return std::nullopt;
    double value = Number(whole);
    double scale = 0.1;
    for (char c : fraction.substr(0, 9)) {
        value += (c - '0') * scale;
        scale /= 10;
    }
    return negative ? -value : value;
}

// The position of a GPS receiver's sentence as a tracker sends it: $..RMC (with speed and
// course), $..GGA (with altitude) or $..GLL. The checksum is not checked.
bool NmeaPosition(std::string_view info, Packet &p) {
    if (info.size() < 6 || info[0] != '$')
        return false;
    std::vector<std::string_view> fields;
    // The checksum after '*' is cut off first, or it would stick to the last field.
    std::string_view rest = info.substr(0, info.find('*'));
    while (true) {
        const auto comma = rest.find(',');
        fields.push_back(rest.substr(0, comma));
        // Splitting stops at 33 fields, which bounds the work on a line full of commas; the fields
        // read below are among the first eleven.
        if (comma == std::string_view::npos || fields.size() > 32)
            break;
        rest.remove_prefix(comma + 1);
    }
    // "$" and a talker of two letters, then the sentence's name.
    if (fields[0].size() != 6)
        return false;
    const std::string_view kind = fields[0].substr(3);
    // Index of the latitude field; 0, the sentence's own name, means no usable fix. Each size test
    // covers the fields read later for that kind: up to 8 for RMC, 9 for GGA and 4 for GLL. A GLL
    // too short to have a status field is accepted.
    std::size_t at = 0;
    if (kind == "RMC" && fields.size() >= 9 && fields[2] == "A")
        at = 3;
    else if (kind == "GGA" && fields.size() >= 10 && !fields[6].empty() && fields[6] != "0")
        at = 2;
    else if (kind == "GLL" && fields.size() >= 5 && (fields.size() < 7 || fields[6] != "V"))
        at = 1;
    if (at == 0)
        return false;
    const auto lat = NmeaAngle(fields[at], fields[at + 1], 2, 90.0);
    const auto lon = NmeaAngle(fields[at + 2], fields[at + 3], 3, 180.0);
    if (!lat || !lon)
        return false;
    p.type = PacketType::Position;
    p.latitude = lat;
    p.longitude = lon;
    if (kind == "RMC") {
        if (const auto speed = NmeaNumber(fields[7]); speed && *speed >= 0)
            p.speedKnots = speed;
        // Rounding can give 0 or 360: 0.3 is stored as 360 and so is 359.7, which keeps the course
        // within 1 to 360.
        if (const auto course = NmeaNumber(fields[8]); course && *course >= 0 && *course < 360)
            p.course = static_cast<int>(std::lround(*course)) == 0
                           ? 360
                           : static_cast<int>(std::lround(*course));
    } else if (kind == "GGA" && fields.size() >= 11 && fields[10] == "M") {
        if (const auto metres = NmeaNumber(fields[9]))
            p.altitudeFeet = *metres / 0.3048;
    }
    return true;
}

// ---- messages, objects, items, status, weather ----

// The addressee is 9 characters padded with blanks, then ':'. One that is shorter and not
// padded (a common fault) is taken up to its ':'; without a ':' the message has no text.
void MessagePacket(std::string_view info, Packet &p) {
    Message m;
    std::string_view text;
    if (info.size() >= 11 && info[10] == ':') {
        m.addressee = std::string(Trim(info.substr(1, 9)));
        text = info.substr(11);
    } else if (const auto colon = info.substr(0, 11).find(':', 1);
               colon != std::string_view::npos) {
        m.addressee = std::string(Trim(info.substr(1, colon - 1)));
        text = info.substr(colon + 1);
    } else {
        m.addressee = std::string(Trim(info.substr(1, 9)));
    }
    if ((text.starts_with("ack") || text.starts_with("rej")) && text.size() > 3 &&
        text.size() <= 3 + 5 + 1 && text.find(' ') == std::string_view::npos) {
        (text[0] == 'a' ? m.ack : m.rej) = true;
        // One to six characters without a blank after the word: "ack12" acknowledges message 12,
        // while "acknowledged" is too long and stays ordinary text.
        m.id = std::string(text.substr(3));
        // A reply-ack "ackMM}AA" keeps its whole form.
        m.text.clear();
    } else {
        // The last '{' counts, and it starts a message id if one to eight characters follow:
        // "Hello{12" is the text "Hello" with id 12. With a longer tail the brace stays in the
        // text.
        const auto brace = text.rfind('{');
        if (brace != std::string_view::npos && text.size() - brace - 1 <= 5 + 3 &&
            text.size() - brace > 1) {
            m.id = std::string(text.substr(brace + 1));
            text = text.substr(0, brace);
        }
        m.text = std::string(text);
    }
    p.type = PacketType::Message;
    // Copied before the move below empties m.
    p.comment = m.text;
    p.message = std::move(m);
}

bool ObjectPacket(std::string_view info, Packet &p) {
    // The name fills indexes 1 to 9, the live or killed mark is at 10, the time at 11 to 17, and
    // the position starts at 18.
    if (info.size() < 18 || (info[10] != '*' && info[10] != '_'))
        return false;
    Packet q = p;
    // Set before Position, which would otherwise turn a plain position with the weather symbol
    // into type Weather.
    q.type = PacketType::Object;
    q.objectName = std::string(Trim(info.substr(1, 9)));
    q.killed = info[10] == '_';
    q.timestamp = std::string(info.substr(11, 7));
    if (!Position(info.substr(18), q))
        return false;
    q.type = PacketType::Object;
    p = std::move(q);
    return true;
}

bool ItemPacket(std::string_view info, Packet &p) {
    // The name is 3 to 9 characters ended by '!' (alive) or '_' (killed).
    std::size_t end = 1;
    // end stops on the mark, so the name has end - 1 characters and end must be 4 to 10. ")AID
    // #2!" stops at 7 and gives "AID #2"; without a mark the loop runs past the limit and the
    // packet is refused.
    while (end < info.size() && end <= 10 && info[end] != '!' && info[end] != '_')
        ++end;
    if (end >= info.size() || end < 4 || end > 10)
        return false;
    Packet q = p;
    q.type = PacketType::Item;
    q.objectName = std::string(Trim(info.substr(1, end - 1)));
    q.killed = info[end] == '_';
    if (!Position(info.substr(end + 1), q))
        return false;
    q.type = PacketType::Item;
    p = std::move(q);
    return true;
}

bool PositionPacket(std::string_view info, bool timestamped, Packet &p) {
    std::string_view body = info.substr(1);
    Packet q = p;
    q.type = PacketType::Position;
    if (timestamped) {
        if (body.size() < 7)
            return false;
        // The seven characters are kept as sent; their form is not checked.
        q.timestamp = std::string(body.substr(0, 7));
        body.remove_prefix(7);
    }
    if (!Position(body, q))
        return false;
    p = std::move(q);
    return true;
}

bool StatusPacket(std::string_view info, Packet &p) {
    std::string_view text = info.substr(1);
    // A time is recognised by six digits and 'z': ">092345zNet" has the time "092345z" and the
    // comment "Net". Other text is all comment, so a status is not refused.
    if (text.size() >= 7 && AllDigits(text.substr(0, 6)) && text[6] == 'z') {
        p.timestamp = std::string(text.substr(0, 7));
        text.remove_prefix(7);
    }
    p.type = PacketType::Status;
    p.comment = std::string(text);
    return true;
}

bool PositionlessWeather(std::string_view info, Packet &p) {
    if (info.size() < 9 || !AllDigits(info.substr(1, 8)))
        return false;
    Weather w;
    // The wind speed is still unset here, so the first 's' value is the wind and not the snowfall:
    // "c220s004" is wind from 220 at 4.
    std::string_view rest = WeatherValues(info.substr(9), w);
    p.type = PacketType::Weather;
    p.timestamp = std::string(info.substr(1, 8));
    p.weather = w;
    p.comment = std::string(rest);
    return true;
}

void DecodePayload(std::string_view destination, std::string_view info, Packet &p) {
    if (info.empty())
        return;
    bool done = false;
    switch (info[0]) {
    case '!':
    case '=': done = PositionPacket(info, false, p); break;
    case '/':
    case '@': done = PositionPacket(info, true, p); break;
    case '`':
    // MicE leaves the type alone, so it is set here once the position is accepted.
    case '\'': done = MicE(destination, info, p); if (done) p.type = PacketType::Position; break;
    case '>': done = StatusPacket(info, p); break;
    case ';': done = ObjectPacket(info, p); break;
    case ')': done = ItemPacket(info, p); break;
    case ':': MessagePacket(info, p); return;
    case '_': done = PositionlessWeather(info, p); break;
    case '$': done = NmeaPosition(info, p); break;
    default: break;
    }
    if (done)
        return;
    // A position without timestamp may follow other text, its '!' within the first 40
    // characters (older digipeaters' beacons).
    if (std::string_view("!=/@`'>;):_").find(info[0]) == std::string_view::npos) {
        // Not tried after the type characters listed above, where a '!' is ordinary text. A
        // refused '$' sentence is searched. In "Relay!4903.50N/07201.75W-" decoding starts at the
        // '!', which PositionPacket skips as the type character.
        const auto bang = info.substr(0, 40).find('!');
        if (bang != std::string_view::npos && bang > 0 &&
            PositionPacket(info.substr(bang), false, p))
            return;
    }
    // A packet whose data type is known but whose body is broken keeps its type, without the
    // values that could not be read, and the information field as its comment.
    p.type = PacketType::Other;
    switch (info[0]) {
    case '!': case '=': case '/': case '@': case '`': case '\'':
        p.type = PacketType::Position;
        break;
    case ';':
        p.type = PacketType::Object;
        p.objectName = std::string(Trim(info.substr(1, 9)));
        p.killed = info.size() > 10 && info[10] == '_';
        break;
    case ')': {
        p.type = PacketType::Item;
        // The same name limits as in ItemPacket: a mark at index 4 to 10, or the name stays empty.
        const auto end = info.substr(0, 11).find_first_of("!_", 1);
        if (end != std::string_view::npos && end >= 4) {
            p.objectName = std::string(Trim(info.substr(1, end - 1)));
            p.killed = info[end] == '_';
        }
        break;
    }
    case '_':
        p.type = PacketType::Weather;
        // An empty record, so that a packet of type Weather has one even when nothing could be
        // read.
        p.weather = Weather{};
        break;
    default:
        break;
    }
    p.comment = std::string(info);
}

} // namespace

const char *PacketTypeName(PacketType type) {
    switch (type) {
    case PacketType::Position: return "position";
    case PacketType::Status: return "status";
    case PacketType::Message: return "message";
    case PacketType::Object: return "object";
    case PacketType::Item: return "item";
    case PacketType::Weather: return "weather";
    case PacketType::Other: break;
    }
    // Reached by Other, and by a value outside the enumeration.
    return "other";
}

bool Message::IsBulletin() const { return addressee.starts_with("BLN"); }

std::optional<Packet> DecodeMonitorLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    // The first colon ends the header; later ones belong to the payload, as in a message's ":ABC
    // :text".
    const auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::string_view header = line.substr(0, colon);
    const auto gt = header.find('>');
    if (gt == std::string_view::npos)
        return std::nullopt;
    Packet p;
    p.source = std::string(header.substr(0, gt));
    if (!HeaderWord(p.source))
        return std::nullopt;
    std::string_view rest = header.substr(gt + 1);
    bool first = true;
    std::size_t lastUsed = 0;
    bool anyUsed = false;
    while (true) {
        const auto comma = rest.find(',');
        std::string_view word = rest.substr(0, comma);
        if (first) {
            if (!HeaderWord(word))
                return std::nullopt;
            p.destination = std::string(word);
            first = false;
        } else {
            const bool used = !word.empty() && word.back() == '*';
            if (used)
                word.remove_suffix(1);
            // An empty element, as left by a doubled or trailing comma, refuses the whole line.
            if (!HeaderWord(word))
                return std::nullopt;
            p.path.push_back({std::string(word), false});
            if (used) {
                anyUsed = true;
                lastUsed = p.path.size();
            }
        }
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    // A '*' on one element means the packet has passed all those before it too: in
    // "A>B,R1,R2*,R3:" R1 and R2 become used and R3 does not.
    if (anyUsed)
        for (std::size_t i = 0; i < lastUsed; ++i)
            p.path[i].used = true;
    p.raw = std::string(line);
    p.payload = std::string(line.substr(colon + 1));
    // The two arguments are views into p's own strings. A decoder that moves its copy back into p
    // replaces those strings, so neither view may be read after it has succeeded.
    DecodePayload(p.destination, p.payload, p);
    return p;
}

} // namespace quarn::aprs
