// The decoder against direwolf's decode_aprs, on a table of lines of every kind: both must see
// the same kind of packet, the same position to the 4 decimals of a minute decode_aprs prints,
// and the same symbol. decode_aprs names symbols rather than printing their characters, so the
// symbol this decoder found is put into a plain position line of its own and decode_aprs's
// name for that is looked for in its description of the original line.
#include "AprsPacket.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quarn::test {
namespace {

using aprs::Packet;
using aprs::PacketType;

const char *const kLines[] = {
    // positions without and with timestamp, both hemispheres, ambiguity, extensions
    "N7TUG-8>APRX29,WIDE1-1:!4740.02N/12223.58WsBallard WA",
    "VK2XYZ>APRS:=3351.20S/15112.50E-Home /A=000123 QTH",
    "N0CALL>APRS:/092345z4903.50N/07201.75W>088/036",
    "N0CALL>APRS:@234517h4903.50N\\07201.75E#PHG5132 digi",
    "N0CALL>APRS:!49  .  N/072  .  W>",
    "N0CALL>APRS:!4903.50N/07201.75W#RNG0050 wide",
    "N0CALL>APRS:!0000.00N/00000.00E.",
    "N0CALL>APRS:!8959.99S/17959.99Wk",
    "N0CALL>APRS:!4903.50N307201.75W&overlay",
    // compressed: course and speed, range, altitude, overlay digit, nothing
    "N0CALL>APRS:=/5L!!<*e7>7P[",
    "N0CALL>APRS:!/5L!!<*e7>{?!",
    "N0CALL>APRS:!c5L!!<*e7OS]S",
    "N0CALL>APRS:!/5L!!<*e7>  !comment",
    "N0CALL>APRS:@092345z\\5L!!<*e7k7P[",
    // Mic-E: current and old, every hemisphere, longitudes past 100 and below 10, custom bits
    "N0CALL>T2SP0W,WIDE1-1:`c51!f?>/]\"4f}=",
    "N0CALL>S32U6T:'c51!f?>/]",
    "N0CALL>332564:`c51!f?>/TH-D7 here",
    "N0CALL>T2SPPW:`c51!f?>/",
    "N0CALL>T2SPPW:`~51!f?>/",
    "N0CALL>E2DP0W:`c51!f?k/>hello",
    "N0CALL>TUPP0W:`c51!f?[/",
    // raw GPS sentences
    "N0CALL>GPSLJ,WIDE1-1:$GPRMC,063909,A,3349.4302,N,11700.3721,W,43.022,89.3,291099,13.6,E*52",
    "N0CALL>GPS:$GPGGA,102705,5157.9762,N,00029.3256,W,1,04,2.0,75.7,M,47.6,M,,*62",
    "N0CALL>APRS:!4903.50N/07201.75W>  1/  2",
    // status, objects, items, messages
    "K6TZ-11>APTW14,K6ERN,W6SCE-10*:>Net at 8pm",
    "K6TZ>APRS:>092345zNet at 8pm",
    "N0CALL>APRS:;LEADER   *092345z4903.50N/07201.75W>088/036",
    "N0CALL>APRS:;LEADER   _092345z4903.50S/07201.75E>",
    "N0CALL>APRS:;CAR      *111111z/5L!!<*e7>7P[",
    "N0CALL>APRS:)AID #2!4903.50N/07201.75WA",
    "N0CALL>APRS:)AID #2_4903.50N/07201.75WA",
    "KB1ABC>APRS::W1AW     :Hello there{001",
    "KB1ABC>APRS::W1AW     :ack001",
    "KB1ABC>APRS::W1AW     :rej001",
    "KB1ABC>APRS::BLN1     :Net tonight",
    // weather with and without position
    "N0CALL>APRS:@092345z4903.50N/07201.75W_220/004g005t077r000p000P000h50b09900wRSW",
    "N0CALL>APRS:!4903.50N/07201.75W_220/004g005t077",
    "N0CALL>APRS:_10090556c220s004g005t077r000p000P000h50b09900wRSW",
    // everything else
    "N0CALL>APRS:T#005,199,000,255,073,123,01101001",
    "N0CALL>APRS:hello there",
    "N0CALL>APRS:<IGATE,MSG_CNT=0",
    "N0CALL>APRS:?APRS?",
    // broken bodies: the type stays, the position goes
    "N0CALL>APRS:!4903.50N/0720",
    "N0CALL>APRS:!4960.00N/07201.75W>",
    "N0CALL>APRS:!9103.50N/07201.75W>",
    "N0CALL>APRS:!4903.50N/18101.75W>",
    "N0CALL>APRS:@0923",
    "N0CALL>T2SP0W:`c51!f",
    "N0CALL>T2SP:`c51!f?>/",
    "N0CALL>APRS:;LEADER   *0923",
    "N0CALL>APRS:;LEADER   *092345zsomething",
    "N0CALL>APRS:)AB",
    "N0CALL>APRS::W1AW",
    "N0CALL>APRS:_1009",
    "N0CALL>ID:TheNet X1J4 (N0CALL)!4903.50N/07201.75Wn",
};

// Where the two decoders differ on purpose, and why; what is named here is not compared for
// that line (the rest is).
struct KnownDifference {
    const char *line;
    bool type, position, symbol;
    const char *reason;
};

const KnownDifference kKnownDifferences[] = {
    {"N0CALL>APRS:!9103.50N/07201.75W>", false, true, false,
     "decode_aprs prints a latitude past 90 degrees; no point of the earth has it"},
    {"N0CALL>APRS:!4903.50N/18101.75W>", false, true, false,
     "decode_aprs prints a longitude past 180 degrees; no point of the earth has it"},
    {"N0CALL>APRS:!4960.00N/07201.75W>", false, true, false,
     "decode_aprs keeps the longitude of a position whose latitude is broken; here a position "
     "is both or neither"},
    {"N0CALL>APRS:!4903.50N/0720", false, true, false,
     "decode_aprs keeps the latitude of a position whose longitude is cut; here a position is "
     "both or neither"},
    {"N0CALL>T2SP:`c51!f?>/", false, true, false,
     "decode_aprs makes up a latitude from a destination too short for one"},
    {"N0CALL>APRS:;LEADER   *092345zsomething", false, true, false,
     "decode_aprs reads a compressed position out of text whose symbol table cannot be one"},
    {"N0CALL>APRS:)AB", true, false, false,
     "decode_aprs calls an item whose name has no end an object"},
    {"N0CALL>ID:TheNet X1J4 (N0CALL)!4903.50N/07201.75Wn", true, true, true,
     "decode_aprs does not look for a position whose '!' comes after other text (within the "
     "first 40 characters), as the protocol allows for older digipeaters' beacons"},
};

const KnownDifference *KnownFor(const std::string &line) {
    for (const auto &known : kKnownDifferences)
        if (line == known.line)
            return &known;
    return nullptr;
}

// What decode_aprs says of one line: the words it starts with, its first description line and
// the position it prints.
struct Reading {
    std::string description;
    std::optional<double> latitude, longitude;
    bool error = false;
};

std::string Slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<std::string> FindDecodeAprs() {
    if (const char *given = std::getenv("QUARN_DECODE_APRS"); given && *given)
        return ::access(given, X_OK) == 0 ? std::optional<std::string>(given) : std::nullopt;
    const char *path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/decode_aprs";
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

// The kind of packet decode_aprs's description names, by this decoder's names.
std::string KindOf(const std::string &description) {
    // The words, then a comma; a message's words go on with its id and addressee.
    struct Kind {
        std::string_view words;
        const char *kind;
        bool more;
    };
    const Kind kinds[] = {
        {"Positionless Weather Report", "weather", false},
        {"Weather Report", "weather", false},
        {"Position", "position", false},
        {"Position with time", "position", false},
        {"MIC-E", "position", false},
        {"Raw GPS data", "position", false},
        {"Status Report", "status", false},
        {"Object", "object", false},
        {"Killed Object", "object", false},
        {"Item", "item", false},
        {"Killed Item", "item", false},
        {"APRS Message", "message", true},
        {"ACK message", "message", true},
        {"REJ message", "message", true},
    };
    for (const Kind &k : kinds) {
        if (!description.starts_with(k.words))
            continue;
        const std::size_t n = k.words.size();
        if (description.size() == n || description[n] == ',' || (k.more && description[n] == ' '))
            return k.kind;
    }
    return "other";
}

// The text without the ANSI escape sequences ("\x1b[1;32m") that colour its lines.
std::string WithoutColours(const std::string &text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
            i += 2;
            while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) ||
                                       text[i] == ';'))
                ++i;
            continue; // the final letter goes too
        }
        plain += text[i];
    }
    return plain;
}

// The first position decode_aprs prints in a line, "N 47 40.0200, W 122 23.5800", in decimal
// degrees.
std::optional<std::pair<double, double>> PositionIn(const std::string &line) {
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] != 'N' && line[at] != 'S')
            continue;
        char ns = 0, ew = 0;
        int latDegrees = 0, lonDegrees = 0, used = 0;
        double latMinutes = 0, lonMinutes = 0;
        if (std::sscanf(line.c_str() + at, "%c %d %lf, %c %d %lf%n", &ns, &latDegrees, &latMinutes,
                        &ew, &lonDegrees, &lonMinutes, &used) == 6 &&
            (ew == 'E' || ew == 'W') && used > 0) {
            const double lat = latDegrees + latMinutes / 60.0;
            const double lon = lonDegrees + lonMinutes / 60.0;
            return std::pair{ns == 'S' ? -lat : lat, ew == 'W' ? -lon : lon};
        }
    }
    return std::nullopt;
}

// Runs decode_aprs on the lines and reads what it says of each, in the order given.
std::vector<Reading> RunDecodeAprs(const std::string &program, const std::vector<std::string> &lines) {
    TempDir dir;
    {
        std::ofstream in(dir.File("in"), std::ios::binary);
        for (const auto &line : lines)
            in << line << '\n';
    }
    const std::string command = "'" + program + "' '" + dir.File("in") + "' > '" +
                                dir.File("out") + "' 2>&1 < /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    // Colours off: it writes ANSI escape sequences around its lines.
    const std::string out = WithoutColours(Slurp(dir.File("out")));
    std::vector<std::string> outLines;
    std::stringstream stream(out);
    for (std::string l; std::getline(stream, l);)
        outLines.push_back(l);

    std::vector<Reading> readings(lines.size());
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        while (at < outLines.size() && outLines[at] != lines[i])
            ++at;
        if (at == outLines.size()) {
            ADD_FAILURE() << "decode_aprs did not echo " << lines[i];
            break;
        }
        ++at;
        std::size_t end = at;
        while (end < outLines.size() && !outLines[end].empty() &&
               (i + 1 >= lines.size() || outLines[end] != lines[i + 1]))
            ++end;
        Reading &r = readings[i];
        // Complaints come first, without a comma; the description is the first line that
        // names a known kind, else the first line with a comma.
        for (std::size_t k = at; k < end && r.description.empty(); ++k)
            if (KindOf(outLines[k]) != "other")
                r.description = outLines[k];
        for (std::size_t k = at; k < end && r.description.empty(); ++k)
            if (outLines[k].find(", ") != std::string::npos)
                r.description = outLines[k];
        for (std::size_t k = at; k < end; ++k) {
            if (outLines[k].find("ERROR - Could not parse") != std::string::npos)
                r.error = true;
            if (!r.latitude)
                if (const auto found = PositionIn(outLines[k])) {
                    r.latitude = found->first;
                    r.longitude = found->second;
                }
        }
        at = end;
    }
    return readings;
}

// decode_aprs's name of a symbol, from a plain position line that carries it.
std::string SymbolName(const std::string &description) {
    const auto first = description.find(", ");
    const auto generic = description.rfind(", Generic");
    if (first == std::string::npos || generic == std::string::npos || generic <= first)
        return "";
    return description.substr(first + 2, generic - first - 2);
}

// Rounded as decode_aprs prints it: degrees and minutes to 4 decimals.
double Printed(double degrees) {
    const double whole = std::floor(std::abs(degrees));
    const double minutes = std::round((std::abs(degrees) - whole) * 60.0 * 10000.0) / 10000.0;
    return std::copysign(whole + minutes / 60.0, degrees);
}

TEST(DecodeAprsComparison, TypePositionAndSymbolAgree) {
    const auto program = FindDecodeAprs();
    if (!program)
        GTEST_SKIP() << "decode_aprs is not installed (Debian package direwolf; scripts/setup "
                        "installs it): the decoder is not compared with it";

    std::vector<std::string> lines(std::begin(kLines), std::end(kLines));
    std::vector<std::optional<Packet>> ours;
    std::vector<std::string> symbolLines;
    for (const auto &line : lines) {
        ours.push_back(aprs::DecodeMonitorLine(line));
        const auto &p = ours.back();
        if (p && p->symbolCode)
            symbolLines.push_back(std::string("SYM>APRS:!0000.00N") + p->symbolTable +
                                  "00000.00E" + p->symbolCode);
    }
    const auto theirs = RunDecodeAprs(*program, lines);
    const auto symbolReadings = RunDecodeAprs(*program, symbolLines);
    ASSERT_EQ(theirs.size(), lines.size());

    std::size_t symbolIndex = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const auto &p = ours[i];
        const Reading &r = theirs[i];
        const KnownDifference *known = KnownFor(lines[i]);
        if (known)
            std::cout << "[ differs  ] " << lines[i] << ": " << known->reason << "\n";
        ASSERT_TRUE(p.has_value());
        EXPECT_FALSE(r.error);
        if (!known || !known->type) {
            EXPECT_EQ(aprs::PacketTypeName(p->type), KindOf(r.description)) << r.description;
        }
        if (!known || !known->position) {
            EXPECT_EQ(p->latitude.has_value(), r.latitude.has_value()) << r.description;
            if (p->latitude && r.latitude) {
                EXPECT_NEAR(Printed(*p->latitude), *r.latitude, 1e-6);
                EXPECT_NEAR(Printed(*p->longitude), *r.longitude, 1e-6);
            }
        }
        if (p->symbolCode) {
            ASSERT_LT(symbolIndex, symbolReadings.size());
            const std::string name = SymbolName(symbolReadings[symbolIndex++].description);
            if (known && known->symbol)
                continue;
            EXPECT_FALSE(name.empty());
            EXPECT_NE(r.description.find(", " + name + ","), std::string::npos)
                << "decode_aprs calls " << p->symbolTable << p->symbolCode << " \"" << name
                << "\" and describes the line as: " << r.description;
        }
    }
}

TEST(DecodeAprsComparison, LinesThatAreNoMonitorLinesAreRefusedByBoth) {
    const auto program = FindDecodeAprs();
    if (!program)
        GTEST_SKIP() << "decode_aprs is not installed (Debian package direwolf; scripts/setup "
                        "installs it): the decoder is not compared with it";
    const std::vector<std::string> lines{":N0CALL>APRS", ">APRS:hello", "N0CALL>:hello"};
    const auto theirs = RunDecodeAprs(*program, lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_FALSE(aprs::DecodeMonitorLine(lines[i]).has_value()) << lines[i];
        EXPECT_TRUE(theirs[i].error) << lines[i] << ": " << theirs[i].description;
    }
}

} // namespace
} // namespace quarn::test
