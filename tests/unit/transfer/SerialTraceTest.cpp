/*
 * Checks the serial trace from single bytes up to a live exchange: escaping, time format, the text
 * written, reading that text back, the event limit, port changes, saving, and what the command
 * exchange records. Most tests feed the trace through a hand-moved clock and compare its events or
 * its whole text, so times come out exact. The last test joins the trace to the scripted line,
 * where replies arrive as packets during the exchange's waits.
 */
#include "SerialTrace.h"

#include "ScriptedLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace quarn {
namespace {

using Direction = SerialTrace::Direction;
using Event = SerialTrace::Event;

// A clock the test moves by hand.
struct ManualClock {
    // Not zero, so a trace that wrote the clock's own reading instead of the time since its start
    // would fail.
    std::int64_t now = 1000;
    SerialTrace::Clock Clock() {
        // The function returned reads this object through its pointer, so the clock must outlive
        // the trace's use of it, and moving now changes the time of the next event.
        return [this] { return now; };
    }
};

constexpr std::time_t kDate = 1797382923; // 2026-12-16 01:02:03 UTC

TEST(SerialTraceTest, EscapesControlBytesReversibly) {
    struct Case {
        std::string bytes, text;
    };
    // The NUL case passes its length, 3 + 1 + 4 = 8, because a string built from the literal alone
    // would end at the NUL. A blank is escaped at the end of the text, where it could be lost
    // unseen, but not at the start. The backslash is doubled so that a typed \r stays distinct
    // from a CR.
    const Case cases[] = {
        {"ID\r", "ID\\r"},
        {"", ""},
        {"\x03", "\\x03"},
        {"a\\b", "a\\\\b"},
        {"line\r\n", "line\\r\\n"},
        {"tab\there", "tab\\there"},
        {"MES Hi there", "MES Hi there"},
        {"ends in a blank ", "ends in a blank\\x20"},
        {" leading", " leading"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"\x7f\x80\xff", "\\x7f\\x80\\xff"},
        {"\\r is not a CR", "\\\\r is not a CR"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SerialTrace::Escape(c.bytes), c.text);
        std::string back;
        ASSERT_TRUE(SerialTrace::Unescape(c.text, back)) << c.text;
        EXPECT_EQ(back, c.bytes) << c.text;
    }
    // Every byte value survives the round trip, and the text is printable ASCII without a
    // final blank.
    std::string all;
    // An int counter, since an eight-bit one would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // The blank is added because the string would otherwise end in byte 255, leaving the rule
    // about a final blank untested.
    const std::string text = SerialTrace::Escape(all + " ");
    for (char c : text)
        EXPECT_TRUE(c >= 0x20 && c < 0x7f) << static_cast<int>(c);
    EXPECT_NE(text.back(), ' ');
    std::string back;
    ASSERT_TRUE(SerialTrace::Unescape(text, back));
    EXPECT_EQ(back, all + " ");
}

TEST(SerialTraceTest, RefusesTextsNoEscapeMakes) {
    for (const char *text :
         {"ends in \\", "\\q", "\\x4", "\\x", "\\xg0", "\\X41", "raw\rCR", "raw\ttab"}) {
        // A refused text must leave the output as it was, even when good characters come before
        // the bad escape.
        std::string bytes = "kept";
        EXPECT_FALSE(SerialTrace::Unescape(text, bytes)) << text;
        EXPECT_EQ(bytes, "kept");
    }
    // Hex digits of either case are read.
    std::string bytes;
    ASSERT_TRUE(SerialTrace::Unescape("\\xAb", bytes));
    EXPECT_EQ(bytes, "\xab");
}

TEST(SerialTraceTest, FormatsMillisecondsAsSeconds) {
    EXPECT_EQ(SerialTrace::FormatTime(0), "0.000");
    // The milliseconds are padded to three digits, since 0.12 would read as 120 ms.
    EXPECT_EQ(SerialTrace::FormatTime(12), "0.012");
    EXPECT_EQ(SerialTrace::FormatTime(61234), "61.234");
    // A negative time, as from a clock that went back, is written as zero.
    EXPECT_EQ(SerialTrace::FormatTime(-5), "0.000");
}

TEST(SerialTraceTest, WritesHeaderAndOneLinePerEvent) {
    ManualClock clock;
    SerialTrace trace("0.1.0 (git abc)", clock.Clock());
    // The header shows this date, so it is fixed to let the whole text be compared.
    trace.SetStartDate(kDate);
    trace.SetPort("/dev/ttyUSB0", "9600 baud 8N1");
    trace.Sent("ID\r");
    clock.now += 12;
    trace.Received("ID TH");
    clock.now += 3;
    trace.Received("-D7\r");
    // 12 + 3 + 61000 = 61015 ms since the start, so the last two lines both read 61.015; seconds
    // are not split into minutes.
    clock.now += 61000;
    trace.Sent("\x03");
    trace.Note("not sent: Com not initialized.");

    EXPECT_EQ(trace.Text(), "# Quarn serial trace\n"
                            "# quarn 0.1.0 (git abc)  2026-12-16 01:02:03 UTC\n"
                            "# port /dev/ttyUSB0 9600 baud 8N1\n"
                            "# seconds since the start; > sent to the radio, < received, # a note; "
                            "\\r \\n \\t \\\\ \\xHH escape bytes\n"
                            "0.000 > ID\\r\n"
                            "0.012 < ID TH\n"
                            "0.015 < -D7\\r\n"
                            "61.015 > \\x03\n"
                            "61.015 # not sent: Com not initialized.\n");
}

TEST(SerialTraceTest, ParsesWhatItWrites) {
    ManualClock clock;
    SerialTrace trace("0.1.0", clock.Clock());
    trace.SetPort("/dev/pts/3", "9600 baud 8N1");
    // These are the awkward texts: an empty packet, which leaves nothing after its mark; a lone
    // blank, written as \x20; a command mixing a backslash with control and high bytes; and a note
    // that reads like a port header line but must come back as an event.
    const std::vector<Event> events{
        {0, Direction::Sent, "MR 0,0,005\r"},
        {7, Direction::Received, "MR 0,0,005,00145125000,2,1,0,1,0,,12,,09,000600000,0,0\r"},
        {9, Direction::Received, ""},
        {20, Direction::Sent, "MNA 0,005,\\ \x01\xe9 \r"},
        {31, Direction::Note, "port /dev/pts/4 9600 baud 8N1"},
        {1234567, Direction::Received, " "},
    };
    for (const Event &event : events) {
        // 1000 is the clock's reading when the trace was made, so the event is stamped with
        // exactly its Ms.
        clock.now = 1000 + event.Ms;
        if (event.Dir == Direction::Sent)
            trace.Sent(event.Bytes);
        else if (event.Dir == Direction::Received)
            trace.Received(event.Bytes);
        else
            trace.Note(event.Bytes);
    }
    SerialTrace::Contents contents;
    std::string error;
    ASSERT_TRUE(SerialTrace::Parse(trace.Text(), contents, error)) << error;
    EXPECT_EQ(contents.Events, events);
    // The title line is checked but not kept. The header holds the version, port and legend lines,
    // which puts the port at index 1.
    ASSERT_EQ(contents.Header.size(), 3u);
    EXPECT_EQ(contents.Header[1], "# port /dev/pts/3 9600 baud 8N1");

    // A mail program's CR LF line ends read the same.
    std::string crlf;
    for (char c : trace.Text())
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    SerialTrace::Contents again;
    ASSERT_TRUE(SerialTrace::Parse(crlf, again, error)) << error;
    EXPECT_EQ(again.Events, events);
}

TEST(SerialTraceTest, ParseNamesTheLineThatIsNoTrace) {
    struct Case {
        std::string text, error;
    };
    const std::string head = "# Quarn serial trace\n# quarn 0.1.0\n";
    const Case cases[] = {
        {"", "line 1: an empty file is not a Quarn serial trace"},
        {"ID\\r\n", "line 1: not a Quarn serial trace"},
        {head + "0.000 > ID\\r\n\n1.5 < ID\\r\n", "line 5: the time is not seconds"},
        {head + "x.000 > ID\\r\n", "line 3: the time is not"},
        {head + "0.000 ID\\r\n", "line 3: the direction is not"},
        {head + "0.000 >ID\n", "line 3: the direction is not"},
        {head + "0.000 > ID\\w\n", "line 3: the text holds an escape"},
        {head + "0.000\n", "line 3: the time is not"},
    };
    for (const Case &c : cases) {
        SerialTrace::Contents contents;
        // A failed parse must not touch the caller's contents, which this value shows.
        contents.Header = {"kept"};
        std::string error;
        EXPECT_FALSE(SerialTrace::Parse(c.text, contents, error)) << c.text;
        // rfind from position 0 finds just a match at the start, so a case may give the beginning
        // of a longer message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(contents.Header, std::vector<std::string>{"kept"});
    }
    // An event with nothing after its mark (an editor took the blank away) is an empty one.
    SerialTrace::Contents contents;
    std::string error;
    ASSERT_TRUE(SerialTrace::Parse(head + "0.000 >\n# a remark\n0.001 < N\\r\n", contents, error))
        << error;
    // The remark has no time before its #, so it is skipped rather than read as a note.
    EXPECT_EQ(contents.Events,
              (std::vector<Event>{{0, Direction::Sent, ""}, {1, Direction::Received, "N\r"}}));
}

TEST(SerialTraceTest, KeepsOnlyTheNewestEvents) {
    ManualClock clock;
    // With a limit of 3, the events C0 and C1 make way for C3 and C4. The text reports the two
    // dropped events, so a reader can tell that the beginning is gone.
    SerialTrace trace("0.1.0", clock.Clock(), 3);
    for (int i = 0; i < 5; ++i) {
        clock.now += 1;
        trace.Sent("C" + std::to_string(i) + "\r");
    }
    ASSERT_EQ(trace.Events().size(), 3u);
    EXPECT_EQ(trace.Events().front().Bytes, "C2\r");
    EXPECT_EQ(trace.Events().back().Bytes, "C4\r");
    EXPECT_EQ(trace.Dropped(), 2u);
    EXPECT_NE(trace.Text().find("\n# 2 earlier events were dropped\n"), std::string::npos);

    // The window's bound holds a long session: the newest 50,000 stay.
    SerialTrace window("0.1.0", clock.Clock());
    for (int i = 0; i < 50010; ++i)
        window.Received("BY 0,1\r");
    EXPECT_EQ(window.Events().size(), SerialTrace::kDefaultLimit);
    EXPECT_EQ(window.Dropped(), 10u);
}

TEST(SerialTraceTest, NotesAPortChangeAmongTheEvents) {
    ManualClock clock;
    SerialTrace trace("0.1.0", clock.Clock());
    EXPECT_NE(trace.Text().find("# port (none opened)\n"), std::string::npos);
    trace.SetPort("/dev/ttyUSB0", "9600 baud 8N1");
    // The first port and the same one named again leave no event. A different port, named after
    // traffic was recorded, adds a note and takes over the header line.
    trace.SetPort("/dev/ttyUSB0", "9600 baud 8N1");
    EXPECT_TRUE(trace.Events().empty());
    trace.Sent("ID\r");
    trace.SetPort("/dev/ttyUSB1", "9600 baud 8N1");
    ASSERT_EQ(trace.Events().size(), 2u);
    EXPECT_EQ(trace.Events().back(),
              (Event{0, Direction::Note, "port /dev/ttyUSB1 9600 baud 8N1"}));
    EXPECT_NE(trace.Text().find("# port /dev/ttyUSB1 9600 baud 8N1\n"), std::string::npos);
}

TEST(SerialTraceTest, SavesThroughTheAtomicWriter) {
    // Appended rather than "literal" + string: GCC 12 at -O3 warns falsely about the latter.
    std::string name = "serial-trace-";
    // The process id keeps test runs at the same time out of each other's folder.
    name.append(std::to_string(::getpid()));
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "trace.txt").string();
    {
        // Save has to replace a file that is already there, not just create one. The stream is
        // closed by the end of this block, before the save.
        std::ofstream old(path);
        old << "older trace";
    }
    SerialTrace trace("0.1.0");
    trace.Sent("ID\r");
    // An empty string means success; otherwise the result is the error text.
    EXPECT_EQ(trace.Save(path), "");
    {
        // Closed before the folder goes: Windows removes no file that is still open.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), trace.Text());
    }

    // Save does not create the folder, so a path into one that does not exist has to report an
    // error.
    EXPECT_NE(trace.Save((folder / "missing" / "trace.txt").string()), "");
    std::filesystem::remove_all(folder);
}

// The exchange records what it sends, terminal lines included, and every packet it gets.
TEST(SerialTraceTest, CommandExchangeFeedsTheTrace) {
    test::ScriptedLine line;
    ManualClock clock;
    SerialTrace trace("0.1.0", clock.Clock());
    line.Exchange.Trace = &trace;
    line.Radio.Replies["ID"] = "ID TH-D7";
    // The reply with its CR has nine characters, so it arrives as "ID TH" and "-D7\r". The trace
    // has to show the packets as they came, while the query sees the joined line.
    line.Radio.PacketLength = 5;

    line.Exchange.TransferInProgress = true;
    // The answer is cut out by position, counted from 1: five characters from the fourth of "ID
    // TH-D7" give "TH-D7".
    EXPECT_EQ(line.Exchange.QueryCommand("ID\r", 4, 5, ""), "TH-D7");
    line.Exchange.TransferInProgress = false;
    line.Exchange.SendTerminalLine("\x03");
    line.Pump.Events.clear(); // the scripted radio answers ETX too; a radio may not
    // The exchange passes no empty packet on to the trace, although the trace itself would store
    // one; the list below therefore has no entry for it.
    line.Exchange.ComThread1PacketReceived("");
    line.Exchange.ComThread1PacketReceived("BY 0,1\r");

    // The clock is not moved in this test, so the order alone tells the events apart.
    EXPECT_EQ(trace.Events(), (std::deque<Event>{{0, Direction::Sent, "ID\r"},
                                                 {0, Direction::Received, "ID TH"},
                                                 {0, Direction::Received, "-D7\r"},
                                                 {0, Direction::Sent, "\x03"},
                                                 {0, Direction::Received, "BY 0,1\r"}}));

    // A command that cannot go out is noted with the reason.
    line.Radio.ClosePort();
    line.Exchange.SendCommand("ID\r");
    // Five events from before plus two: the command is recorded although the port refuses it, and
    // the note with the port's error follows it.
    ASSERT_EQ(trace.Events().size(), 7u);
    EXPECT_EQ(trace.Events()[5], (Event{0, Direction::Sent, "ID\r"}));
    EXPECT_EQ(trace.Events()[6], (Event{0, Direction::Note, "not sent: Com not initialized."}));

    // Without a trace the exchange records nothing and still works.
    line.Exchange.Trace = nullptr;
    line.Exchange.SendCommand("ID\r");
    EXPECT_EQ(trace.Events().size(), 7u);
}

} // namespace
} // namespace quarn
