// quarnctl monitor end to end: the virtual radio prints APRS monitor lines on its
// pseudo-terminal as the radio's TNC does, and quarnctl prints them decoded.
#include "JsonCheck.h"
#include "QuarnCtlProcess.h"
#include "RadioSimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/inotify.h>
#include <unistd.h>

namespace quarn::test {
namespace {

using namespace std::chrono_literals;

// Splits at line feeds. Output ending in a line feed gives no empty last entry, so "a\nb\n" yields
// two lines, and empty text yields none.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Waits until done(the file's text) holds, sleeping on the file's change notifications; false
// when the timeout passes first.
bool WaitForFile(const std::string &path, const std::function<bool(const std::string &)> &done,
                 std::chrono::milliseconds timeout) {
    // The descriptor is non-blocking so that the loop below, which reads until nothing is left,
    // ends with an error instead of hanging on an empty queue.
    const int notify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (notify < 0)
        return false;
    // The watch is set before the file is first read. Text written after that read but before poll
    // leaves an event waiting, so poll returns at once and the change is not missed.
    inotify_add_watch(notify, path.c_str(), IN_MODIFY | IN_CLOSE_WRITE);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool met = done(Slurp(path));
    while (!met) {
        // The time left is worked out anew on each pass, so a steady stream of notifications
        // cannot push the deadline back.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd fd{notify, POLLIN, 0};
        // What the events say is of no interest; they are drained so that the next poll sleeps
        // until something new is written.
        if (poll(&fd, 1, static_cast<int>(left.count())) > 0) {
            char events[4096];
            while (::read(notify, events, sizeof events) > 0) {
            }
        }
        // The file is read again whether poll woke or timed out, so text that arrived in the last
        // moment still counts.
        met = done(Slurp(path));
    }
    ::close(notify);
    return met;
}

// quarnctl monitor with its output streams in files of a scratch folder.
class Monitor {
public:
    explicit Monitor(std::vector<std::string> args) : process_(WithCommand(std::move(args))) {}
    void Signal(int signal) { process_.Signal(signal); }
    // The exit code; 128 + the signal when one ended it.
    int Wait() { return process_.Wait().Code; }
    const std::string &OutPath() const { return process_.OutPath(); }
    std::string Out() const { return Slurp(process_.OutPath()); }
    std::string Err() const { return Slurp(process_.ErrPath()); }

private:
    // Static because it runs while process_ is still being constructed. The subcommand has to come
    // before its options.
    static std::vector<std::string> WithCommand(std::vector<std::string> args) {
        args.insert(args.begin(), "monitor");
        return args;
    }
    QuarnCtlProcess process_;
};

// What the radio hears, and what each line must come out as in the JSON form (a part of the
// object).
const std::pair<std::string, std::string> kHeard[] = {
    {"N7TUG-8>APRX29,WIDE1-1:!4740.02N/12223.58WsBallard WA",
     "\"type\":\"position\",\"lat\":47.667000,\"lon\":-122.393000,\"symbol\":\"/s\","
     "\"comment\":\"Ballard WA\""},
    {"K6TZ-11>APTW14,K6ERN,W6SCE-10*:>Net at 8pm",
     "{\"from\":\"K6TZ-11\",\"to\":\"APTW14\",\"path\":[\"K6ERN\",\"W6SCE-10*\"],"
     "\"type\":\"status\""},
    {"N0CALL>T2SP0W,WIDE1-1:`c51!f?>/]\"4f}=",
     "\"type\":\"position\",\"lat\":42.501167,\"lon\":-71.420167,\"symbol\":\"/>\""},
    {"VK2XYZ>APRS:;LEADER   _092345z3351.20S/15112.50E>",
     "\"type\":\"object\",\"lat\":-33.853333,\"lon\":151.208333"},
    {"KB1ABC>APRS::W1AW     :Hello{001", "\"type\":\"message\""},
    {"N0CALL>APRS:_10090556c220s004g005t077", "\"type\":\"weather\""},
    {"N0CALL>APRS:T#005,199,000,255,073,123,01101001", "\"type\":\"other\""},
    {"N0CALL>APRS:>bell\x07 caf\xe9", "\"comment\":\"bell\\u0007 caf\xc3\xa9\""},
    {"cmd:", "{\"from\":null,\"to\":null,\"path\":[],\"type\":null"},
};

std::string WriteHeard(const TempDir &dir) {
    const std::string path = dir.File("heard.txt");
    // The stream closes when the function returns, so the lines are all on disk before the virtual
    // radio is started with the path.
    std::ofstream out(path, std::ios::binary);
    for (const auto &[line, json] : kHeard)
        out << line << "\n";
    return path;
}

// Whether every line the radio printed came out at least once.
bool AllHeard(const std::string &out) {
    // Searches the output as a whole, so neither the order of the lines nor repeats matter.
    for (const auto &[line, json] : kHeard)
        if (out.find(json) == std::string::npos)
            return false;
    return true;
}

// The run has to end by itself with code 0 once the two seconds are over, with nothing on standard
// error.
TEST(QuarnCtlMonitorTest, JsonLinesUntilTheSecondsAreUpSendingNothing) {
    TempDir dir;
    RadioSimProcess sim(
        {"--print-lines", WriteHeard(dir), "--interval-ms", "10", "--unpaced"});
    Monitor monitor({"--port", sim.PtyPath(), "--json", "--seconds", "2"});
    const int code = monitor.Wait();
    EXPECT_EQ(code, 0) << monitor.Err();
    EXPECT_EQ(monitor.Err(), "");
    const std::string out = monitor.Out();
    EXPECT_TRUE(AllHeard(out)) << out;
    // All nine keys are wanted in each object, also for "cmd:", which is no packet and has null
    // for its sender and type.
    for (const std::string &line : Lines(out)) {
        EXPECT_TRUE(JsonCheck::Valid(line)) << line;
        for (const char *key : {"\"from\":", "\"to\":", "\"path\":[", "\"type\":", "\"lat\":",
                                "\"lon\":", "\"symbol\":", "\"comment\":", "\"raw\":"})
            EXPECT_NE(line.find(key), std::string::npos) << key << " in " << line;
    }
    // Each whole line keeps its raw text.
    EXPECT_NE(out.find("\"raw\":\"N7TUG-8>APRX29,WIDE1-1:!4740.02N/12223.58WsBallard WA\"}"),
              std::string::npos);
    // Nothing was sent to the radio.
    EXPECT_EQ(sim.LogLines(), std::vector<std::string>{});
}

TEST(QuarnCtlMonitorTest, CtrlCEndsItCleanly) {
    TempDir dir;
    RadioSimProcess sim({"--print-lines", WriteHeard(dir), "--interval-ms", "5", "--unpaced"});
    Monitor monitor({"--port", sim.PtyPath()});
    // The signal is held back until a position and a status have been printed, so it reaches a
    // monitor that is already decoding and not one still starting up.
    const bool heard = WaitForFile(
        monitor.OutPath(),
        [](const std::string &out) {
            return out.find("N7TUG-8>APRX29,WIDE1-1: position, 47.66700 -122.39300, symbol /s: "
                            "Ballard WA\n") != std::string::npos &&
                   out.find("N0CALL>APRS: status: bell\\x07 caf\xc3\xa9\n") != std::string::npos;
        },
        20s);
    EXPECT_TRUE(heard) << monitor.Out();
    monitor.Signal(SIGINT);
    // A monitor killed by the signal would give 128 + 2 = 130 here; 0 means it caught SIGINT and
    // finished normally.
    EXPECT_EQ(monitor.Wait(), 0) << monitor.Err();
    EXPECT_EQ(monitor.Err(), "");
    EXPECT_EQ(sim.LogLines(), std::vector<std::string>{});
}

TEST(QuarnCtlMonitorTest, APortThatDoesNotOpenFails) {
    TempDir dir;
    Monitor monitor({"--port", dir.File("no-such-port"), "--seconds", "1"});
    EXPECT_EQ(monitor.Wait(), 1);
    EXPECT_NE(monitor.Err().find("no-such-port"), std::string::npos) << monitor.Err();
    EXPECT_EQ(monitor.Out(), "");
}

TEST(QuarnCtlMonitorTest, SecondsThatAreNoTimeAreAUsageError) {
    // "nan" and "1e300" read as floating-point numbers, yet they are refused with the same message
    // as "0" and "soon".
    for (const char *seconds : {"0", "-1", "soon", "1e300", "nan"}) {
        Monitor monitor({"--port", "/dev/null", "--seconds", seconds});
        EXPECT_NE(monitor.Wait(), 0) << seconds;
        EXPECT_NE(monitor.Err().find("--seconds: must be a number of seconds above 0"),
                  std::string::npos)
            << monitor.Err();
        EXPECT_EQ(monitor.Out(), "");
    }
}

} // namespace
} // namespace quarn::test
