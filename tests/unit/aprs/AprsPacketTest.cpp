/*
 * Checks that DecodeMonitorLine turns one line of a packet monitor into the right packet, or into
 * nothing when the line has no valid header. A table of rows feeds a parameterised test, and each
 * row names the fields it wants compared. Separate tests look closer at the header, the Mic-E
 * message bits, messages and weather, whose details have no columns in the table. The last test
 * takes the same table again and cuts each line at each length, so a new row is also tried in all
 * its truncated forms.
 */
#include "AprsPacket.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

using namespace quarn::aprs;

namespace {

// One monitor line and what it says; an expectation left empty is not checked.
struct Case {
    // Becomes part of the test's name, so two rows must still differ after their blanks and
    // punctuation have turned into underscores.
    const char *name;
    // Holds no line end: the test expects the packet's raw text to equal this string, and the
    // decoder drops a trailing CR LF from raw.
    std::string line;
    PacketType type;
    // Degrees, negative to the south. A row may give a latitude and leave the longitude out, which
    // then goes unchecked.
    std::optional<double> lat = {};
    std::optional<double> lon = {};
    // Two characters when given. An empty string skips the check, so a row cannot ask for a packet
    // without a symbol.
    std::string symbol = {}; // table and code
    std::optional<int> course = {};
    std::optional<double> speed = {}; // knots
    std::optional<double> altitude = {}; // feet
    std::optional<double> range = {};    // miles
    // Optional, because an empty comment is itself a result worth checking: .comment = "" demands
    // that nothing is left over, while leaving the field out skips the check.
    std::optional<std::string> comment = {};
    // Compared in each row, unlike the optional fields: the empty default demands that the packet
    // names no object. A broken item whose name cannot be read relies on this.
    std::string object = {};
    // Also compared in each row, so the default demands a packet that is not killed.
    bool killed = false;
    // Demands that both coordinates are missing. Leaving lat and lon out would not do that, as it
    // merely skips their checks.
    bool noPosition = false;
};

// The sign of the degrees gives the hemisphere, and the minutes move the value away from zero:
// Minutes(-122, 23.58) is -122 - 0.393 = -122.393. South or west needs at least one whole degree,
// since a zero carries no sign here; the one row with 0 degrees lies east.
double Minutes(double degrees, double minutes) {
    return degrees < 0 ? degrees - minutes / 60.0 : degrees + minutes / 60.0;
}

// The designated initialisers must keep the order in which Case declares its fields, or the table
// does not compile. In the compressed rows each character is a digit of base 91, offset by 33.
// "5L!!" is 20, 43, 0, 0, which makes 20 x 753571 + 43 x 8281 = 15427503; divided by 380926 that
// is 40.5, and 90 - 40.5 gives the latitude 49.5. The longitude "<*e7" makes 20427156, divided by
// 190463 and counted up from -180, which gives -72.750004.
const Case kCases[] = {
    {.name = "plain position, north and west",
     .line = "N7TUG-8>APRX29,WIDE1-1:!4740.02N/12223.58WsBallard WA",
     .type = PacketType::Position, .lat = Minutes(47, 40.02), .lon = Minutes(-122, 23.58),
     .symbol = "/s", .comment = "Ballard WA"},
    {.name = "position with messaging, south and east, altitude",
     .line = "VK2XYZ>APRS:=3351.20S/15112.50E-Home /A=000123 QTH",
     .type = PacketType::Position, .lat = Minutes(-33, 51.20), .lon = Minutes(151, 12.50),
     .symbol = "/-", .altitude = 123, .comment = "Home  QTH"},
    {.name = "position with time and course/speed",
     .line = "N0CALL>APRS:/092345z4903.50N/07201.75W>088/036",
     .type = PacketType::Position, .lat = Minutes(49, 3.5), .lon = Minutes(-72, 1.75),
     .symbol = "/>", .course = 88, .speed = 36, .comment = ""},
    {.name = "position with time and messaging, overlay table",
     .line = "N0CALL>APRS:@234517h4903.50n\\07201.75e#PHG5132 digi",
     .type = PacketType::Position, .lat = Minutes(49, 3.5), .lon = Minutes(72, 1.75),
     .symbol = "\\#", .comment = " digi"},
    {.name = "position ambiguity",
     .line = "N0CALL>APRS:!49  .  N/072  .  W>",
     .type = PacketType::Position, .lat = 49.0, .lon = -72.0, .symbol = "/>"},
    {.name = "range extension",
     .line = "N0CALL>APRS:!4903.50N/07201.75W#RNG0050 wide",
     .type = PacketType::Position, .range = 50, .comment = " wide"},
    {.name = "position after other text",
     .line = "N0CALL>ID:TheNet X1J4 (N0CALL)!4903.50N/07201.75Wn",
     .type = PacketType::Position, .lat = Minutes(49, 3.5), .lon = Minutes(-72, 1.75),
     .symbol = "/n"},
    {.name = "compressed with course and speed",
     .line = "N0CALL>APRS:=/5L!!<*e7>7P[",
     .type = PacketType::Position, .lat = 49.5, .lon = -72.750004, .symbol = "/>",
     .course = 88, .speed = 36.2},
    {.name = "compressed with range",
     .line = "N0CALL>APRS:!/5L!!<*e7>{?!",
     .type = PacketType::Position, .lat = 49.5, .lon = -72.750004, .symbol = "/>",
     .range = 20.125},
    {.name = "compressed with altitude, digit overlay",
     .line = "N0CALL>APRS:!c5L!!<*e7OS]S",
     .type = PacketType::Position, .lat = 49.5, .symbol = "2O", .altitude = 10004.5},
    {.name = "compressed without course or speed",
     .line = "N0CALL>APRS:!/5L!!<*e7>  !comment",
     .type = PacketType::Position, .lat = 49.5, .comment = "comment"},
    {.name = "Mic-E north and west, In Service, altitude, TM-D710",
     .line = "N0CALL>T2SP0W,WIDE1-1:`c51!f?>/]\"4f}=",
     .type = PacketType::Position, .lat = Minutes(42, 30.07), .lon = Minutes(-71, 25.21),
     .symbol = "/>", .course = 35, .speed = 57, .altitude = 259.19, .comment = ""},
    {.name = "Mic-E old data, Returning",
     .line = "N0CALL>S32U6T:'c51!f?>/]",
     .type = PacketType::Position, .lat = Minutes(33, 25.64), .lon = Minutes(-71, 25.21),
     .symbol = "/>"},
    {.name = "Mic-E south and east",
     .line = "N0CALL>332564:`c51!f?>/TH-D7 here",
     .type = PacketType::Position, .lat = Minutes(-33, 25.64), .lon = Minutes(71, 25.21),
     .symbol = "/>", .comment = "TH-D7 here"},
    {.name = "Mic-E longitude past 100 degrees",
     .line = "N0CALL>T2SPPW:`c51!f?>/",
     .type = PacketType::Position, .lat = Minutes(42, 30.07), .lon = Minutes(-171, 25.21)},
    {.name = "Mic-E longitude below 10 degrees",
     .line = "N0CALL>T2SPPW:`~51!f?>/",
     .type = PacketType::Position, .lon = Minutes(-8, 25.21)},
    {.name = "course and speed with leading blanks",
     .line = "N0CALL>APRS:!4903.50N/07201.75W>  1/  2", .type = PacketType::Position,
     .course = 1, .speed = 2, .comment = ""},
    {.name = "unknown course and speed",
     .line = "N0CALL>APRS:!4903.50N/07201.75W>.../   x", .type = PacketType::Position,
     .comment = "x"},
    {.name = "GPS RMC sentence, speed and course",
     .line = "N0CALL>GPSLJ,WIDE1-1:$GPRMC,063909,A,3349.4302,N,11700.3721,W,43.022,89.3,291099,"
             "13.6,E*52",
     .type = PacketType::Position, .lat = Minutes(33, 49.4302), .lon = Minutes(-117, 0.3721),
     .course = 89, .speed = 43.022},
    {.name = "GPS GGA sentence, south and east, altitude",
     .line = "N0CALL>GPS:$GNGGA,102705,5157.9762,S,00029.3256,E,1,04,2.0,75.7,M,47.6,M,,*62",
     .type = PacketType::Position, .lat = Minutes(-51, 57.9762), .lon = Minutes(0, 29.3256),
     .altitude = 248.36},
    {.name = "GPS GLL sentence",
     .line = "N0CALL>GPS:$GPGLL,4916.45,N,12311.12,W,225444,A",
     .type = PacketType::Position, .lat = Minutes(49, 16.45), .lon = Minutes(-123, 11.12)},
    {.name = "GPS RMC sentence without a fix is other",
     .line = "N0CALL>GPS:$GPRMC,063909,V,3349.4302,N,11700.3721,W,,,291099,,*52",
     .type = PacketType::Other},
    {.name = "GPS sentence with a broken latitude is other",
     .line = "N0CALL>GPS:$GPGLL,49x6.45,N,12311.12,W,225444,A", .type = PacketType::Other},
    {.name = "GPS sentence with a short name is other",
     .line = "N0CALL>GPS:$N,`,N,`CE4,N,`,1,N,N,`,N,`CE4,N,1,4,SN,`", .type = PacketType::Other},
    {.name = "GPS GGA sentence cut before its altitude unit",
     .line = "N0CALL>GPS:$GPGGA,102705,5157.9762,N,00029.3256,W,1,04,2.0,75.7",
     .type = PacketType::Position, .lat = Minutes(51, 57.9762)},
    {.name = "status",
     .line = "K6TZ-11>APTW14,K6ERN,W6SCE-10*:>Net at 8pm",
     .type = PacketType::Status, .comment = "Net at 8pm"},
    {.name = "status with time",
     .line = "K6TZ>APRS:>092345zNet at 8pm",
     .type = PacketType::Status, .comment = "Net at 8pm"},
    {.name = "object alive",
     .line = "N0CALL>APRS:;LEADER   *092345z4903.50N/07201.75W>088/036",
     .type = PacketType::Object, .lat = Minutes(49, 3.5), .lon = Minutes(-72, 1.75),
     .symbol = "/>", .course = 88, .speed = 36, .object = "LEADER"},
    {.name = "object killed, south and east",
     .line = "N0CALL>APRS:;LEADER   _092345z4903.50S/07201.75E>",
     .type = PacketType::Object, .lat = Minutes(-49, 3.5), .lon = Minutes(72, 1.75),
     .symbol = "/>", .object = "LEADER", .killed = true},
    {.name = "object compressed",
     .line = "N0CALL>APRS:;CAR      *111111z/5L!!<*e7>7P[",
     .type = PacketType::Object, .lat = 49.5, .symbol = "/>", .object = "CAR"},
    {.name = "item alive",
     .line = "N0CALL>APRS:)AID #2!4903.50N/07201.75WA",
     .type = PacketType::Item, .lat = Minutes(49, 3.5), .symbol = "/A", .object = "AID #2"},
    {.name = "item killed",
     .line = "N0CALL>APRS:)AID #2_4903.50N/07201.75WA",
     .type = PacketType::Item, .symbol = "/A", .object = "AID #2", .killed = true},
    {.name = "weather with position",
     .line = "N0CALL>APRS:@092345z4903.50N/07201.75W_220/004g005t077r000p000P000h50b09900wRSW",
     .type = PacketType::Weather, .lat = Minutes(49, 3.5), .lon = Minutes(-72, 1.75),
     .symbol = "/_", .comment = "wRSW"},
    {.name = "positionless weather",
     .line = "N0CALL>APRS:_10090556c220s004g005t-05r000p000P000h00b09900wRSW",
     .type = PacketType::Weather, .comment = "wRSW"},
    {.name = "message",
     .line = "KB1ABC>APRS::W1AW     :Hello there{001",
     .type = PacketType::Message, .comment = "Hello there"},
    {.name = "telemetry is other",
     .line = "N0CALL>APRS:T#005,199,000,255,073,123,01101001",
     .type = PacketType::Other, .comment = "T#005,199,000,255,073,123,01101001"},
    {.name = "unknown data type is other",
     .line = "N0CALL>APRS:hello there", .type = PacketType::Other, .comment = "hello there"},
    {.name = "empty information field is other",
     .line = "N0CALL>APRS:", .type = PacketType::Other, .comment = ""},
    // Broken bodies keep the type their first character names, without a position.
    {.name = "truncated uncompressed position", .line = "N0CALL>APRS:!4903.50N/0720",
     .type = PacketType::Position, .comment = "!4903.50N/0720", .noPosition = true},
    {.name = "latitude past 90", .line = "N0CALL>APRS:!9103.50N/07201.75W>",
     .type = PacketType::Position, .noPosition = true},
    {.name = "longitude past 180", .line = "N0CALL>APRS:!4903.50N/18101.75W>",
     .type = PacketType::Position, .noPosition = true},
    {.name = "minutes of 60", .line = "N0CALL>APRS:!4960.00N/07201.75W>",
     .type = PacketType::Position, .noPosition = true},
    {.name = "letters in the latitude", .line = "N0CALL>APRS:=4903.5xN/07201.75W>",
     .type = PacketType::Position, .noPosition = true},
    {.name = "truncated compressed position", .line = "N0CALL>APRS:!/5L!!<*e",
     .type = PacketType::Position, .noPosition = true},
    {.name = "truncated timestamp", .line = "N0CALL>APRS:@0923",
     .type = PacketType::Position, .noPosition = true},
    {.name = "Mic-E cut after its longitude", .line = "N0CALL>T2SP0W:`c51!f",
     .type = PacketType::Position, .lat = Minutes(42, 30.07), .lon = Minutes(-71, 25.21)},
    {.name = "Mic-E cut before its longitude", .line = "N0CALL>T2SP0W:`c5",
     .type = PacketType::Position, .noPosition = true},
    {.name = "Mic-E with a short destination", .line = "N0CALL>T2SP:`c51!f?>/",
     .type = PacketType::Position, .noPosition = true},
    {.name = "Mic-E with a destination that is no Mic-E", .line = "N0CALL>APRS!!:`c51!f?>/",
     .type = PacketType::Position, .noPosition = true},
    {.name = "truncated object", .line = "N0CALL>APRS:;LEADER   *0923",
     .type = PacketType::Object, .object = "LEADER", .noPosition = true},
    {.name = "object without position", .line = "N0CALL>APRS:;LEADER   _092345zsomething",
     .type = PacketType::Object, .object = "LEADER", .killed = true, .noPosition = true},
    {.name = "item with a long name", .line = "N0CALL>APRS:)ABCDEFGHIJK!4903.50N/07201.75WA",
     .type = PacketType::Item, .noPosition = true},
    {.name = "truncated item", .line = "N0CALL>APRS:)AB", .type = PacketType::Item,
     .noPosition = true},
    {.name = "truncated message", .line = "N0CALL>APRS::W1AW", .type = PacketType::Message,
     .comment = ""},
    {.name = "truncated weather", .line = "N0CALL>APRS:_1009", .type = PacketType::Weather,
     .noPosition = true},
    {.name = "control characters stay in the comment",
     .line = std::string("N0CALL>APRS:>a\x01\x7f\xff", 17), .type = PacketType::Status,
     .comment = std::string("a\x01\x7f\xff", 4)},
};

// Googletest finds this by the type of its argument, so it must stay in the namespace of Case.
// Without it a failing row would be shown as a dump of the struct's bytes instead of its line.
void PrintTo(const Case &c, std::ostream *out) { *out << c.line; }

class DecodeTest : public testing::TestWithParam<Case> {};

// One body serves all rows. A value that a row gives is first asserted to be present and then
// compared, so a missing value ends that row with a message rather than with a read of an empty
// optional.
TEST_P(DecodeTest, DecodesTheLine) {
    const Case &c = GetParam();
    const auto packet = DecodeMonitorLine(c.line);
    // Holds for the broken rows too: a damaged body still yields a packet with its type and raw
    // text, and a bad header is what yields nothing.
    ASSERT_TRUE(packet.has_value());
    EXPECT_EQ(packet->raw, c.line);
    // The names are compared rather than the enum values, so that a failure prints readable types.
    // The std::string on one side makes this a comparison of text.
    EXPECT_EQ(PacketTypeName(packet->type), std::string(PacketTypeName(c.type)));
    if (c.lat) {
        ASSERT_TRUE(packet->latitude.has_value());
        // The tolerance is finer than the hundredth of a minute that uncompressed positions carry
        // (about 0.00017 degrees), so one wrong last digit there fails the row.
        EXPECT_NEAR(*packet->latitude, *c.lat, 1e-5);
    }
    if (c.lon) {
        ASSERT_TRUE(packet->longitude.has_value());
        EXPECT_NEAR(*packet->longitude, *c.lon, 1e-5);
    }
    // Rows of type Other need no noPosition flag, since this branch covers them as well.
    if (c.type == PacketType::Other || c.noPosition) {
        EXPECT_FALSE(packet->latitude.has_value());
        EXPECT_FALSE(packet->longitude.has_value());
    }
    if (!c.symbol.empty()) {
        // The braces build a string of exactly these two characters, table first. The row with the
        // compressed table letter c expects the overlay digit 2, as the letters from a stand for
        // the digits from 0.
        EXPECT_EQ(std::string({packet->symbolTable, packet->symbolCode}), c.symbol);
    }
    if (c.course) {
        // Both sides are optionals, so a missing course fails here without an assertion of its
        // own. Courses are whole degrees: the 89.3 of the RMC sentence is expected as 89.
        EXPECT_EQ(packet->course, c.course);
    }
    if (c.speed) {
        ASSERT_TRUE(packet->speedKnots.has_value());
        // The compressed form sends speed as a power of 1.08. In the row with "7P" the P is 80 -
        // 33 = 47, and 1.08^47 - 1 is 36.23, which the row rounds to 36.2; the tolerance has to
        // cover that.
        EXPECT_NEAR(*packet->speedKnots, *c.speed, 0.05);
    }
    if (c.altitude) {
        ASSERT_TRUE(packet->altitudeFeet.has_value());
        // Some formats send metres, which arrive here converted to feet. The GGA sentence's 75.7 m
        // is 248.36 ft, and the Mic-E text "4f is 1, 19, 69 in base 91, or 10079, less 10000
        // leaves 79 m, which is 259.19 ft.
        EXPECT_NEAR(*packet->altitudeFeet, *c.altitude, 0.5);
    }
    if (c.range) {
        ASSERT_TRUE(packet->rangeMiles.has_value());
        // The compressed range is an exponent as well: the ? after { is 63 - 33 = 30, and 2 x
        // 1.08^30 is 20.125 miles. RNG0050 states its 50 miles plainly.
        EXPECT_NEAR(*packet->rangeMiles, *c.range, 0.01);
    }
    if (c.comment) {
        EXPECT_EQ(packet->comment, *c.comment);
    }
    EXPECT_EQ(packet->objectName, c.object);
    EXPECT_EQ(packet->killed, c.killed);
}

// The function at the end names each test after its row. Googletest accepts letters, digits and
// underscores there and refuses duplicates, so "plain position, north and west" becomes
// "plain_position__north_and_west".
INSTANTIATE_TEST_SUITE_P(Lines, DecodeTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &info) {
                             std::string name;
                             // The cast matters because isalnum is undefined for negative values,
                             // which a plain char can hold.
                             for (const char *p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The star stands behind the last station that repeated the packet. K6ERN therefore counts as used
// although it has no star, and WIDE2-1 behind the star does not; the star itself is no part of the
// call.
TEST(DecodeHeader, SplitsSourceDestinationAndPathWithItsRepeatedHops) {
    const auto p = DecodeMonitorLine("K6TZ-11>APTW14,K6ERN,W6SCE-10*,WIDE2-1:>hi\r\n");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->source, "K6TZ-11");
    EXPECT_EQ(p->destination, "APTW14");
    ASSERT_EQ(p->path.size(), 3u);
    EXPECT_EQ(p->path[0].call, "K6ERN");
    EXPECT_TRUE(p->path[0].used);
    EXPECT_EQ(p->path[1].call, "W6SCE-10");
    EXPECT_TRUE(p->path[1].used);
    EXPECT_EQ(p->path[2].call, "WIDE2-1");
    EXPECT_FALSE(p->path[2].used);
    // Raw loses the line end but keeps the star, so it can be logged or shown as received.
    EXPECT_EQ(p->raw, "K6TZ-11>APTW14,K6ERN,W6SCE-10*,WIDE2-1:>hi");
    EXPECT_EQ(p->payload, ">hi");

    // A header without a path is valid and gives an empty list, not a failure.
    const auto direct = DecodeMonitorLine("N0CALL>APRS:>hi");
    ASSERT_TRUE(direct);
    EXPECT_TRUE(direct->path.empty());
}

// What comes before the first colon decides whether a line is accepted. An empty body is no reason
// to refuse one, as the table's row "N0CALL>APRS:" shows.
TEST(DecodeHeader, LinesThatAreNoMonitorLinesGiveNothing) {
    // Besides text without a full header, the list has an empty source, destination and hop,
    // blanks and a control character inside calls, a star in the middle of a hop or behind the
    // source, a second > and a colon that comes too early.
    for (const char *line : {"", "cmd:", "TH-D7", "N0CALL", "N0CALL>APRS", ">APRS:x", "N0CALL>:x",
                             "N0CALL>APRS,,WIDE:x", "N0 CALL>APRS:x", "N0CALL>AP RS:x",
                             "N0CALL>APRS,WIDE*1:x", "N0CALL*>APRS:x", "A>B>C:x",
                             "N0CALL>APRS,\x01:x", ":N0CALL>APRS"})
        EXPECT_FALSE(DecodeMonitorLine(line).has_value()) << line;
}

// One destination address and the message that its first three characters spell.
struct MicECase {
    const char *destination;
    // The three characters are read as binary digits, the first one highest. In T2S the letters
    // count as 1 and the digit as 0, so the bits are 101, which is 5.
    int bits;
    // True as soon as one of the three comes from the custom letters. E2S mixes custom E with
    // standard S and expects true here, together with the status "Unknown".
    bool custom;
    // Custom numbers run against the bits: bits 7 are "Custom 0" and bits 2 are "Custom 5", so the
    // number is 7 less the bits.
    const char *status;
};

// The information field is the same for each row, so any difference between the results comes from
// the destination. T2S and T2R agree because the letters from P to Z all count as a standard 1,
// whatever latitude digit they carry.
TEST(DecodeMicE, MessageBitsFromTheDestination) {
    const MicECase cases[] = {
        {"T2SP0W", 5, false, "In Service"}, {"S32U6T", 4, false, "Returning"},
        {"TUPP0W", 7, false, "Off Duty"},   {"T2RP0W", 5, false, "In Service"},
        {"422P0W", 0, false, "Emergency"},  {"E2DP0W", 5, true, "Custom 2"},
        {"EFDP0W", 7, true, "Custom 0"},    {"E2SP0W", 5, true, "Unknown"},
        {"4K2P0W", 2, true, "Custom 5"},    {"TZ2P0W", 6, false, "En Route"},
    };
    for (const auto &c : cases) {
        // The characters c51 are the longitude, each offset by 28: 99 - 28 = 71 degrees, 53 - 28 =
        // 25 minutes and 49 - 28 = 21 hundredths.
        const auto p =
            DecodeMonitorLine(std::string("N0CALL>") + c.destination + ":`c51!f?>/");
        ASSERT_TRUE(p) << c.destination;
        EXPECT_TRUE(p->micE);
        EXPECT_EQ(p->micEBits, c.bits) << c.destination;
        EXPECT_EQ(p->micECustom, c.custom) << c.destination;
        EXPECT_EQ(p->micEStatus, c.status) << c.destination;
    }
}

TEST(DecodeMicE, LatitudeDigitsAndAmbiguityFromTheDestination) {
    // K, L and Z stand for a blank digit, counted as 0.
    const auto p = DecodeMonitorLine("N0CALL>T2SPZZ:`c51!f?>/");
    ASSERT_TRUE(p);
    EXPECT_NEAR(*p->latitude, 42 + 30.0 / 60.0, 1e-6);
    // The sixth character gives east or west, and Z means west just as W does in the other rows.
    // The Z in fifth place also adds 100 degrees, which is why just the sign is checked here.
    EXPECT_LT(*p->longitude, 0);
    // With digits alone there is no letter to mark north, so the latitude is southern: 12, 34 and
    // 56 read as 12 degrees 34.56 minutes, negative.
    const auto digits = DecodeMonitorLine("N0CALL>123456:`c51!f?>/");
    ASSERT_TRUE(digits);
    EXPECT_NEAR(*digits->latitude, -(12 + 34.56 / 60.0), 1e-6);
}

// Each step assigns a whole new Message to m, so no flag or id of an earlier step can leak into
// the next.
TEST(DecodeMessage, AcksRejectsBulletinsAndIds) {
    // The first colon of the prefix ends the header, and the second is the data type that marks a
    // message. The payload therefore starts with the addressee.
    auto message = [](const std::string &payload) {
        const auto p = DecodeMonitorLine("KB1ABC>APRS::" + payload);
        EXPECT_TRUE(p && p->message) << payload;
        // A function that returns a value cannot use ASSERT, so a failed decode hands back an
        // empty Message; the checks that follow can then run without reading an empty optional.
        return p && p->message ? *p->message : Message{};
    };
    // The addressee is padded with blanks to nine characters, which do not belong to the call. The
    // brace splits the text from the id.
    Message m = message("W1AW     :Hello{001");
    EXPECT_EQ(m.addressee, "W1AW");
    EXPECT_EQ(m.text, "Hello");
    EXPECT_EQ(m.id, "001");
    EXPECT_FALSE(m.ack || m.rej || m.IsBulletin());

    // The id of an ack follows the word directly, with no brace before it.
    m = message("W1AW     :ack001");
    EXPECT_TRUE(m.ack);
    EXPECT_FALSE(m.rej);
    EXPECT_EQ(m.id, "001");

    // An id may hold letters, so it has to stay text and cannot become a number.
    m = message("W1AW-9   :rejAB");
    EXPECT_EQ(m.addressee, "W1AW-9");
    EXPECT_TRUE(m.rej);
    EXPECT_EQ(m.id, "AB");

    // An addressee without its padding is accepted, as the colon ends it early.
    m = message("W1AW:Short{12");
    EXPECT_EQ(m.addressee, "W1AW");
    EXPECT_EQ(m.text, "Short");
    EXPECT_EQ(m.id, "12");

    // The prefix BLN of the addressee makes a bulletin. Without a brace in the text the id stays
    // empty.
    m = message("BLN1     :Net tonight");
    EXPECT_TRUE(m.IsBulletin());
    EXPECT_EQ(m.text, "Net tonight");
    EXPECT_TRUE(m.id.empty());

    // Starting with "ack" is not enough to be an ack. What follows here is too long for an id, so
    // the whole text is kept as an ordinary message.
    m = message("W1AW     :acknowledged, see you there");
    EXPECT_FALSE(m.ack);
    EXPECT_EQ(m.text, "acknowledged, see you there");
}

// With a position, the wind stands where course and speed would be, as 220/004; without one, it
// comes in the fields c and s.
TEST(DecodeWeather, ValuesOfPositionAndPositionlessReports) {
    const auto p = DecodeMonitorLine(
        "N0CALL>APRS:@092345z4903.50N/07201.75W_220/004g005t077r001p012P003h50b09900s010wRSW");
    ASSERT_TRUE(p && p->weather);
    EXPECT_EQ(p->weather->windDirection, 220);
    EXPECT_EQ(p->weather->windSpeed, 4);
    EXPECT_EQ(p->weather->windGust, 5);
    EXPECT_EQ(p->weather->temperature, 77);
    // The letters r, p and P name three different rain totals that differ by case or one letter,
    // so each has its own number here to show up a mix-up.
    EXPECT_EQ(p->weather->rainLastHour, 1);
    EXPECT_EQ(p->weather->rainLast24Hours, 12);
    EXPECT_EQ(p->weather->rainSinceMidnight, 3);
    EXPECT_EQ(p->weather->humidity, 50);
    // Kept in the tenths in which it is sent, so 9900 means 990.0 hPa.
    EXPECT_EQ(p->weather->pressure, 9900);
    // The weather symbol _ makes 220/004 wind, and it must not show up as a course as well.
    EXPECT_FALSE(p->course.has_value());

    // Dots and blanks both mean that a value was not measured. They must give an empty optional,
    // as 0 would be a real reading.
    const auto q =
        DecodeMonitorLine("N0CALL>APRS:_10090556c...s   g005t-05r000h00b.....wRSW");
    ASSERT_TRUE(q && q->weather);
    EXPECT_FALSE(q->weather->windDirection.has_value());
    EXPECT_FALSE(q->weather->windSpeed.has_value());
    EXPECT_EQ(q->weather->temperature, -5);
    // Two digits cannot hold 100, so h00 stands for it.
    EXPECT_EQ(q->weather->humidity, 100);
    EXPECT_FALSE(q->weather->pressure.has_value());
    // The positionless form has eight digits of month, day, hour and minute, without the closing
    // letter that other timestamps have.
    EXPECT_EQ(q->timestamp, "10090556");
}

// Looks for cuts that make the decoder crash, throw or return a position off the globe. It does
// not ask what a cut line should mean.
TEST(DecodeMalformed, EveryCutOfEveryKindDecodesWithoutHarm) {
    for (const auto &c : kCases) {
        // The end is included, so n also takes the whole line; n = 0 tries the empty one.
        for (std::size_t n = 0; n <= c.line.size(); ++n) {
            const std::string cut = c.line.substr(0, n);
            const auto p = DecodeMonitorLine(cut);
            // Cuts inside the header are no monitor lines and rightly give nothing.
            if (!p)
                continue;
            EXPECT_EQ(p->raw, cut);
            if (p->latitude) {
                EXPECT_LE(std::abs(*p->latitude), 90.0);
            }
            if (p->longitude) {
                EXPECT_LE(std::abs(*p->longitude), 180.0);
            }
        }
    }
}

} // namespace
