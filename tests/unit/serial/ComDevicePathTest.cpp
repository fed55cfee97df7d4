#include "ComDevicePath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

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
    void TearDown() override { ::unsetenv(Variable().c_str()); }
    std::string Variable() const { return "QUARN_COM" + std::to_string(GetParam().port); }
};

TEST_P(ComDevicePathTest, ChoosesDevice) {
    const PathCase &c = GetParam();
    if (c.environment != nullptr) {
        ::setenv(Variable().c_str(), c.environment, 1);
    } else {
        ::unsetenv(Variable().c_str());
    }
    const DevicePathResolver setting = [&](unsigned port) {
        EXPECT_EQ(port, c.port);
        return std::string(c.configured);
    };
    const PathExists exists = [&](const std::string &path) { return c.existing.count(path) > 0; };

    EXPECT_EQ(ResolveComDevice(c.port, setting, exists), c.expected);
}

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

TEST(ComDevicePathOwnerTest, DescribesWhereTheChoiceComesFrom) {
    const PathExists none = [](const std::string &) { return false; };
    const DevicePathResolver chosen = [](unsigned port) {
        return port == 2 ? std::string("/dev/ttyACM0") : std::string();
    };
    ::unsetenv("QUARN_COM1");
    ::unsetenv("QUARN_COM2");
    EXPECT_EQ(DescribeComDevice(1, chosen, none), "/dev/ttyS0 (default)");
    EXPECT_EQ(DescribeComDevice(2, chosen, none), "/dev/ttyACM0 (chosen)");
    ::setenv("QUARN_COM2", "/dev/pts/4", 1);
    EXPECT_EQ(DescribeComDevice(2, chosen, none), "/dev/pts/4 (QUARN_COM2 overrides the choice)");
    ::unsetenv("QUARN_COM2");
}

TEST(ComDevicePathOwnerTest, WorksWithoutOwnerSetting) {
    ::unsetenv("QUARN_COM1");
    EXPECT_EQ(ResolveComDevice(1, nullptr, [](const std::string &) { return false; }),
              "/dev/ttyS0");
}

} // namespace
} // namespace quarn
