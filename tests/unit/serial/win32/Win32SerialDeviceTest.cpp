/*
 * Exercises the Windows serial device without a serial port: the naming rule for ports, calls on a
 * closed device, opening a port that does not exist and opening an ordinary file. The device
 * reports failures as Windows error numbers, with 0 for success, and the tests pass these through
 * ClassifySerialError where the kind of failure matters. A successful open is followed by settings
 * calls and a close, in that order.
 */
#include "Win32SerialDevice.h"
#include "SerialSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace quarn;

namespace {

TEST(Win32SerialDeviceTest, BareComNamesGetTheDevicePrefix) {
    // Only COM in either case followed by digits alone gets the prefix, and its case is kept:
    // com12 becomes \\.\com12. COM1x, a bare COM and full paths come back unchanged. Windows needs
    // the prefix to open ports from COM10 upwards.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"COM3", "\\\\.\\COM3"},
        {"com12", "\\\\.\\com12"},
        {"\\\\.\\COM3", "\\\\.\\COM3"},
        {"\\\\.\\CNCA0", "\\\\.\\CNCA0"},
        {"COM", "COM"},
        {"COM1x", "COM1x"},
        {"COMX", "COMX"},
        {"C:\\ports\\COM3", "C:\\ports\\COM3"},
        {"", ""},
    };
    for (const auto &[path, name] : cases) {
        EXPECT_EQ(Win32SerialDevice::DeviceName(path), name) << path;
    }
}

TEST(Win32SerialDeviceTest, ClosedDeviceRefusesEveryCall) {
    Win32SerialDevice device;
    EXPECT_FALSE(device.isOpen());
    device.close(); // harmless
    LineSettings settings;
    ReadTimeouts timeouts;
    ModemStatus status;
    WakeEvent wake;
    char buffer[8];
    // Each call must report some non-zero error; which number it is stays open, so the arguments
    // only have to be valid.
    EXPECT_NE(device.getSettings(settings), 0);
    EXPECT_NE(device.setSettings(settings), 0);
    EXPECT_NE(device.getTimeouts(timeouts), 0);
    EXPECT_NE(device.setTimeouts(timeouts), 0);
    EXPECT_NE(device.setQueueSizes(128, 128), 0);
    EXPECT_NE(device.read(buffer, sizeof buffer, wake).error, 0);
    EXPECT_NE(device.write("x", 1), 0);
    EXPECT_NE(device.purge(), 0);
    EXPECT_NE(device.modemStatus(status), 0);
    EXPECT_NE(device.setDtr(true), 0);
    EXPECT_NE(device.setRts(false), 0);
}

TEST(Win32SerialDeviceTest, MissingPortIsNotFound) {
    Win32SerialDevice device;
    // The test relies on the machine having no port with this high a number.
    const int error = device.open("\\\\.\\COM250");
    EXPECT_EQ(ClassifySerialError(error), SerialErrorKind::notFound) << error;
    EXPECT_FALSE(device.isOpen());
}

// Like the POSIX device, an opening of something that is not a port succeeds; the settings
// calls then say what it is.
TEST(Win32SerialDeviceTest, FileThatIsNoPortFailsTheSettingsCalls) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "quarn-win32-device-test.txt";
    {
        std::FILE *out = std::fopen(file.string().c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs("not a port", out);
        // Closed before the device opens the same path, so that this handle cannot get in the way
        // of the open.
        std::fclose(out);
    }
    Win32SerialDevice device;
    ASSERT_EQ(device.open(file.string()), 0);
    EXPECT_TRUE(device.isOpen());
    LineSettings settings;
    const int error = device.getSettings(settings);
    // The kind is compared and not the number, so systems may answer differently: 1, 6, 50 and 87
    // all count as notSerialDevice.
    EXPECT_EQ(ClassifySerialError(error), SerialErrorKind::notSerialDevice) << error;
    ModemStatus status;
    EXPECT_NE(device.modemStatus(status), 0);
    // The handle has to be gone before the file is removed, since Windows can refuse to delete a
    // file that is still open.
    device.close();
    EXPECT_FALSE(device.isOpen());
    std::filesystem::remove(file);
}

} // namespace
