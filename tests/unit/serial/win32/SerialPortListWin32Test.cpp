/*
 * Checks how Windows port entries are built from registry-style name pairs and SetupAPI texts.
 * ComPortsFromDeviceMap makes the entries, AddPortDetails fills in what the device map can't say,
 * and UsbIdFromHardwareId extracts the USB ids. These run on fixed data; only the last test scans
 * the real machine.
 */
#include "SerialPortListWin32.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace quarn;

namespace {

struct DeviceMapCase {
    const char *name;
    std::vector<DeviceMapValue> values;
    std::vector<std::pair<std::string, std::string>> expected; // Path, Driver
};

class DeviceMapTest : public testing::TestWithParam<DeviceMapCase> {};

TEST_P(DeviceMapTest, ListsThePortsInNumberOrder) {
    const DeviceMapCase &c = GetParam();
    std::vector<std::pair<std::string, std::string>> got;
    for (const SerialPortEntry &entry : ComPortsFromDeviceMap(c.values)) {
        got.emplace_back(entry.Path, entry.Driver);
        EXPECT_TRUE(entry.Maker.empty() && entry.Product.empty() && entry.UsbId.empty() &&
                    entry.Target.empty());
    }
    EXPECT_EQ(got, c.expected);
}

// Order goes by number, so COM2 comes before COM10, which sorting by name would reverse; names
// other than COM follow. COM3 and com3 are the same port, and the first one stays. The explicit
// length 6 in the blanks case keeps the trailing NUL in the string, which a plain literal would
// lose.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceMapTest,
    testing::Values(
        DeviceMapCase{"empty", {}, {}},
        DeviceMapCase{
            "numbers_not_names",
            {{"\\Device\\VCP0", "COM10"},
             {"\\Device\\Serial1", "COM2"},
             {"\\Device\\Serial0", "COM1"}},
            {{"\\\\.\\COM1", "Serial0"}, {"\\\\.\\COM2", "Serial1"}, {"\\\\.\\COM10", "VCP0"}}},
        DeviceMapCase{"other_names_after_com_ports",
                      {{"\\Device\\com0com10", "CNCA0"},
                       {"\\Device\\Serial0", "COM1"},
                       {"\\Device\\com0com11", "CNCB0"}},
                      {{"\\\\.\\COM1", "Serial0"},
                       {"\\\\.\\CNCA0", "com0com10"},
                       {"\\\\.\\CNCB0", "com0com11"}}},
        DeviceMapCase{"each_port_once_first_wins",
                      {{"\\Device\\Serial2", "COM3"}, {"\\Device\\ProlificSerial0", "com3"}},
                      {{"\\\\.\\COM3", "Serial2"}}},
        DeviceMapCase{"blanks_and_nul_trimmed",
                      {{"\\Device\\Silabser0", std::string(" COM4\0", 6)},
                       {"\\Device\\Serial0", ""},
                       {"\\Device\\Serial1", "   "}},
                      {{"\\\\.\\COM4", "Silabser0"}}},
        DeviceMapCase{"a_path_is_no_port_name",
                      {{"\\Device\\Odd0", "\\\\.\\COM7"}, {"\\Device\\Odd1", "a/b"}},
                      {}},
        DeviceMapCase{"value_name_without_device_prefix_kept",
                      {{"Serial7", "COM7"}},
                      {{"\\\\.\\COM7", "Serial7"}}}),
    [](const testing::TestParamInfo<DeviceMapCase> &info) { return info.param.name; });

TEST(PortDetailsTest, SetupApiTextsFillTheEntryOfTheirPort) {
    std::vector<SerialPortEntry> entries = ComPortsFromDeviceMap(
        {{"\\Device\\Serial0", "COM1"}, {"\\Device\\VCP0", "com3"}, {"\\Device\\X", "COM9"}});
    // The keys are in upper case while the device map has "com3", so the lookup must ignore case.
    // COM4 has details but no entry, and must not add one: the size stays 3.
    const std::map<std::string, PortDetails> details = {
        {"COM1",
         {"Communications Port (COM1)", "(Standard port types)", "ACPI\\PNP0501", "Serial"}},
        {"COM3",
         {"USB Serial Port (COM3)", "FTDI", "FTDIBUS\\COMPORT&VID_0403&PID_6001", "FTDIBUS"}},
        {"COM4", {"Gone (COM4)", "Nobody", "", "none"}},
    };
    AddPortDetails(entries, details);
    ASSERT_EQ(entries.size(), 3u);

    EXPECT_EQ(entries[0].Product, "Communications Port (COM1)");
    EXPECT_EQ(entries[0].Maker, ""); // a placeholder, not a maker
    EXPECT_EQ(entries[0].UsbId, "");
    // The SetupAPI driver name replaces "Serial0", which came from the device map.
    EXPECT_EQ(entries[0].Driver, "Serial");
    EXPECT_EQ(entries[0].Description(), "Communications Port (COM1), driver Serial");

    // The path keeps the spelling of the device map, even though the details were found under
    // COM3.
    EXPECT_EQ(entries[1].Path, "\\\\.\\com3");
    EXPECT_EQ(entries[1].Description(), "FTDI USB Serial Port (COM3) [0403:6001], driver FTDIBUS");

    // No SetupAPI entry: what the device map said stays.
    EXPECT_EQ(entries[2].Product, "");
    EXPECT_EQ(entries[2].Description(), "serial port, driver X");
}

// Both ids are needed with four hex digits each: "VID_04" or a missing PID gives an empty string,
// not half an id. The VID and PID markers match in either case, and what follows the PID, such as
// the REV part, is ignored.
TEST(UsbIdFromHardwareIdTest, VendorAndProductInLowerCaseHex) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"USB\\VID_0403&PID_6001&REV_0600", "0403:6001"},
        {"FTDIBUS\\COMPORT&VID_0403&PID_6015", "0403:6015"},
        {"usb\\vid_067b&pid_2303", "067b:2303"},
        {"USB\\VID_10C4&PID_EA60", "10c4:ea60"},
        {"ACPI\\PNP0501", ""},
        {"USB\\VID_04&PID_6001", ""},
        {"USB\\VID_0403", ""},
        {"", ""},
    };
    for (const auto &[id, expected] : cases) {
        EXPECT_EQ(UsbIdFromHardwareId(id), expected) << id;
    }
}

// Passes on a machine without ports, as the loop then has nothing to check. The prefix is 4
// characters long, so a size over 4 means that a name follows it.
TEST(SerialPortListWin32Test, ScanGivesDevicePaths) {
    for (const SerialPortEntry &entry : SerialPortList::Scan()) {
        EXPECT_EQ(entry.Path.rfind("\\\\.\\", 0), 0u) << entry.Path;
        EXPECT_GT(entry.Path.size(), 4u);
    }
}

} // namespace
