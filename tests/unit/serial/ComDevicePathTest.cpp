/*
 * Checks how a port number is turned into a device path. ResolveComDevice weighs the QUARN_COM
 * variable of the port, the name given by the owner and the system's default; DefaultComDevice
 * supplies that default and DescribeComDevice adds where the choice came from. File lookups and
 * folder listings are passed in as functions, so in most tests the result does not depend on the
 * devices of the machine, and the rules of each system can be tried on another. The variables
 * belong to the whole process, so tests that set one remove it again.
 */
#include "ComDevicePath.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace quarn {
namespace {

struct PathCase {
    const char *name;
    unsigned port;
    const char *environment; // QUARN_COM<port>, or null for unset
    const char *configured;  // what the owner's setting names, "" for nothing
    std::set<std::string> existing;
    const char *expected;
};

class ComDevicePathTest : public testing::TestWithParam<PathCase> {
protected:
    // The environment outlives the test object, so a variable left set here would decide the
    // result of later tests.
    void TearDown() override { quarn::test::UnsetEnvironment(Variable().c_str()); }
    // Builds the name from the port of the case: port 3 gives QUARN_COM3.
    std::string Variable() const { return "QUARN_COM" + std::to_string(GetParam().port); }
};

TEST_P(ComDevicePathTest, ChoosesDevice) {
    const PathCase &c = GetParam();
    if (c.environment != nullptr) {
        quarn::test::SetEnvironment(Variable().c_str(), c.environment);
    } else {
        // Unset explicitly, because the shell that starts the tests may have the variable set.
        quarn::test::UnsetEnvironment(Variable().c_str());
    }
    // Also checks that the owner is asked about the requested port and not about a zero-based
    // index.
    const DevicePathResolver setting = [&](unsigned port) {
        EXPECT_EQ(port, c.port);
        return std::string(c.configured);
    };
    const PathExists exists = [&](const std::string &path) { return c.existing.count(path) > 0; };

    // These cases hold Linux's own devices; the other systems' rules have their own table.
    const FolderNames noNames = [](const std::string &) { return std::vector<std::string>{}; };
    EXPECT_EQ(ResolveComDevice(c.port, setting, exists, platform::HostSystem::Linux, noNames),
              c.expected);
}

// Device numbers start at 0 and ports at 1: port 2 takes ttyUSB1 if it exists, and port 4 falls
// back to ttyS3 because ttyUSB3 is missing. Where an override is expected to beat USB, the
// matching USB device exists, so the case would fail if the order changed. Named devices are
// returned although the existence check does not know them. Port 0 gives an empty path even with a
// setting.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComDevicePathTest,
    testing::Values(
        PathCase{"PortZeroNamesNothing", 0, nullptr, "/dev/x", {"/dev/ttyUSB0"}, ""},
        PathCase{
            "EnvironmentWinsOverAll", 3, "/dev/pts/7", "/dev/x", {"/dev/ttyUSB2"}, "/dev/pts/7"},
        PathCase{"EmptyEnvironmentIsIgnored", 2, "", "/dev/cfg", {}, "/dev/cfg"},
        PathCase{"OwnerSettingWinsOverUsb", 1, nullptr, "/dev/cfg", {"/dev/ttyUSB0"}, "/dev/cfg"},
        PathCase{"UsbWhenItExists", 2, nullptr, "", {"/dev/ttyUSB1"}, "/dev/ttyUSB1"},
        PathCase{"SerialOtherwise", 4, nullptr, "", {"/dev/ttyUSB0"}, "/dev/ttyS3"}),
    [](const testing::TestParamInfo<PathCase> &info) { return std::string(info.param.name); });

// Each system's own device for a port, with nothing configured.
struct SystemCase {
    const char *name;
    platform::HostSystem host;
    unsigned port;
    std::vector<std::string> dev; // names in /dev (also what exists there)
    const char *expected;
};

// Calls DefaultComDevice directly, so neither the environment nor an owner's setting can influence
// these cases.
class DefaultComDeviceTest : public testing::TestWithParam<SystemCase> {};

TEST_P(DefaultComDeviceTest, FollowsTheSystemsRule) {
    const SystemCase &c = GetParam();
    // Takes a full path, while the case lists bare names, hence the added folder.
    const PathExists exists = [&](const std::string &path) {
        for (const std::string &name : c.dev)
            if (path == "/dev/" + name)
                return true;
        return false;
    };
    const FolderNames names = [&](const std::string &folder) {
        // Any other folder would make the list below meaningless, so a request for one fails the
        // test.
        EXPECT_EQ(folder, "/dev");
        return c.dev;
    };
    EXPECT_EQ(DefaultComDevice(c.port, c.host, exists, names), c.expected);
}

// Deliberately unsorted, with entries that must not count: a tty. twin, an unrelated name and a
// bare "cu." with nothing after it. What remains, in name order, is Bluetooth-Incoming-Port,
// usbserial-A and usbserial-B for ports 1, 2 and 3; port 4 gets an empty path.
const std::vector<std::string> kMacDev = {"tty.usbserial-B",
                                          "cu.usbserial-B",
                                          "null",
                                          "cu.Bluetooth-Incoming-Port",
                                          "cu.usbserial-A",
                                          "cu."};

// The Windows cases list no matching device and still get a path, so existence is not asked there.
// Unescaped, the expected text is \\.\COM12; Windows needs that prefix for port numbers above 9.
// MacNone shows that macOS does not fall back to the Linux names.
INSTANTIATE_TEST_SUITE_P(
    Systems, DefaultComDeviceTest,
    testing::Values(
        SystemCase{
            "LinuxUsb", platform::HostSystem::Linux, 1, {"ttyUSB0", "ttyS0"}, "/dev/ttyUSB0"},
        SystemCase{
            "LinuxSerial", platform::HostSystem::Linux, 2, {"ttyUSB0", "ttyS1"}, "/dev/ttyS1"},
        SystemCase{"LinuxPortZero", platform::HostSystem::Linux, 0, {"ttyUSB0"}, ""},
        SystemCase{"WindowsFirst", platform::HostSystem::Windows, 1, {}, "\\\\.\\COM1"},
        SystemCase{
            "WindowsTwoDigits", platform::HostSystem::Windows, 12, {"ttyUSB0"}, "\\\\.\\COM12"},
        SystemCase{"WindowsPortZero", platform::HostSystem::Windows, 0, {}, ""},
        SystemCase{"MacFirstInNameOrder", platform::HostSystem::MacOS, 1, kMacDev,
                   "/dev/cu.Bluetooth-Incoming-Port"},
        SystemCase{"MacSecond", platform::HostSystem::MacOS, 2, kMacDev, "/dev/cu.usbserial-A"},
        SystemCase{"MacThird", platform::HostSystem::MacOS, 3, kMacDev, "/dev/cu.usbserial-B"},
        SystemCase{"MacFewerThanPort", platform::HostSystem::MacOS, 4, kMacDev, ""},
        SystemCase{"MacNone", platform::HostSystem::MacOS, 1, {"ttyUSB0"}, ""}),
    [](const testing::TestParamInfo<SystemCase> &info) { return std::string(info.param.name); });

// The variable and the owner's setting come first on every system.
TEST(ComDevicePathOwnerTest, OverridesHoldOnEverySystem) {
    const PathExists none = [](const std::string &) { return false; };
    const FolderNames noNames = [](const std::string &) { return std::vector<std::string>{}; };
    // Names a device for port 2 alone, so port 1 depends on the variable and port 3 on the
    // system's rule.
    const DevicePathResolver chosen = [](unsigned port) {
        return port == 2 ? std::string("COM7") : std::string();
    };
    // The host is an argument, so the rules of the three systems run on whichever one builds the
    // tests.
    for (const platform::HostSystem host :
         {platform::HostSystem::Linux, platform::HostSystem::MacOS,
          platform::HostSystem::Windows}) {
        quarn::test::SetEnvironment("QUARN_COM1", "/dev/pts/4");
        EXPECT_EQ(ResolveComDevice(1, chosen, none, host, noNames), "/dev/pts/4");
        quarn::test::UnsetEnvironment("QUARN_COM1");
        EXPECT_EQ(ResolveComDevice(2, chosen, none, host, noNames), "COM7");
    }
    EXPECT_EQ(ResolveComDevice(3, chosen, none, platform::HostSystem::Windows, noNames),
              "\\\\.\\COM3");
}

// A device named for this run (quarnctl's --port) wins over the variable; a stored choice (the
// window's) gives way to it.
TEST(ComDevicePathOwnerTest, AnExplicitDeviceWinsOverTheVariable) {
    const PathExists none = [](const std::string &) { return false; };
    const FolderNames noNames = [](const std::string &) { return std::vector<std::string>{}; };
    struct Case {
        DeviceChoice choice;
        const char *environment; // QUARN_COM1, or null for unset
        const char *named;       // what the owner names, "" for nothing
        const char *expected;
    };
    // Explicit with an empty name is no choice at all: the variable applies next, then the
    // default, which is ttyS0 because nothing exists here. The two kinds differ when both a name
    // and the variable are present. Calls that leave the argument out behave like Stored, as
    // EnvironmentWinsOverAll shows.
    const Case cases[] = {
        {DeviceChoice::Explicit, "/dev/pts/4", "/dev/ttyUSB0", "/dev/ttyUSB0"},
        {DeviceChoice::Explicit, nullptr, "/dev/ttyUSB0", "/dev/ttyUSB0"},
        {DeviceChoice::Explicit, "/dev/pts/4", "", "/dev/pts/4"},
        {DeviceChoice::Explicit, nullptr, "", "/dev/ttyS0"},
        {DeviceChoice::Stored, "/dev/pts/4", "/dev/ttyUSB0", "/dev/pts/4"},
        {DeviceChoice::Stored, nullptr, "/dev/ttyUSB0", "/dev/ttyUSB0"},
    };
    for (const Case &c : cases) {
        // A null environment must not reach std::string, so it is replaced by a word for the
        // trace.
        SCOPED_TRACE(std::string(c.named) + " " + (c.environment ? c.environment : "unset"));
        if (c.environment != nullptr)
            quarn::test::SetEnvironment("QUARN_COM1", c.environment);
        else
            quarn::test::UnsetEnvironment("QUARN_COM1");
        const DevicePathResolver named = [&](unsigned) { return std::string(c.named); };
        EXPECT_EQ(ResolveComDevice(1, named, none, platform::HostSystem::Linux, noNames, c.choice),
                  c.expected);
    }
    quarn::test::UnsetEnvironment("QUARN_COM1");
}

TEST(ComDevicePathOwnerTest, DescribesWhereTheChoiceComesFrom) {
    const PathExists none = [](const std::string &) { return false; };
    const DevicePathResolver chosen = [](unsigned port) {
        return port == 2 ? std::string("/dev/ttyACM0") : std::string();
    };
    // Both variables have to be gone first, since a value from outside would change the text as
    // well as the path.
    quarn::test::UnsetEnvironment("QUARN_COM1");
    quarn::test::UnsetEnvironment("QUARN_COM2");
    // The default is the system's own device (/dev/ttyS0 on Linux, \\.\COM1 on Windows).
    EXPECT_EQ(DescribeComDevice(1, chosen, none),
              DefaultComDevice(1, platform::kHostSystem, none, NamesInFolder) + " (default)");
    EXPECT_EQ(DescribeComDevice(2, chosen, none), "/dev/ttyACM0 (chosen)");
    quarn::test::SetEnvironment("QUARN_COM2", "/dev/pts/4");
    // The text names the variable, so a user can tell why the stored choice has no effect.
    EXPECT_EQ(DescribeComDevice(2, chosen, none), "/dev/pts/4 (QUARN_COM2 overrides the choice)");
    quarn::test::UnsetEnvironment("QUARN_COM2");
}

TEST(ComDevicePathOwnerTest, WorksWithoutOwnerSetting) {
    quarn::test::UnsetEnvironment("QUARN_COM1");
    const PathExists none = [](const std::string &) { return false; };
    // A null resolver means that the owner names nothing. No host is passed, so the expected value
    // is worked out for the system of the build; the literal below is limited to Linux.
    EXPECT_EQ(ResolveComDevice(1, nullptr, none),
              DefaultComDevice(1, platform::kHostSystem, none, NamesInFolder));
#ifdef __linux__
    EXPECT_EQ(ResolveComDevice(1, nullptr, none), "/dev/ttyS0");
#endif
}

} // namespace
} // namespace quarn
