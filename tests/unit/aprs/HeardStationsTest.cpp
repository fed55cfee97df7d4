/*
 * Follows received radio text from raw bytes to the station list, the log and the exported files.
 * ReceivedLines joins bytes into lines; AprsMonitor writes each line to the log with its time and
 * hands the decoded ones to HeardStations, whose stations feed the sentences and exports. The list
 * tests build their packets by hand and so leave the decoder out, while the monitor test goes the
 * whole way from bytes. HeardCommands is checked through the status texts it gives its host. Times
 * are set as offsets from kStart, which makes the expected texts exact.
 */
#include "AprsMonitor.h"
#include "HeardExport.h"
#include "HeardStations.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quarn::aprs {
namespace {

using namespace std::chrono_literals;

// 2027-01-04 06:12:26 UTC.
const TimePoint kStart = TimePoint(std::chrono::seconds(1799043146));

// Passing 0 for both table and code makes a packet without a symbol, which a later packet of a
// known station may well be.
Packet Position(const std::string &source, double lat, double lon, char table = '/',
                char code = '>', const std::string &comment = "") {
    Packet p;
    p.source = source;
    p.destination = "APRS";
    p.type = PacketType::Position;
    p.latitude = lat;
    p.longitude = lon;
    p.symbolTable = table;
    p.symbolCode = code;
    p.comment = comment;
    return p;
}

Packet Status(const std::string &source, const std::string &text) {
    Packet p;
    p.source = source;
    p.type = PacketType::Status;
    p.comment = text;
    return p;
}

// Place, symbol /E and comment "event" are fixed, and the sentence test expects exactly these. The
// type is set after Position has filled in its own.
Packet Object(const std::string &source, const std::string &name, bool killed,
              PacketType type = PacketType::Object) {
    Packet p = Position(source, 47.5, -122.25, '/', 'E', "event");
    p.type = type;
    p.objectName = name;
    p.killed = killed;
    return p;
}

// The ack flag is set directly and not read from the text, as no decoder runs here.
Packet MessageTo(const std::string &source, const std::string &addressee, const std::string &text,
                 const std::string &id = "", bool ack = false) {
    Packet p;
    p.source = source;
    p.type = PacketType::Message;
    p.message = aprs::Message{.addressee = addressee, .text = text, .id = id, .ack = ack};
    return p;
}

// Binary mode keeps the line ends as they are on disk, so the tests compare exact bytes. A file
// that cannot be opened reads as an empty string.
std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HeardStationsTest, StationsAreKeptByCallOrObjectName) {
    // One packet, its time after kStart, and what adding it must report: whether a station was new
    // and its index in the list.
    struct Step {
        Packet packet;
        std::chrono::seconds after;
        bool added;
        std::size_t station;
    };
    HeardStations heard;
    // The steps build on one another, so their order matters. FIELDDAY is sent by K6TZ-11 and then
    // by W1AW, and both land in entry 2, because an object is known by its name and not by its
    // sender. The item called K6TZ-11 gets entry 3 of its own, apart from the station of that call
    // in entry 1.
    const Step steps[] = {
        {Position("N7TUG-8", 47.667, -122.393, '/', 's', "Ballard WA"), 0s, true, 0},
        {Status("K6TZ-11", "on the air"), 5s, true, 1},
        {Position("N7TUG-8", 47.668, -122.394, 0, 0, "moved"), 10s, false, 0},
        {Object("K6TZ-11", "FIELDDAY", false), 20s, true, 2},
        {Object("W1AW", "FIELDDAY", true), 30s, false, 2},
        {Object("W1AW", "K6TZ-11", false, PacketType::Item), 40s, true, 3},
        {Status("n7tug-8", "lower case is another call"), 50s, true, 4},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.packet.source + " " + step.packet.objectName);
        const HeardStations::Update update = heard.Add(step.packet, kStart + step.after);
        EXPECT_EQ(update.added, step.added);
        EXPECT_EQ(update.station, step.station);
        EXPECT_FALSE(update.removed);
    }
    ASSERT_EQ(heard.Stations().size(), 5u);

    const HeardStation &tug = heard.Stations()[0];
    EXPECT_EQ(tug.name, "N7TUG-8");
    EXPECT_EQ(tug.packets, 2);
    EXPECT_EQ(tug.firstHeard, kStart);
    // First heard stays at the first packet while last heard moves on with the third step, 10
    // seconds later.
    EXPECT_EQ(tug.lastHeard, kStart + 10s);
    ASSERT_TRUE(tug.position);
    EXPECT_DOUBLE_EQ(tug.position->latitude, 47.668);
    EXPECT_EQ(tug.SymbolText(), "/s") << "a packet without a symbol keeps the last one";
    EXPECT_EQ(tug.CommentOrStatus(), "moved");

    const HeardStation &fieldDay = heard.Stations()[2];
    EXPECT_TRUE(fieldDay.isObject);
    EXPECT_TRUE(fieldDay.killed);
    // The sender is the one who spoke last about the object, here the station that killed it. A
    // killed object stays in the list.
    EXPECT_EQ(fieldDay.sender, "W1AW");
    EXPECT_EQ(fieldDay.packets, 2);
    EXPECT_EQ(fieldDay.TypeText(), "object, killed");
    EXPECT_EQ(heard.Stations()[3].TypeText(), "item") << "an item named like a call is no call";
    EXPECT_EQ(heard.Stations()[1].TypeText(), "status");
    // Two entries carry this name by now. Find must give the station with its status and not the
    // item, whose comment is "event".
    EXPECT_EQ(heard.Find("K6TZ-11")->CommentOrStatus(), "on the air");
}

// All packets carry the same time, so what counts as newer is the order of the calls to Add. The
// last row shows that an empty comment does not push out a status heard before.
TEST(HeardStationsTest, CommentOrStatusIsTheNewerOfTheTwo) {
    struct Case {
        std::vector<Packet> packets;
        const char *shown;
    };
    const Case cases[] = {
        {{Position("A", 1, 1, '/', '>', "comment")}, "comment"},
        {{Status("A", "status")}, "status"},
        {{Position("A", 1, 1, '/', '>', "comment"), Status("A", "status")}, "status"},
        {{Status("A", "status"), Position("A", 1, 1, '/', '>', "comment")}, "comment"},
        {{Status("A", "status"), Position("A", 1, 1, '/', '>', "")}, "status"},
    };
    for (const Case &c : cases) {
        HeardStations heard;
        // The list is new for each row, so entry 0 is the station A of that row.
        for (const Packet &p : c.packets)
            heard.Add(p, kStart);
        EXPECT_EQ(heard.Stations()[0].CommentOrStatus(), c.shown);
    }
}

TEST(HeardStationsTest, MessagesToMyCallAndBulletinsAreKept) {
    HeardStations heard;
    // The call is given with blanks and in lower case on purpose: it has to match N0CALL-7 all the
    // same.
    heard.SetMyCall(" n0call-7 ");
    struct Case {
        Packet packet;
        bool kept;
    };
    // The SSID is part of the call, so a message to N0CALL is not for N0CALL-7. Five rows are
    // reported as kept, but the second repeats the first and raises its count, which leaves four
    // entries, with BLN1 at index 2.
    const Case cases[] = {
        {MessageTo("W1AW", "N0CALL-7", "hello", "12"), true},
        {MessageTo("W1AW", "N0CALL-7", "hello", "12"), true}, // sent again: counted
        {MessageTo("W1AW", "n0call-7", "case does not matter"), true},
        {MessageTo("W1AW", "N0CALL", "another SSID"), false},
        {MessageTo("W1AW", "N0CALL-7", "", "12", true), false}, // an ack
        {MessageTo("K6TZ", "BLN1", "net tonight"), true},
        {MessageTo("K6TZ", "BLNA", "announcement"), true},
        {MessageTo("K6TZ", "W6SCE", "to someone else"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.packet.message->text);
        EXPECT_EQ(heard.Add(c.packet, kStart).message, c.kept);
    }
    ASSERT_EQ(heard.Messages().size(), 4u);
    EXPECT_EQ(heard.Messages()[0].text, "hello");
    EXPECT_EQ(heard.Messages()[0].copies, 2);
    EXPECT_FALSE(heard.Messages()[0].bulletin);
    EXPECT_TRUE(heard.Messages()[2].bulletin);
    EXPECT_EQ(heard.Messages()[2].addressee, "BLN1");
    EXPECT_EQ(heard.Stations().size(), 2u) << "the senders are heard all the same";

    // Without an own call, an empty addressee must not match the empty call. Bulletins go to
    // everybody and need no call.
    HeardStations noCall;
    EXPECT_FALSE(noCall.Add(MessageTo("W1AW", "", "empty addressee"), kStart).message);
    EXPECT_TRUE(noCall.Add(MessageTo("W1AW", "BLN2", "bulletins without a call"), kStart).message);
}

TEST(HeardStationsTest, DistanceAndBearingFromTheOwnPosition) {
    struct Case {
        const char *what;
        LatLon own;
        LatLon station;
        DistanceUnit unit;
        double distance;
        // A negative value leaves the bearing unchecked, as two equal places have no direction to
        // expect.
        double bearing;
    };
    const Case cases[] = {
        {"one degree east on the equator", {0, 0}, {0, 1}, DistanceUnit::Kilometres, 111.19, 90},
        {"the same in miles", {0, 0}, {0, 1}, DistanceUnit::Miles, 69.09, 90},
        {"due north", {51.475, -0.1208}, {52.475, -0.1208}, DistanceUnit::Kilometres, 111.19, 0},
        {"due south", {10, 20}, {9, 20}, DistanceUnit::Kilometres, 111.19, 180},
        {"west across the date line", {0, -179.5}, {0, 179.5}, DistanceUnit::Kilometres, 111.19,
         270},
        {"London to Paris", {51.5074, -0.1278}, {48.8566, 2.3522}, DistanceUnit::Kilometres,
         343.5, 148.1},
        {"the same place", {47.6, -122.3}, {47.6, -122.3}, DistanceUnit::Miles, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HeardStation station;
        station.position = c.station;
        const std::optional<Range> range = HeardStations::RangeOf(station, c.own, c.unit);
        ASSERT_TRUE(range);
        // One tolerance serves both units. It allows for the rounded figures in the table, such as
        // 343.5 for London to Paris.
        EXPECT_NEAR(range->distance, c.distance, 0.6);
        if (c.bearing >= 0) {
            EXPECT_NEAR(range->bearing, c.bearing, 0.2);
        }
        // Checked for each row, also the one without an expected bearing: the result lies from 0
        // up to but not including 360.
        EXPECT_GE(range->bearing, 0);
        EXPECT_LT(range->bearing, 360);
    }
    // Either end may be unknown, the station's position or one's own. Both cases give no range
    // instead of a distance from 0, 0.
    HeardStation noPosition;
    EXPECT_FALSE(HeardStations::RangeOf(noPosition, LatLon{1, 1}, DistanceUnit::Miles));
    HeardStation placed;
    placed.position = LatLon{1, 1};
    EXPECT_FALSE(HeardStations::RangeOf(placed, std::nullopt, DistanceUnit::Miles));
}

TEST(HeardStationsTest, ShownTexts) {
    // Distances show one decimal below 100 and none from there on. 99.96 would round to 100.0, so
    // it already takes the short form.
    EXPECT_EQ(DistanceText(12.44, DistanceUnit::Kilometres), "12.4 km");
    EXPECT_EQ(DistanceText(0, DistanceUnit::Miles), "0.0 mi");
    EXPECT_EQ(DistanceText(99.96, DistanceUnit::Miles), "100 mi");
    EXPECT_EQ(DistanceText(1234.5, DistanceUnit::Kilometres), "1234 km");
    // 359.6 rounds to 360, which must be shown as 0.
    EXPECT_EQ(BearingText(359.6), "0\u00b0");
    EXPECT_EQ(BearingText(245.2), "245\u00b0");
    struct Point {
        double bearing;
        const char *point;
    };
    // Each of the sixteen points covers 22.5 degrees around its middle, so N reaches to 11.25 and
    // begins again at 348.75. The values on either side of these limits show that the wrap back to
    // N works.
    for (const Point &p : {Point{0, "N"}, Point{11.2, "N"}, Point{11.3, "NNE"}, Point{90, "E"},
                           Point{247.5, "WSW"}, Point{348.7, "NNW"}, Point{348.8, "N"}, Point{354, "N"}})
        EXPECT_STREQ(CompassPoint(p.bearing), p.point) << p.bearing;
    EXPECT_EQ(PositionText({47.667, -122.393}), "47.66700 N, 122.39300 W");
    EXPECT_EQ(PositionText({-33.9, 18.4}), "33.90000 S, 18.40000 E");
    EXPECT_EQ(UtcTimeText(kStart), "2027-01-04T06:12:26Z");
    EXPECT_EQ(DistanceUnitFromIndex(1), DistanceUnit::Kilometres);
    EXPECT_EQ(DistanceUnitFromIndex(0), DistanceUnit::Miles);
    EXPECT_EQ(DistanceUnitFromIndex(-1), DistanceUnit::Miles);
    // The literal is split because b is a hex digit and would otherwise be read as part of \x01.
    // The control character comes out as a visible escape and the single byte e9 as the letter é
    // in UTF-8.
    EXPECT_EQ(ShownText("a\x01" "b\xe9"), "a\\x01b\u00e9");
}

// Parts that are not known drop out of the sentence with their commas, and the count switches
// between "packet" and "packets".
TEST(HeardStationsTest, ARowIsOneSentence) {
    HeardStations heard;
    heard.Add(Position("N7TUG-8", 0, 1, '/', 's', "Ballard\tWA"), kStart);
    // Sent twice so that the count is 2 and the plural can be checked.
    heard.Add(Position("N7TUG-8", 0, 1, '/', 's', "Ballard\tWA"), kStart);
    heard.Add(Status("K6TZ", "QRV"), kStart);
    heard.Add(Object("W1AW", "FIELDDAY", true), kStart);
    const auto &s = heard.Stations();
    const LatLon own{0, 0};
    // One degree along the equator is 111 kilometres at 90 degrees. The tab in the comment must
    // come out as an escape, so the sentence stays on one line.
    EXPECT_EQ(StationSentence(s[0], HeardStations::RangeOf(s[0], own, DistanceUnit::Kilometres),
                              DistanceUnit::Kilometres, "06:12:26", "Ship (power boat)"),
              "N7TUG-8, position, last heard 06:12:26, 2 packets, 111 kilometres at 90 degrees "
              "east, symbol /s Ship (power boat), comment Ballard\\tWA.");
    // A station without a position says so.
    EXPECT_EQ(StationSentence(s[1], std::nullopt, DistanceUnit::Miles, "06:12:26", ""),
              "K6TZ, status, last heard 06:12:26, 1 packet, no position, status QRV.");
    // With a position but no range, the coordinates take the place of distance and bearing. The
    // empty time and symbol name leave no trace.
    EXPECT_EQ(StationSentence(s[2], std::nullopt, DistanceUnit::Miles, "", ""),
              "FIELDDAY, object from W1AW, killed, 1 packet, at 47.50000 N, 122.25000 W, "
              "symbol /E, comment event.");
}

TEST(HeardStationsTest, TheStationHeardLongestAgoGivesWay) {
    HeardStations heard;
    // Fills the list to its limit, one second apart, which leaves S0 as the station heard longest
    // ago.
    for (std::size_t i = 0; i < HeardStations::kMaxStations; ++i) {
        // Built by appending: GCC 12 at -O3 warns falsely about "literal" + string.
        std::string call = "S";
        call += std::to_string(i);
        heard.Add(Status(call, ""), kStart + std::chrono::seconds(i));
    }
    // Hearing S0 again makes S1 the oldest. It is the last time heard that decides who goes, not
    // the place in the list.
    heard.Add(Status("S0", "heard again"), kStart + 1h);
    const HeardStations::Update update = heard.Add(Status("NEW", ""), kStart + 2h);
    EXPECT_TRUE(update.removed);
    EXPECT_TRUE(update.added);
    EXPECT_EQ(heard.Stations().size(), HeardStations::kMaxStations);
    EXPECT_TRUE(heard.Find("S0"));
    EXPECT_FALSE(heard.Find("S1"));
    // The index in the update must fit the list as it is after the removal, since a caller uses it
    // on that list.
    EXPECT_EQ(heard.Stations()[update.station].name, "NEW");
}

TEST(HeardStationsTest, ReceivedBytesBecomeLines) {
    struct Case {
        const char *what;
        std::vector<std::string> packets;
        std::vector<std::string> lines;
        // What is left after the last line end and waits for more bytes.
        std::string pending;
    };
    // Five characters too long and without a line end: a full line of kMaxLine comes out, and the
    // remaining five x wait as the start of the next.
    const std::string longLine(ReceivedLines::kMaxLine + 5, 'x');
    const Case cases[] = {
        {"CR ends a line", {"A>B:x\r"}, {"A>B:x"}, ""},
        {"CR LF and LF too, no empty lines", {"A>B:x\r\n\r\nC>D:y\n"}, {"A>B:x", "C>D:y"}, ""},
        {"across packets", {"A>B", ":x", "\rC>"}, {"A>B:x"}, "C>"},
        {"a long line is cut", {longLine}, {longLine.substr(0, ReceivedLines::kMaxLine)}, "xxxxx"},
        {"nothing", {"", "\r"}, {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // One object takes all packets of a case, because a line may begin in one packet and end
        // in another: "A>B", ":x" and "\rC>" give the line A>B:x and leave C> waiting. A CR LF
        // pair ends one line, and the empty one between the two is dropped.
        ReceivedLines lines;
        std::vector<std::string> got;
        for (const std::string &packet : c.packets)
            lines.Add(packet, [&](const std::string &line) { got.push_back(line); });
        EXPECT_EQ(got, c.lines);
        EXPECT_EQ(lines.Pending(), c.pending);
    }
}

TEST(HeardStationsTest, TheLogAppendsEachLineWithItsTimeAndFlushesIt) {
    test::TempDir dir;
    const std::string path = dir.Path() + "/heard.log";
    {
        // The inner block closes this file before the log opens it. Its text must survive, which
        // shows that the log appends.
        std::ofstream before(path, std::ios::binary);
        before << "kept\n";
    }
    ReceiveLog log;
    std::string why;
    ASSERT_TRUE(log.Start(path, why)) << why;
    EXPECT_TRUE(log.Active());
    ASSERT_TRUE(log.Write(kStart, "N7TUG-8>APRX29:>hi", why));
    // Read while the log is still open, so the line is found here only if Write has flushed it.
    EXPECT_EQ(ReadAll(path), "kept\n2027-01-04T06:12:26Z N7TUG-8>APRX29:>hi\n")
        << "on disk before the log ends";
    // Control characters become visible escapes, so a received byte cannot break the log's layout,
    // and b0 is written as the degree sign in UTF-8.
    ASSERT_TRUE(log.Write(kStart + 1s, "bell\x07 and \xb0", why));
    EXPECT_EQ(ReadAll(path), "kept\n2027-01-04T06:12:26Z N7TUG-8>APRX29:>hi\n"
                             "2027-01-04T06:12:27Z bell\\x07 and \u00b0\n");
    log.Stop();
    EXPECT_FALSE(log.Active());
    // Writing to a stopped log counts as success, so a caller can pass on each line without first
    // asking whether a log runs.
    EXPECT_TRUE(log.Write(kStart, "not written", why)) << "a stopped log takes nothing";
    EXPECT_EQ(ReadAll(path).find("not written"), std::string::npos);

    struct Refused {
        const char *what;
        std::string path;
    };
    const Refused refused[] = {
        {"a folder", dir.Path()},
        {"a missing folder", dir.Path() + "/missing/heard.log"},
    };
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.what);
        // Emptied first, so that the check below proves that this very call gave a reason.
        why.clear();
        EXPECT_FALSE(log.Start(r.path, why));
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(log.Active());
    }
}

TEST(HeardStationsTest, ExportsNameAndPlaceTheStationsWithTheirTextsEscaped) {
    HeardStations heard;
    // Holds all five characters that XML must escape, and a control character that XML 1.0 cannot
    // hold even as an escape; that one is written out as the text \x01.
    heard.Add(Position("N7TUG-8", 47.667, -122.393, '/', 's', "<Ballard> & \"WA\" 'x'\x01"),
              kStart);
    heard.Add(Status("K6TZ", "no position, caf\xe9"), kStart);
    heard.Add(Object("W1AW", "GONE", true), kStart);
    const auto &stations = heard.Stations();

    const std::string gpx = HeardGpx(stations);
    EXPECT_NE(gpx.find("<gpx version=\"1.1\""), std::string::npos);
    // GPX names latitude and longitude as attributes, while KML, checked further down, puts both
    // into one text with the longitude first.
    EXPECT_NE(gpx.find("<wpt lat=\"47.667000\" lon=\"-122.393000\">"), std::string::npos);
    EXPECT_NE(gpx.find("<name>N7TUG-8</name>"), std::string::npos);
    EXPECT_NE(gpx.find("<cmt>&lt;Ballard&gt; &amp; &quot;WA&quot; &apos;x&apos;\\x01</cmt>"),
              std::string::npos);
    EXPECT_NE(gpx.find("<time>2027-01-04T06:12:26Z</time>"), std::string::npos);
    EXPECT_EQ(gpx.find("K6TZ"), std::string::npos) << "no position, no way point";
    EXPECT_EQ(gpx.find("GONE"), std::string::npos) << "killed objects are off the map";

    const std::string kml = HeardKml(stations);
    EXPECT_NE(kml.find("<kml xmlns=\"http://www.opengis.net/kml/2.2\">"), std::string::npos);
    EXPECT_NE(kml.find("<Point><coordinates>-122.393000,47.667000</coordinates></Point>"),
              std::string::npos);
    EXPECT_NE(kml.find("<description>&lt;Ballard&gt; &amp;"), std::string::npos);
    EXPECT_EQ(kml.find("K6TZ"), std::string::npos);
    // No byte below 0x20 except the line feed may be in the files. The cast keeps bytes from 0x80
    // up from counting as negative, which would fail the comparison.
    for (const std::string *xml : {&gpx, &kml})
        for (char c : *xml)
            EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n') << int(c);

    // The own position lies 0.107 degrees of longitude west of N7TUG-8. At this latitude that is
    // 8.0 km, and the bearing is 90.
    const std::string csv = HeardCsv(stations, LatLon{47.667, -122.5}, DistanceUnit::Kilometres);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "Call,Last heard (UTC),Packets,Type,Latitude,Longitude,Distance (km),Bearing,Symbol,"
              "Comment or status");
    // A quote inside a field is doubled and the field put in quotes; the plain fields stay bare.
    EXPECT_NE(csv.find("N7TUG-8,2027-01-04T06:12:26Z,1,position,47.667000,-122.393000,8.0,90,/s,"
                       "\"<Ballard> & \"\"WA\"\" 'x'\\x01\""),
              std::string::npos)
        << csv;
    // Without a position the five columns from latitude to symbol are empty but keep their commas,
    // so the comment stays in its own column. Its comma is the reason for the quotes.
    EXPECT_NE(csv.find("K6TZ,2027-01-04T06:12:26Z,1,status,,,,,,\"no position, caf\u00e9\""),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("GONE,"), std::string::npos) << "the CSV lists every station";
    // The count follows the format: the map formats take stations that have a position and are not
    // killed, the CSV takes all three.
    EXPECT_EQ(ExportedCount(stations, ExportFormat::Gpx), 1u);
    EXPECT_EQ(ExportedCount(stations, ExportFormat::Csv), 3u);
}

// Received bytes through the decoder: monitor lines become stations, every line goes to the log.
TEST(HeardStationsTest, TheMonitorTakesLinesToTheLogAndTheStations) {
    test::TempDir dir;
    AprsMonitor monitor;
    TimePoint now = kStart;
    // The monitor asks this function for the time instead of the system clock. It reads now by
    // reference, so changing the variable moves the clock.
    monitor.Now = [&] { return now; };
    std::vector<HeardStations::Update> changes;
    monitor.Changed = [&](const HeardStations::Update &update) { changes.push_back(update); };
    std::string why;
    ASSERT_TRUE(monitor.Log.Start(dir.File("heard.log"), why)) << why;

    // Ends in the middle of a line. "ID TH" has to wait for the next call, and the log gives the
    // joined line the time of its end, 06:12:28, not that of its beginning.
    monitor.Received("N7TUG-8>APRX29,WIDE1-1:!4740.02N/12223.58WsBallard WA\r\nID TH");
    now += 2s;
    monitor.Received("-D7\rK6TZ-11>APTW14,W6SCE-10*:>Monitoring\rN7TUG-8>APRX29:>QRT\r");
    // Four lines were received but three changes reported: "ID TH-D7" has no monitor header, so it
    // goes to the log and not to the list.
    ASSERT_EQ(changes.size(), 3u) << "the radio's own answer is no station";
    EXPECT_TRUE(changes[0].added);
    EXPECT_TRUE(changes[1].added);
    EXPECT_FALSE(changes[2].added);
    ASSERT_EQ(monitor.Heard.Stations().size(), 2u);
    const HeardStation &tug = monitor.Heard.Stations()[0];
    EXPECT_EQ(tug.packets, 2);
    EXPECT_EQ(tug.lastHeard, kStart + 2s);
    // The second packet of N7TUG-8 was a status without a position, and the place from the first
    // one must still be there.
    ASSERT_TRUE(tug.position);
    EXPECT_NEAR(tug.position->latitude, 47.667, 1e-3);
    EXPECT_NEAR(tug.position->longitude, -122.393, 1e-3);
    EXPECT_EQ(tug.SymbolText(), "/s");
    EXPECT_EQ(tug.CommentOrStatus(), "QRT");
    EXPECT_EQ(ReadAll(dir.File("heard.log")),
              "2027-01-04T06:12:26Z N7TUG-8>APRX29,WIDE1-1:!4740.02N/12223.58WsBallard WA\n"
              "2027-01-04T06:12:28Z ID TH-D7\n"
              "2027-01-04T06:12:28Z K6TZ-11>APTW14,W6SCE-10*:>Monitoring\n"
              "2027-01-04T06:12:28Z N7TUG-8>APRX29:>QRT\n");
}

// Answers the commands' questions from a script.
class ScriptedHost : public HeardCommandHost {
public:
    // The reply to both file questions; an empty optional plays the user who cancels.
    std::optional<std::string> Answer;
    // Keeps just the latest text, so the test resets it before each command.
    std::string Status;
    std::optional<std::string> AskLogFileName() override { return Answer; }
    std::optional<std::string> AskExportFileName(ExportFormat) override { return Answer; }
    void SetStatusText(const std::string &text) override { Status = text; }
};

TEST(HeardStationsTest, CommandsSayWhatTheyDidAndWhyTheyCouldNot) {
    test::TempDir dir;
    const std::string current = dir.Path() + "/radio.d7s";
    // The content is known so that the end of the test can prove that no command touched the file.
    std::ofstream(current, std::ios::binary) << "image\n";
    const std::string readOnly = dir.Path() + "/locked";
    std::filesystem::create_directory(readOnly);
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_exec);
    // Tries to write into the locked folder and is run at once, while its rights are still
    // reduced. Where the write succeeds, the two cases about missing rights cannot fail as
    // expected and are left out.
    const bool canWriteAnyway = [&] {
        std::ofstream probe(readOnly + "/probe");
        return bool(probe);
    }(); // root writes everywhere

    AprsMonitor monitor;
    monitor.Heard.Add(Position("N7TUG-8", 47.667, -122.393), kStart);
    ScriptedHost host;
    HeardCommands commands(monitor, host);
    // The commands ask for the current file through this function and compare their target with it
    // before writing.
    commands.CurrentFile = [&] { return current; };

    struct Case {
        const char *what;
        std::function<void()> run;
        std::string status;
    };
    const std::string gpx = dir.Path() + "/heard.gpx";
    const std::string log = dir.Path() + "/heard.log";
    // The cases share one monitor and run in this order. The log must be chosen before an export
    // can collide with it, and the stop after that names the log that was running; the stop before
    // it finds none.
    std::vector<Case> cases = {
        {"GPX export", [&] { commands.ExportTo(ExportFormat::Gpx, gpx); },
         "Exported 1 station as GPX to " + gpx + "."},
        {"over the current file",
         [&] { commands.ExportTo(ExportFormat::Csv, current); },
         "Export failed: " + current +
             " is the current file, which the export would replace; it was left unchanged."},
        {"cancelled", [&] {
             // Clears the answer, so the question about the file name counts as cancelled.
             host.Answer.reset();
             commands.Export(ExportFormat::Kml);
         }, ""},
        {"log to the current file", [&] { commands.StartLog(current); },
         "Not logged: " + current +
             " is the current file, which the log would change; it was left unchanged."},
        {"stop without a log", [&] { commands.StopLogging(); }, "No log is being written."},
        {"log chosen", [&] {
             host.Answer = log;
             commands.ChooseLogFile();
         }, "Logging received lines to " + log + "."},
        {"export over the log", [&] { commands.ExportTo(ExportFormat::Csv, log); },
         "Export failed: " + log + " is the log being written; it was left unchanged."},
        {"stop", [&] { commands.StopLogging(); }, "Stopped logging to " + log + "."},
        {"export into a missing folder",
         [&] { commands.ExportTo(ExportFormat::Csv, dir.Path() + "/gone/heard.csv"); },
         "Export failed: No such file or directory; " + dir.Path() +
             "/gone/heard.csv was left unchanged."},
        {"log into a missing folder", [&] { commands.StartLog(dir.Path() + "/gone/heard.log"); },
         "Could not log to " + dir.Path() + "/gone/heard.log: No such file or directory."},
        {"log to a folder", [&] { commands.StartLog(dir.Path()); },
         "Could not log to " + dir.Path() + ": " + std::strerror(EISDIR) + "."},
    };
    // These go to the end of the list, when no log is running, and so the refusal comes from the
    // folder alone.
    if (!canWriteAnyway) {
        cases.push_back({"export into a read-only folder",
                         [&] { commands.ExportTo(ExportFormat::Kml, readOnly + "/heard.kml"); },
                         "Export failed: Permission denied; " + readOnly +
                             "/heard.kml was left unchanged."});
        cases.push_back({"log in a read-only folder",
                         [&] { commands.StartLog(readOnly + "/heard.log"); },
                         "Could not log to " + readOnly + "/heard.log: Permission denied."});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A marker that no command writes. The cancelled export expects an empty text, which shows
        // that the command cleared the status and did not just leave it alone.
        host.Status = "untouched";
        c.run();
        EXPECT_EQ(host.Status, c.status);
    }
    EXPECT_NE(ReadAll(gpx).find("<name>N7TUG-8</name>"), std::string::npos);
    // Three commands could have harmed a file in use; this confirms that the refusals came before
    // the current file was opened for writing.
    EXPECT_EQ(ReadAll(current), "image\n");
    // Gives the folder its write permission back before dir goes, so that its destructor can
    // remove whatever the folder holds.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);
}

} // namespace
} // namespace quarn::aprs
