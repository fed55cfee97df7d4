/*
 * Checks how command-line words become the simulator's settings. ParseOptions takes the words
 * without a program name and returns an options structure together with an error text. An empty
 * error means success, so the tests that read many values check it first and stop if it is set.
 * Settings for faults land in the nested faults member, where the off values are the ones
 * FaultInjector understands.
 */
#include "SimOptions.h"

#include <gtest/gtest.h>

using namespace quarn::radiosim;

namespace {

TEST(SimOptionsTest, DefaultsWithoutArguments) {
    ParsedOptions parsed = ParseOptions({});
    ASSERT_EQ(parsed.error, "");
    const SimOptions &o = parsed.options;
    EXPECT_EQ(o.model, Model::A);
    EXPECT_EQ(o.baud, 9600);
    EXPECT_EQ(o.turnaroundMs, 2);
    EXPECT_EQ(o.fill, 0);
    EXPECT_FALSE(o.needTc);
    // -1 leaves the fault off. 0 could not serve as the default, because it is a real setting: a
    // radio silent from its first command.
    EXPECT_EQ(o.faults.silentAfter, -1);
    EXPECT_EQ(o.faults.hangupAfter, -1);
    EXPECT_EQ(o.faults.garbleEvery, 0);
    EXPECT_EQ(o.faults.splitPieces, 1);
}

TEST(SimOptionsTest, ReadsEveryOption) {
    // A value may be the next word or follow an equals sign, as with --dump. 220 is the largest
    // fill accepted, since RejectsBadArguments refuses 221. The zeros for turnaround and silence
    // have to arrive as values, not be taken for unset. --replay cannot join this list, because it
    // is refused together with --state, --fill or --need-tc.
    ParsedOptions parsed = ParseOptions({"--model",
                                         "E",
                                         "--state",
                                         "in.txt",
                                         "--dump=out.txt",
                                         "--fill",
                                         "220",
                                         "--need-tc",
                                         "--baud",
                                         "1200",
                                         "--turnaround-ms",
                                         "0",
                                         "--silent-after",
                                         "0",
                                         "--garble-every",
                                         "3",
                                         "--split",
                                         "4:25",
                                         "--hangup-after",
                                         "7",
                                         "--extra-line-after",
                                         "2",
                                         "--damage-field",
                                         "MR",
                                         "--refuse",
                                         "DL 0",
                                         "--log",
                                         "sim.log",
                                         "--link",
                                         "/tmp/x"});
    ASSERT_EQ(parsed.error, "");
    const SimOptions &o = parsed.options;
    EXPECT_EQ(o.model, Model::E);
    EXPECT_EQ(o.statePath, "in.txt");
    EXPECT_EQ(o.dumpPath, "out.txt");
    EXPECT_EQ(o.fill, 220);
    EXPECT_TRUE(o.needTc);
    EXPECT_EQ(o.baud, 1200);
    EXPECT_EQ(o.turnaroundMs, 0);
    EXPECT_EQ(o.faults.silentAfter, 0);
    EXPECT_EQ(o.faults.garbleEvery, 3);
    EXPECT_EQ(o.faults.splitPieces, 4);
    EXPECT_EQ(o.faults.splitGapMs, 25);
    EXPECT_EQ(o.faults.hangupAfter, 7);
    EXPECT_EQ(o.faults.extraLineAfter, 2);
    EXPECT_EQ(o.faults.damageMnemonic, "MR");
    EXPECT_EQ(o.faults.refuseLine, "DL 0");
    EXPECT_EQ(o.logPath, "sim.log");
    EXPECT_EQ(o.linkPath, "/tmp/x");

    // A baud of 0 is what --unpaced stores; asking for it with --baud 0 is an error.
    EXPECT_EQ(ParseOptions({"--unpaced"}).options.baud, 0);
    EXPECT_TRUE(ParseOptions({"--help"}).options.help);
    EXPECT_TRUE(ParseOptions({"--stop-on-stdin-eof"}).options.stopOnStdinEof);
    EXPECT_FALSE(ParseOptions({}).options.stopOnStdinEof);
}

TEST(SimOptionsTest, PrintedLinesAndTheirInterval) {
    EXPECT_EQ(ParseOptions({}).options.printIntervalMs, 1000);
    EXPECT_EQ(ParseOptions({}).options.printLinesPath, "");
    const ParsedOptions parsed =
        ParseOptions({"--print-lines", "heard.txt", "--interval-ms=50"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.printLinesPath, "heard.txt");
    EXPECT_EQ(parsed.options.printIntervalMs, 50);
}

TEST(SimOptionsTest, RejectsBadArguments) {
    // Numbers have to be digits to the end, so 96k and 1s fail instead of being read as 96 and 1.
    // --garble-every 0 is refused although 0 is the stored default: to have no garbling, the
    // option is left out. --split needs two numbers with a colon between them and at least one
    // piece. --unpaced=1 fails because a switch takes no value.
    const std::vector<std::vector<std::string>> bad = {
        {"--model", "D"},
        {"--model"},
        {"--fill", "221"},
        {"--fill", "-1"},
        {"--fill", "x"},
        {"--baud", "0"},
        {"--baud", "96k"},
        {"--split", "3"},
        {"--split", "0:10"},
        {"--split", "3:x"},
        {"--garble-every", "0"},
        {"--hangup-after", "-2"},
        {"--extra-line-after", "0"},
        {"--damage-field", ""},
        {"--refuse", ""},
        {"--turnaround-ms", ""},
        {"--frobnicate"},
        {"stray"},
        {"--unpaced=1"},
        {"--print-lines", ""},
        {"--print-lines"},
        {"--interval-ms", "0"},
        {"--interval-ms", "1s"},
    };
    for (const auto &args : bad) {
        // front() needs at least one word in each row. An empty list would not belong here anyway,
        // as it parses without an error.
        EXPECT_NE(ParseOptions(args).error, "") << args.front();
    }
}

} // namespace
