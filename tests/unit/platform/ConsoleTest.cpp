/*
 * Checks the console helpers on real streams and signals: terminal detection, the switch to binary
 * mode and the interrupt watcher. The stream tests work on files in a TestFolder, which must have
 * been made before a path in it is opened. The signal test sends SIGTERM to its own process and is
 * skipped on Windows.
 */
#include "Console.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#ifndef _WIN32
#include <csignal>
#include <unistd.h>
#endif

using namespace quarn::platform;
using quarn::platform::test::TestFolder;

namespace {

// A C stream in the mode given (text mode, unless it says "b").
std::FILE *OpenFile(const std::string &path, const char *mode) {
#ifdef _WIN32
    // Widens the mode character by character, which is enough for plain ASCII letters such as
    // "wb".
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return ::_wfopen(TestFolder::FsPath(path).c_str(), wideMode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

TEST(ConsoleTest, AFileIsNoTerminal) {
    TestFolder folder;
    ASSERT_TRUE(folder.Made());
    std::FILE *file = OpenFile(folder.Path("out.txt"), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(IsTerminal(file));
    EXPECT_FALSE(EnableTerminalEscapes(file));
    std::fclose(file);
    // A null stream is allowed and counts as no terminal.
    EXPECT_FALSE(IsTerminal(nullptr));
}

// A stream opened in text mode (as stdout is) passes every byte once switched to binary mode.
TEST(ConsoleTest, BinaryModeWritesBytesAsTheyAre) {
    TestFolder folder;
    ASSERT_TRUE(folder.Made());
    const std::string path = folder.Path("out.csv");
    std::FILE *out = OpenFile(path, "w");
    ASSERT_NE(out, nullptr);
    UseBinaryMode(out);
    // In text mode Windows would write "\n" as "\r\n" and take "\x1a" as the end of the file when
    // reading. The "d" is a separate string because "\x1ad" would be read as one longer hex
    // escape.
    const std::string bytes = std::string("a,b\r\nc\n\x1a") + "d";
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
    std::fclose(out);

    std::FILE *in = OpenFile(path, "r");
    ASSERT_NE(in, nullptr);
    UseBinaryMode(in);
    std::string back;
    // The variable is an int so that EOF stays distinct from a byte 0xFF.
    for (int c; (c = std::fgetc(in)) != EOF;)
        back += static_cast<char>(c);
    std::fclose(in);
    EXPECT_EQ(back, bytes);
}

TEST(ConsoleTest, AnInterruptReachesTheWatcherOnce) {
#ifdef _WIN32
    GTEST_SKIP() << "a console Ctrl+C (GenerateConsoleCtrlEvent) reaches every program on the "
                    "console, the test runner too, so a test cannot send one to itself alone";
#else
    std::mutex mutex;
    std::condition_variable changed;
    int calls = 0;
    {
        // The watcher must exist before the signal is sent, since SIGTERM would otherwise end the
        // test program. The callback takes the mutex because it may run on another thread.
        InterruptWatcher watcher([&] {
            std::lock_guard<std::mutex> lock(mutex);
            ++calls;
            changed.notify_all();
        });
        ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is tested before waiting, so a callback that ran earlier is not missed.
        // The lock is released before the watcher is destroyed, as it was declared later.
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return calls > 0; }));
    }
    EXPECT_EQ(calls, 1);
    // The signals are the program's own again.
    sigset_t blocked;
    // With a null set this changes nothing and just reads the current mask of this thread.
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, nullptr, &blocked), 0);
    EXPECT_FALSE(sigismember(&blocked, SIGINT));
    EXPECT_FALSE(sigismember(&blocked, SIGTERM));
#endif
}

} // namespace
