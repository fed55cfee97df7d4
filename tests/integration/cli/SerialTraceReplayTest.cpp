/*
 * Runs quarnctl as a child process against a simulated radio on a pseudo-terminal and checks the
 * serial trace that --trace leaves behind. One test records a read, parses the trace, hands it to
 * a second simulator through --replay and compares the two image files; the other goes through
 * runs that must end with exit code 1. Both judge a run by the exit code and error text gathered
 * by RunQuarnCtl and by files in a TempDir. A simulator has to stay in scope for as long as
 * quarnctl talks to its port.
 */
#include "RadioSimProcess.h"
#include "SerialTrace.h"
#include "PrivateHome.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

extern char **environ;

namespace quarn::test {
namespace {

struct Result {
    // Stays -1 when the child could not be started or was ended by a signal, so neither can pass
    // for the 0 or 1 the tests expect.
    int Code = -1;
    std::string Err;
};

// A file that cannot be opened gives an empty string, not an error, so comparing two results
// proves something only if one is known to hold data.
std::string Slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs quarnctl to its end, its error stream caught in a file.
Result RunQuarnCtl(std::vector<std::string> args) {
    TempDir scratch;
    const std::string err = scratch.File("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // A file needs no reader while the child runs; a pipe could fill up and block the child while
    // the parent sits in waitpid.
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Goes in before the pointers are taken below, since inserting moves the strings and would
    // leave earlier pointers stale.
    args.insert(args.begin(), QUARNCTL_PATH);
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    Result result;
    pid_t pid = -1;
    if (posix_spawn(&pid, QUARNCTL_PATH, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            result.Code = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.Err = Slurp(err);
    return result;
}

::testing::Environment *const kPrivateHome = ::testing::AddGlobalTestEnvironment(new PrivateHome);

const std::vector<std::string> kQuick{"--unpaced", "--turnaround-ms", "0"};

// Takes args by value, so the shared kQuick is only read: {"--replay", t} becomes --replay t
// --unpaced --turnaround-ms 0.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string> &more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// What a user sends in becomes a fixture: a read traced against one radio, replayed, reads the
// same image again.
TEST(SerialTraceReplayTest, AReadReplayedFromItsTraceGivesTheSameFile) {
    TempDir dir;
    const std::string trace = dir.File("t.txt"), first = dir.File("first.d7s"),
                      second = dir.File("second.d7s");
    {
        // The inner scope ends this simulator before the replay starts, so the second read gets
        // its answers from the trace alone.
        RadioSimProcess radio(With({"--model", "E", "--fill", "25"}, kQuick));
        const Result read =
            RunQuarnCtl({"read", "--port", radio.PtyPath(), "-o", first, "--trace", trace});
        ASSERT_EQ(read.Code, 0) << read.Err;
        EXPECT_NE(read.Err.find("Serial trace written to " + trace + "."), std::string::npos)
            << read.Err;
    }
    const std::string text = Slurp(trace);
    SerialTrace::Contents contents;
    std::string error;
    ASSERT_TRUE(SerialTrace::Parse(text, contents, error)) << error;
    ASSERT_GE(contents.Header.size(), 2u);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(contents.Header[0].rfind("# quarn ", 0), 0u);
    EXPECT_EQ(contents.Header[1].rfind("# port /dev/pts/", 0), 0u) << contents.Header[1];
    EXPECT_NE(contents.Header[1].find(" 9600 baud 8N1"), std::string::npos);
    // The doubled backslashes look for the characters \r\n spelled out, as the trace writes line
    // ends as printable escapes.
    EXPECT_NE(text.find(" > ID\\r\n"), std::string::npos);
    EXPECT_NE(text.find(" < ID TH-D7\\r\n"), std::string::npos);
    EXPECT_GT(contents.Events.size(), 500u);

    RadioSimProcess replay(With({"--replay", trace}, kQuick));
    const Result again = RunQuarnCtl({"read", "--port", replay.PtyPath(), "-o", second});
    ASSERT_EQ(again.Code, 0) << again.Err;
    const std::string firstFile = Slurp(first);
    // Without this, two missing or empty files would compare equal below.
    EXPECT_FALSE(firstFile.empty());
    EXPECT_EQ(Slurp(second), firstFile);
}

// A failed run is the one a user will send: its trace is written all the same.
TEST(SerialTraceReplayTest, AFailedRunStillWritesItsTrace) {
    TempDir dir;
    const std::string trace = dir.File("failed.txt");
    {
        RadioSimProcess radio(With({"--silent-after", "3"}, kQuick));
        const Result read = RunQuarnCtl(
            {"read", "--port", radio.PtyPath(), "-o", dir.File("x.d7s"), "--trace", trace});
        EXPECT_EQ(read.Code, 1);
        EXPECT_NE(read.Err.find("Serial trace written to " + trace + "."), std::string::npos)
            << read.Err;
    }
    SerialTrace::Contents contents;
    std::string error;
    ASSERT_TRUE(SerialTrace::Parse(Slurp(trace), contents, error)) << error;
    // Must be an ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(contents.Events.empty());
    // The last command went out and nothing came back.
    EXPECT_EQ(contents.Events.back().Dir, SerialTrace::Direction::Sent);

    // A port that does not open: the trace names it and why.
    const std::string unopened = dir.File("unopened.txt");
    const std::string device = dir.File("no-such-device");
    const Result read =
        RunQuarnCtl({"read", "--port", device, "-o", dir.File("x.d7s"), "--trace", unopened});
    EXPECT_EQ(read.Code, 1);
    EXPECT_NE(read.Err.find("Serial trace written to " + unopened + "."), std::string::npos)
        << read.Err;
    const std::string text = Slurp(unopened);
    EXPECT_NE(text.find("\n# port " + device + " 9600 baud 8N1\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" # port not opened: Comport Unavailable."), std::string::npos) << text;

    // A write that stops before any port: the trace says no port was opened.
    const std::string unloaded = dir.File("unloaded.txt");
    // The device is missing here too, yet the header does not name it as in the case above, which
    // shows that the run stopped at the image file first.
    const Result write =
        RunQuarnCtl({"write", "--port", device, "--trace", unloaded, dir.File("missing.d7s")});
    EXPECT_EQ(write.Code, 1);
    EXPECT_NE(Slurp(unloaded).find("\n# port (none opened)\n"), std::string::npos);

    // A trace that cannot be written turns a run into a failure that says why.
    RadioSimProcess radio(kQuick);
    // The directory "no" is never created, so the trace file has nowhere to go.
    const Result blocked = RunQuarnCtl({"read", "--port", radio.PtyPath(), "-o", dir.File("ok.d7s"),
                                        "--trace", dir.File("no/t.txt")});
    EXPECT_EQ(blocked.Code, 1);
    EXPECT_NE(blocked.Err.find("The serial trace could not be written to " + dir.File("no/t.txt")),
              std::string::npos)
        << blocked.Err;
}

} // namespace
} // namespace quarn::test
