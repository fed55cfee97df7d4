/*
 * Checks the two renderings of received APRS monitor lines, one JSON object per line and one
 * readable text line, against literal expected output. A raw line goes through the decoder and
 * then, together with its decoding, into a formatter, so decoder and formatter are tested as a
 * pair. The last test covers the step before that, where bytes arriving in pieces are cut into
 * lines.
 */
#include "JsonCheck.h"
#include "PacketMonitor.h"

#include <gtest/gtest.h>

#include <string>

namespace quarn {
namespace {

using test::JsonCheck;

// The raw line is passed beside its decoding because the output also carries it, as "raw" and as
// the fallback for a line that does not decode.
std::string Json(const std::string &line) {
    return MonitorJson(line, aprs::DecodeMonitorLine(line));
}

std::string Text(const std::string &line) {
    return MonitorText(line, aprs::DecodeMonitorLine(line));
}

// Degrees come from degrees and minutes: 4740.02N is 47 + 40.02 / 60 = 47.667, and S or W makes
// the value negative. Object names and addressees are padded to nine characters in the packet and
// lose the padding here. Keys such as "killed" or "ack" appear just for the kinds that have them.
TEST(MonitorFormat, JsonOfEachKind) {
    EXPECT_EQ(Json("N7TUG-8>APRX29,WIDE1-1,K7FED*,WIDE2-1:!4740.02N/12223.58WsBallard WA"),
              "{\"from\":\"N7TUG-8\",\"to\":\"APRX29\",\"path\":[\"WIDE1-1\",\"K7FED*\","
              "\"WIDE2-1\"],\"type\":\"position\",\"lat\":47.667000,\"lon\":-122.393000,"
              "\"symbol\":\"/s\",\"comment\":\"Ballard WA\",\"raw\":\"N7TUG-8>APRX29,WIDE1-1,"
              "K7FED*,WIDE2-1:!4740.02N/12223.58WsBallard WA\"}\n");
    EXPECT_EQ(Json("K6TZ>APRS:>Net"),
              "{\"from\":\"K6TZ\",\"to\":\"APRS\",\"path\":[],\"type\":\"status\",\"lat\":null,"
              "\"lon\":null,\"symbol\":null,\"comment\":\"Net\",\"raw\":\"K6TZ>APRS:>Net\"}\n");
    EXPECT_EQ(Json("N0CALL>APRS:;LEADER   _092345z4903.50S/07201.75E>"),
              "{\"from\":\"N0CALL\",\"to\":\"APRS\",\"path\":[],\"type\":\"object\","
              "\"lat\":-49.058333,\"lon\":72.029167,\"symbol\":\"/>\",\"comment\":\"\","
              "\"name\":\"LEADER\",\"killed\":true,"
              "\"raw\":\"N0CALL>APRS:;LEADER   _092345z4903.50S/07201.75E>\"}\n");
    EXPECT_EQ(Json("KB1ABC>APRS::W1AW     :ack7"),
              "{\"from\":\"KB1ABC\",\"to\":\"APRS\",\"path\":[],\"type\":\"message\","
              "\"lat\":null,\"lon\":null,\"symbol\":null,\"comment\":\"\",\"addressee\":\"W1AW\","
              "\"id\":\"7\",\"ack\":true,\"rej\":false,\"raw\":\"KB1ABC>APRS::W1AW     :ack7\"}\n");
    // A line that is no monitor line is shown as it is.
    EXPECT_EQ(Json("cmd:"), "{\"from\":null,\"to\":null,\"path\":[],\"type\":null,\"lat\":null,"
                            "\"lon\":null,\"symbol\":null,\"comment\":null,\"raw\":\"cmd:\"}\n");
}

TEST(MonitorFormat, JsonEscapesAndStaysValidForAnyBytes) {
    EXPECT_EQ(JsonString(std::string("a\"b\\c\x01\x1f\x7f\n", 9)),
              "\"a\\\"b\\\\c\\u0001\\u001f\\u007f\\u000a\"");
    // Bytes of 0x80 and above read as Latin-1; its controls escaped as the others.
    EXPECT_EQ(JsonString("\xe9\xff\x85"), "\"\xc3\xa9\xc3\xbf\\u0085\"");
    std::string every;
    for (int c = 0; c < 256; ++c)
        every += static_cast<char>(c);
    EXPECT_TRUE(JsonCheck::Valid(JsonString(every)));
    // Byte 0 is left out here; the bare string checked below has it.
    const std::string line = "N0CALL>APRS:>" + every.substr(1);
    const std::string json = Json(line);
    ASSERT_EQ(json.back(), '\n');
    EXPECT_TRUE(JsonCheck::Valid(json)) << json;
    EXPECT_TRUE(JsonCheck::Valid(Json(every))) << Json(every);
}

TEST(MonitorFormat, TextOfEachKind) {
    EXPECT_EQ(Text("N7TUG-8>APRX29,WIDE1-1:!4740.02N/12223.58WsBallard WA"),
              "N7TUG-8>APRX29,WIDE1-1: position, 47.66700 -122.39300, symbol /s: Ballard WA\n");
    // Mic-E packs the latitude into the destination: T2SP0W reads 42 30.07, so 42.50117. The
    // altitude "4f is base 91: 1 * 8281 + 19 * 91 + 69 - 10000 = 79 m, shown as 259 ft.
    EXPECT_EQ(Text("N0CALL>T2SP0W:`c51!f?>/]\"4f}="),
              "N0CALL>T2SP0W: position, 42.50117 -71.42017, symbol />, course 35, 57 kn, 259 "
              "ft, In Service\n");
    EXPECT_EQ(Text("N0CALL>APRS:)AID #2!4903.50N/07201.75WA"),
              "N0CALL>APRS: item \"AID #2\", 49.05833 -72.02917, symbol /A\n");
    EXPECT_EQ(Text("KB1ABC>APRS::BLN1     :Net tonight"),
              "KB1ABC>APRS: message bulletin BLN1: Net tonight\n");
    // A control byte is written out as \x1b, so a packet cannot send escape sequences to the
    // terminal.
    EXPECT_EQ(Text("N0CALL>APRS:>\x1b[2J\xe9"), "N0CALL>APRS: status: \\x1b[2J\xc3\xa9\n");
    EXPECT_EQ(Text("not a \x07 packet"), "not a \\x07 packet\n");
}

TEST(MonitorFormat, LinesEndAtCrOrLfAndWaitForTheirEnd) {
    aprs::ReceivedLines lines;
    // Returns the lines completed by this one call, while the unfinished rest stays in the shared
    // object. The calls below therefore depend on their order.
    auto add = [&lines](std::string_view bytes) {
        std::vector<std::string> got;
        lines.Add(bytes, [&got](const std::string &line) { got.push_back(line); });
        return got;
    };
    EXPECT_EQ(add("A>B:>o"), std::vector<std::string>{});
    // The LF after a CR and the blank line after it would give empty lines; these are dropped.
    EXPECT_EQ(add("ne\rA>B:>two\r\n\r\nA>B:"), (std::vector<std::string>{"A>B:>one", "A>B:>two"}));
    EXPECT_EQ(add(">three\n"), std::vector<std::string>{"A>B:>three"});
    EXPECT_EQ(lines.Pending(), "");
    add("cut");
    EXPECT_EQ(lines.Pending(), "cut");
}

} // namespace
} // namespace quarn
