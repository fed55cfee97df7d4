/*
 * Checks the parts of the Windows serial layer that can run without a port: sorting system error
 * numbers into kinds, wording them for the user, recognising a read timeout, and the wake event.
 * The error tests are tables of numbers passed to free functions. The wake test signals from a
 * second thread and looks at the event from the first.
 */
#include "SerialSystem.h"
#include "WakeEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace quarn;

namespace {

TEST(SerialSystemWin32Test, ClassifiesWindowsErrorNumbers) {
    const std::vector<std::pair<int, SerialErrorKind>> cases = {
        {0, SerialErrorKind::none},
        {2, SerialErrorKind::notFound},         // ERROR_FILE_NOT_FOUND: no such COM port
        {3, SerialErrorKind::notFound},         // ERROR_PATH_NOT_FOUND
        {123, SerialErrorKind::notFound},       // ERROR_INVALID_NAME
        {433, SerialErrorKind::notFound},       // ERROR_NO_SUCH_DEVICE
        {1167, SerialErrorKind::notFound},      // ERROR_DEVICE_NOT_CONNECTED
        {5, SerialErrorKind::busy},             // ERROR_ACCESS_DENIED: open in another program
        {32, SerialErrorKind::busy},            // ERROR_SHARING_VIOLATION
        {1314, SerialErrorKind::denied},        // ERROR_PRIVILEGE_NOT_HELD
        {1, SerialErrorKind::notSerialDevice},  // ERROR_INVALID_FUNCTION
        {50, SerialErrorKind::notSerialDevice}, // ERROR_NOT_SUPPORTED
        {87, SerialErrorKind::notSerialDevice}, // ERROR_INVALID_PARAMETER
        {6, SerialErrorKind::notSerialDevice},  // ERROR_INVALID_HANDLE: wine, for a file
        {109, SerialErrorKind::other},          // ERROR_BROKEN_PIPE
        {31, SerialErrorKind::gone},            // ERROR_GEN_FAILURE: the adapter unplugged
        {22, SerialErrorKind::gone},            // ERROR_BAD_COMMAND
        {1617, SerialErrorKind::gone},          // ERROR_DEVICE_REMOVED
        {1460, SerialErrorKind::other},         // ERROR_TIMEOUT
    };
    for (const auto &[error, kind] : cases) {
        EXPECT_EQ(ClassifySerialError(error), kind) << error;
    }
}

TEST(SerialSystemWin32Test, ErrorTextIsTheSystemsWithoutLineEndOrFullStop) {
    // Windows message texts usually end in a full stop and a line break, and both have to be
    // trimmed for the text to fit inside a longer sentence.
    for (const int error : {2, 5, 50, 87, 995, 1460}) {
        const std::string text = SystemErrorText(error);
        // This must stop the test on failure, since back() on an empty string is undefined.
        ASSERT_FALSE(text.empty()) << error;
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
        EXPECT_NE(text.back(), '.') << text;
        EXPECT_NE(text.back(), ' ') << text;
    }
    // A number the system has no text for falls back to a fixed phrase with the number in decimal.
    EXPECT_EQ(SystemErrorText(0x2ffffff0), "system error " + std::to_string(0x2ffffff0));
}

TEST(SerialSystemWin32Test, OnlyErrorTimeoutIsAReadWithoutData) {
    EXPECT_TRUE(ReadTimedOutWithoutData(1460));
    // 258 is WAIT_TIMEOUT, a wait result and not a read error, so it must not count as a quiet
    // line.
    for (const int error : {0, 258, 995, 109, 5}) {
        EXPECT_FALSE(ReadTimedOutWithoutData(error)) << error;
    }
}

TEST(SerialSystemWin32Test, SystemDeviceStartsClosed) {
    auto device = MakeSystemSerialDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->isOpen());
}

TEST(WakeEventWin32Test, StaysSignalledAndTellsItsObserver) {
    WakeEvent wake;
    ASSERT_TRUE(wake.valid());
    EXPECT_NE(wake.native(), nullptr);
    EXPECT_FALSE(wake.signalled());
    std::atomic<int> told{0};
    wake.SetObserver([&told] { ++told; });
    std::thread other([&wake] { wake.signal(); });
    // Joining first makes sure signal() has returned before the count is read.
    other.join();
    EXPECT_TRUE(wake.signalled());
    EXPECT_TRUE(wake.signalled()); // looking does not reset it
    EXPECT_EQ(told, 1);
    wake.signal();
    EXPECT_TRUE(wake.signalled());
    // The observer is told of each signal, even when the event is already signalled.
    EXPECT_EQ(told, 2);
}

} // namespace
