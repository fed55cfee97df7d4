#include "TraceReplay.h"

#include "CommandHandler.h"
#include "SimOptions.h"

#include <gtest/gtest.h>

using namespace quarn::radiosim;

namespace {

const std::string kHead = "# Quarn serial trace\n"
                          "# quarn 0.1.0  2026-12-16 01:02:03 UTC\n"
                          "# port /dev/ttyUSB0 9600 baud 8N1\n";

TraceReplay Loaded(const std::string &events) {
    TraceReplay replay;
    std::string error;
    EXPECT_TRUE(replay.Load(kHead + events, error)) << error;
    return replay;
}

TEST(TraceReplayTest, AnswersEachCommandWithWhatFollowedItInTheTrace) {
    TraceReplay replay = Loaded("0.000 > ID\\r\n"
                                "0.012 < ID TH\n"
                                "0.015 < -D7\\r\n"
                                "0.020 > TH\\r\n"
                                "0.031 < ?\\r\n"
                                "0.040 # a note changes nothing\n"
                                "0.050 > AI 0\\r\n"
                                "0.061 < AI 0\\rBY 0,1\\r\n");
    EXPECT_EQ(replay.LineCount(), 3u);
    EXPECT_EQ(replay.CommandCount(), 3u);
    // A reply in two packets is one reply; two lines after one command are both its reply.
    EXPECT_EQ(replay.Answer("ID"), "ID TH-D7\r");
    EXPECT_EQ(replay.Answer("TH"), "?\r");
    EXPECT_EQ(replay.Answer("AI 0"), "AI 0\rBY 0,1\r");
    // Not in the trace: the answer to what the radio does not know.
    EXPECT_EQ(replay.Answer("MR 0,0,005"), "?\r");
    EXPECT_EQ(replay.Answer("id"), "?\r");
}

TEST(TraceReplayTest, RepeatedCommandsTakeTheirRepliesInTurn) {
    TraceReplay replay = Loaded("0.000 > DL\\r\n"
                                "0.010 < DL 0\\r\n"
                                "0.020 > DL 1\\r\n"
                                "0.030 < DL 1\\r\n"
                                "0.040 > DL\\r\n"
                                "0.050 < DL 1\\r\n"
                                "0.060 > DL\\r\n"
                                "0.070 < N\\r\n");
    EXPECT_EQ(replay.LineCount(), 4u);
    EXPECT_EQ(replay.CommandCount(), 2u);
    // In the order recorded, then from the first again: a second run is answered as the first.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(replay.Answer("DL"), "DL 0\r");
        EXPECT_EQ(replay.Answer("DL 1"), "DL 1\r");
        EXPECT_EQ(replay.Answer("DL"), "DL 1\r");
        EXPECT_EQ(replay.Answer("DL"), "N\r");
    }
}

TEST(TraceReplayTest, CutsSentBytesIntoLinesAsTheServerDoes) {
    TraceReplay replay = Loaded("0.000 < BY 0,1\\r\n"      // before any command: nobody's
                                "0.010 > MES\\r\\nBC\\r\n" // two lines in one write, a LF
                                "0.020 < BC 1\\r\n"
                                "0.030 > ID\\r\n"        // no reply at all: a silent radio
                                "0.040 > AB\\x03ID\\r\n" // ETX drops what was typed
                                "0.050 < ID TH-D7\\r\n"
                                "0.060 > \\r\n" // a bare CR is no command
                                "0.070 < ?\\r\n");
    // MES was answered by nothing before BC went out.
    EXPECT_EQ(replay.Answer("MES"), "");
    EXPECT_EQ(replay.Answer("BC"), "BC 1\r");
    EXPECT_EQ(replay.Answer("ID"), "");
    EXPECT_EQ(replay.Answer("ID"), "ID TH-D7\r");
    EXPECT_EQ(replay.Answer("AB"), "?\r");
    EXPECT_EQ(replay.Answer(""), "?\r");
    EXPECT_EQ(replay.LineCount(), 4u);
}

TEST(TraceReplayTest, RefusesWhatIsNoTrace) {
    TraceReplay replay;
    std::string error;
    EXPECT_FALSE(replay.Load("PTY /dev/pts/3\n", error));
    EXPECT_EQ(error.rfind("line 1: not a Quarn serial trace", 0), 0u) << error;
    EXPECT_FALSE(replay.Load(kHead + "0.000 > ID\\r\n0.01 < ID\\r\n", error));
    EXPECT_EQ(error.rfind("line 5:", 0), 0u) << error;
    EXPECT_EQ(replay.CommandCount(), 0u);
}

// The replay and the virtual radio answer the pty server alike.
TEST(TraceReplayTest, TheVirtualRadioAnswersWithItsCr) {
    RadioState state(Model::A);
    CommandHandler handler(state, {});
    Responder &responder = handler;
    EXPECT_EQ(responder.Answer("ID"), "ID TH-D7\r");
    EXPECT_EQ(responder.Answer("XYZZY 1,2"), handler.Handle("XYZZY 1,2") + "\r");
}

TEST(TraceReplayTest, ReplayOptionTakesTheTraceAlone) {
    ParsedOptions parsed = ParseOptions({"--replay", "t.txt", "--unpaced", "--dump", "d.txt"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.replayPath, "t.txt");
    EXPECT_EQ(ParseOptions({"--replay=t.txt"}).options.replayPath, "t.txt");
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--replay", "t.txt", "--state", "s.txt"},
          {"--replay", "t.txt", "--fill", "3"},
          {"--need-tc", "--replay", "t.txt"},
          {"--replay", ""},
          {"--replay"}})
        EXPECT_NE(ParseOptions(args).error, "") << args.back();
}

} // namespace
