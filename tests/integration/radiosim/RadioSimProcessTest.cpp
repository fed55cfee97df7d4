/*
 * Starts the radio simulator as a separate process with chosen command-line options, talks to it
 * through its pseudo-terminal as a client would, and checks the replies. Beyond what the client
 * sees, the tests compare the simulator's own log of commands and replies and the state it dumps
 * when it ends. The options cover faults too, such as silence, garbled or split replies and a
 * hang-up. State dumps are read after Stop or WaitForExit, once the process has finished.
 */
#include "RadioSimProcess.h"
#include "PtyLineClient.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <sys/stat.h>

using quarn::test::PtyLineClient;
using quarn::test::RadioSimProcess;
using quarn::test::TempDir;
using namespace std::chrono_literals;

namespace {

// A memory record of 43 characters, the length PacedReplyArrivesWhole also expects after the
// reply's prefix.
const std::string kRecord = "00145125000,2,1,0,1,0,,12,,09,000600000,0,0";

TEST(RadioSimProcessTest, AnswersIdentityAndLogsBothDirections) {
    RadioSimProcess sim({"--unpaced"});
    PtyLineClient radio(sim.PtyPath());
    EXPECT_EQ(radio.Query("ID"), "ID TH-D7");
    EXPECT_EQ(radio.Query("DL"), "DL 0");
    EXPECT_EQ(radio.Query("NOPE"), "?");

    // LogLines holds the commands and ReplyLines the answers, both without the direction mark that
    // RawLog keeps, as in "> ID".
    EXPECT_EQ(sim.LogLines(), (std::vector<std::string>{"ID", "DL", "NOPE"}));
    EXPECT_EQ(sim.ReplyLines(), (std::vector<std::string>{"ID TH-D7", "DL 0", "?"}));
    EXPECT_EQ(sim.RawLog().front(), "> ID");
    EXPECT_EQ(sim.Stop(), 0);
}

TEST(RadioSimProcessTest, ModelEOverThePty) {
    RadioSimProcess sim({"--unpaced", "--model", "E"});
    PtyLineClient radio(sim.PtyPath());
    EXPECT_EQ(radio.Query("CR 0,0"), "?");
    EXPECT_EQ(radio.Query("TH"), "TH 0");
    EXPECT_EQ(radio.Query("PV 6"), "PV 6,00430,00479");
}

TEST(RadioSimProcessTest, NeedTcAnswersIdOnlyAfterTc1) {
    RadioSimProcess sim({"--unpaced", "--need-tc"});
    PtyLineClient radio(sim.PtyPath());
    EXPECT_EQ(radio.Query("ID"), "?");
    EXPECT_EQ(radio.Query("TC 1"), "TC 1");
    EXPECT_EQ(radio.Query("ID"), "ID TH-D7");
}

TEST(RadioSimProcessTest, SilentAfterAnswersThatManyThenNothing) {
    RadioSimProcess sim({"--unpaced", "--silent-after", "2"});
    PtyLineClient radio(sim.PtyPath());
    EXPECT_EQ(radio.Query("ID"), "ID TH-D7");
    EXPECT_EQ(radio.Query("DL"), "DL 0");
    radio.SendLine("ID");
    // The wait proves the third command reached the simulator. Without it, a simulator that was
    // merely slow would pass the silence check below.
    ASSERT_TRUE(sim.WaitForCommands(3, 5s));
    EXPECT_EQ(radio.ReadLine(300ms), std::nullopt);
    // An open line and a running process tell deliberate silence from a crash or a hang-up.
    EXPECT_FALSE(radio.HungUp());
    EXPECT_TRUE(sim.Running());
}

TEST(RadioSimProcessTest, SilentAfterZeroNeverAnswers) {
    RadioSimProcess sim({"--unpaced", "--silent-after", "0"});
    PtyLineClient radio(sim.PtyPath());
    radio.SendLine("ID");
    ASSERT_TRUE(sim.WaitForCommands(1, 5s));
    EXPECT_EQ(radio.ReadLine(300ms), std::nullopt);
    EXPECT_TRUE(sim.ReplyLines().empty());
}

TEST(RadioSimProcessTest, GarbleEveryReplacesEveryKthReplyWithGarbageOfTheSameLength) {
    RadioSimProcess sim({"--unpaced", "--garble-every", "2"});
    PtyLineClient radio(sim.PtyPath());
    EXPECT_EQ(radio.Query("ID"), "ID TH-D7");
    std::optional<std::string> garbled = radio.Query("ID");
    ASSERT_TRUE(garbled.has_value());
    EXPECT_EQ(garbled->size(), std::string("ID TH-D7").size());
    EXPECT_NE(*garbled, "ID TH-D7");
    EXPECT_EQ(radio.Query("ID"), "ID TH-D7");
    // The log holds the reply as it was sent, garbage included. With K = 2 the second reply is the
    // spoiled one, at index 1, and its neighbours stay whole.
    EXPECT_EQ(sim.ReplyLines().at(1), *garbled);
}

TEST(RadioSimProcessTest, SplitSendsEachReplyInPiecesThatJoinToTheWholeLine) {
    RadioSimProcess sim({"--unpaced", "--split", "3:150"});
    PtyLineClient radio(sim.PtyPath());
    EXPECT_EQ(radio.Query("ID", 5s), "ID TH-D7");
    // Two or more reads for one line show that the pieces really arrived apart.
    EXPECT_GE(radio.ReadsForLastLine(), 2u);
    EXPECT_EQ(radio.Query("MR 0,0,000", 5s), "N");
}

TEST(RadioSimProcessTest, HangupAfterClosesThePtyAndDumpsTheState) {
    RadioSimProcess sim({"--unpaced", "--hangup-after", "2"});
    PtyLineClient radio(sim.PtyPath());
    EXPECT_EQ(radio.Query("MW 0,0,005," + kRecord), "MW 0,0,005," + kRecord);
    EXPECT_EQ(radio.Query("ID"), "ID TH-D7");
    radio.SendLine("ID");
    EXPECT_TRUE(radio.WaitForHangUp(5s));
    EXPECT_EQ(sim.WaitForExit(5s), 0);
    // The third command is logged but not answered, hence three commands against two replies. The
    // process ends by itself with status 0, without a Stop, and the dump still holds the record
    // written by the first command.
    EXPECT_EQ(sim.LogLines().size(), 3u);
    EXPECT_EQ(sim.ReplyLines().size(), 2u);
    EXPECT_EQ(sim.DumpedValues()["MR 0,0,005"], kRecord);
}

TEST(RadioSimProcessTest, PacedReplyArrivesWhole) {
    RadioSimProcess sim({"--baud", "1200", "--fill", "3"});
    PtyLineClient radio(sim.PtyPath());
    std::optional<std::string> reply = radio.Query("MR 0,0,001", 10s);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->substr(0, 11), "MR 0,0,001,");
    // The prefix "MR 0,0,001," takes 11 characters and the record 43. At ten bits a character, 54
    // characters need 0.45 s at 1200 baud, so the 10 s limit leaves ample room.
    EXPECT_EQ(reply->size(), 11u + 43u);
}

TEST(RadioSimProcessTest, StartsFromAStateFileAndDumpsWhatTheClientChanged) {
    TempDir dir;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the simulator starts and reads it.
    std::ofstream(dir.File("start.state"))
        << "# test\nBC=1\nMR 0,0,010=" << kRecord << "\nMNA 0,010=FILE\n";
    RadioSimProcess sim({"--unpaced", "--state", dir.File("start.state")});
    PtyLineClient radio(sim.PtyPath());
    EXPECT_EQ(radio.Query("BC"), "BC 1");
    EXPECT_EQ(radio.Query("MR 0,0,010"), "MR 0,0,010," + kRecord);
    EXPECT_EQ(radio.Query("MNA 0,010"), "MNA 0,010,FILE");
    radio.Query("LK 1");
    // MW without a record clears the memory, so its key must be absent from the dump.
    radio.Query("MW 0,0,010");

    EXPECT_EQ(sim.Stop(), 0);
    std::map<std::string, std::string> dumped = sim.DumpedValues();
    EXPECT_EQ(dumped["BC"], "1");
    EXPECT_EQ(dumped["LK"], "1");
    EXPECT_EQ(dumped.count("MR 0,0,010"), 0u);
    // Searching backwards from position 0 can match at the very start or not at all, which makes
    // this a prefix test.
    EXPECT_EQ(sim.DumpedState().rfind("# radiosim state, model A\n", 0), 0u);
}

TEST(RadioSimProcessTest, BadStateFileOrArgumentsFailTheStart) {
    TempDir dir;
    std::ofstream(dir.File("bad.state")) << "BC=7\n";
    EXPECT_THROW(RadioSimProcess({"--state", dir.File("bad.state")}), std::runtime_error);
    EXPECT_THROW(RadioSimProcess({"--model", "Q"}), std::runtime_error);
}

TEST(RadioSimProcessTest, EndsWhenTheTestProcessGoesAway) {
    RadioSimProcess sim({"--unpaced"});
    PtyLineClient radio(sim.PtyPath());
    EXPECT_EQ(radio.Query("LK 1"), "LK 1");
    // Releasing the simulator's standard input stands in for the death of the test process. The
    // simulator must then end in good order and still dump its state.
    sim.ReleaseStdin();
    EXPECT_EQ(sim.WaitForExit(5s), 0);
    EXPECT_EQ(sim.DumpedValues()["LK"], "1");
}

TEST(RadioSimProcessTest, ClientsCanComeAndGoWithoutEndingTheRadio) {
    RadioSimProcess sim({"--unpaced"});
    {
        PtyLineClient first(sim.PtyPath());
        EXPECT_EQ(first.Query("DL 1"), "DL 1");
    }
    // The first client is gone by now. Reading back DL 1 shows that the same radio, with its
    // state, outlived it.
    PtyLineClient second(sim.PtyPath());
    EXPECT_EQ(second.Query("DL"), "DL 1");
    EXPECT_TRUE(sim.Running());
}

TEST(RadioSimProcessTest, LinkPointsAtThePtyAndGoesAtExit) {
    TempDir dir;
    std::string link = dir.File("radio");
    RadioSimProcess sim({"--unpaced", "--link", link});
    PtyLineClient radio(link);
    EXPECT_EQ(radio.Query("ID"), "ID TH-D7");
    sim.Stop();
    struct stat st {};
    // lstat looks at the link itself. stat would follow it and also fail on a link left dangling
    // after the terminal has gone, hiding a link that was not removed.
    EXPECT_NE(lstat(link.c_str(), &st), 0);
}

TEST(RadioSimProcessTest, CtrlCDropsThePartLineAndLineFeedsAreIgnored) {
    RadioSimProcess sim({"--unpaced"});
    PtyLineClient radio(sim.PtyPath());
    radio.Send("XYZ\x03");
    EXPECT_EQ(radio.Query("\nID"), "ID TH-D7");
    // The interrupt is logged as ^C in place of the dropped XYZ, and the line feed before ID
    // leaves no trace.
    EXPECT_EQ(sim.LogLines(), (std::vector<std::string>{"^C", "ID"}));
}

} // namespace
