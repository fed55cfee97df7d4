/*
 * Builds a throwaway device and sysfs tree under /tmp and compares what SerialPortList::ScanLinux
 * lists from it with fixed expectations. SetUp lays out the nodes, then UsbTty and Uart add the
 * sysfs side, both linking their driver through Driver. The tests pass the two roots to the scan,
 * so the machine's own ports play no part, and TearDown removes the tree after each test.
 */
#include "SerialPortList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace quarn {
namespace {

namespace fs = std::filesystem;

// A small /dev and /sys: two USB adapters (one with a by-id name), a CDC modem, two ttyS of
// which only ttyS0 has a UART, and unrelated nodes.
class SerialPortListTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quarn-ports-XXXXXX";
        // mkdtemp writes the final name into the array itself, so the pattern has to be a writable
        // copy and not a pointer to a literal.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        dev_ = root_ / "dev";
        sys_ = root_ / "sys";
        for (const char *node : {"ttyUSB0", "ttyUSB1", "ttyUSB10", "ttyACM0", "ttyS0", "ttyS1",
                                 "tty0", "ttyUSBx", "null"})
            Touch(dev_ / node);
        fs::create_directories(dev_ / "serial" / "by-id");
        // Link targets are relative to by-id, so two steps up lead back to dev_ and this one
        // resolves to dev_/ttyUSB1.
        fs::create_symlink("../../ttyUSB1",
                           dev_ / "serial" / "by-id" / "usb-Prolific_USB-Serial-if00-port0");
        // Dangling on purpose: no ttyUSB7 is created, and the scan is expected to leave this name
        // out.
        fs::create_symlink("../../ttyUSB7", dev_ / "serial" / "by-id" / "usb-Gone-if00");

        UsbTty("ttyUSB0", "1-1", "FTDI", "FT232R USB UART", "0403", "6001", "ftdi_sio");
        UsbTty("ttyUSB1", "1-2", "Prolific Technology Inc.", "USB-Serial Controller", "067b",
               "2303", "pl2303");
        UsbTty("ttyACM0", "1-3", "", "", "1234", "abcd", "cdc_acm");
        Uart("ttyS0", "4");
        Uart("ttyS1", "0");
    }
    void TearDown() override { fs::remove_all(root_); }

    static void Touch(const fs::path &file, const std::string &text = "") {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    // The driver's name is the last part of the link target. The device directory must exist
    // before this call, or create_symlink throws; the driver directory may already be there, as
    // for the second ttyS.
    void Driver(const fs::path &device, const std::string &driver) {
        fs::create_directories(sys_ / "bus" / "drivers" / driver);
        fs::create_symlink(sys_ / "bus" / "drivers" / driver, device / "driver");
    }

    // The port sits two levels below the USB device that holds the id files, for example
    // devices/usb1/1-1/1-1:1.0/ttyUSB0. An empty maker or product leaves its file out altogether,
    // which is how ttyACM0 comes to have ids but no texts.
    void UsbTty(const std::string &name, const std::string &usb, const std::string &maker,
                const std::string &product, const std::string &vendor, const std::string &id,
                const std::string &driver) {
        const fs::path usbDevice = sys_ / "devices" / "usb1" / usb;
        const fs::path port = usbDevice / (usb + ":1.0") / name;
        fs::create_directories(port);
        Touch(usbDevice / "idVendor", vendor + "\n");
        Touch(usbDevice / "idProduct", id + "\n");
        if (!maker.empty())
            Touch(usbDevice / "manufacturer", maker + "\n");
        if (!product.empty())
            Touch(usbDevice / "product", product + "\n");
        Driver(port, driver);
        fs::create_directories(sys_ / "class" / "tty" / name);
        fs::create_symlink(port, sys_ / "class" / "tty" / name / "device");
    }

    // Type "0" stands for a ttyS without a UART; it is the only difference between ttyS0, which is
    // listed, and ttyS1, which is not.
    void Uart(const std::string &name, const std::string &type) {
        const fs::path port = sys_ / "devices" / "platform" / "serial8250" / name;
        fs::create_directories(port);
        Driver(port, "serial8250");
        fs::create_directories(sys_ / "class" / "tty" / name);
        fs::create_symlink(port, sys_ / "class" / "tty" / name / "device");
        Touch(sys_ / "class" / "tty" / name / "type", type + "\n");
    }

    fs::path root_, dev_, sys_;
};

// ttyUSB1 appears twice, under its by-id name and under its own. ttyUSBx, tty0 and null must not
// appear.
TEST_F(SerialPortListTest, StableNamesFirstThenUsbAcmAndRealUarts) {
    const auto ports = SerialPortList::ScanLinux(dev_.string(), sys_.string());
    std::vector<std::string> paths;
    for (const auto &port : ports)
        paths.push_back(fs::path(port.Path).lexically_relative(dev_).string());
    EXPECT_EQ(paths,
              (std::vector<std::string>{"serial/by-id/usb-Prolific_USB-Serial-if00-port0",
                                        "ttyUSB0", "ttyUSB1", "ttyUSB10", "ttyACM0", "ttyS0"}));
}

TEST_F(SerialPortListTest, DescribesMakerProductDriverAndTarget) {
    const auto ports = SerialPortList::ScanLinux(dev_.string(), sys_.string());
    ASSERT_GE(ports.size(), 5u);
    EXPECT_EQ(ports[0].Target, (dev_ / "ttyUSB1").string());
    EXPECT_EQ(ports[0].Description(),
              "Prolific Technology Inc. USB-Serial Controller [067b:2303], driver pl2303, is " +
                  (dev_ / "ttyUSB1").string());
    EXPECT_EQ(ports[1].Description(), "FTDI FT232R USB UART [0403:6001], driver ftdi_sio");
    EXPECT_EQ(ports[3].Description(), "serial port"); // ttyUSB10: nothing in /sys
    // Without maker and product the text falls back to "serial port", but the ids and the driver
    // still follow.
    EXPECT_EQ(ports[4].Description(), "serial port [1234:abcd], driver cdc_acm");
    EXPECT_EQ(ports[5].Description(), "serial port, driver serial8250");
}

TEST(SerialPortListEmptyTest, NothingThereListsNothing) {
    EXPECT_TRUE(SerialPortList::ScanLinux("/nonexistent-quarn-dev", "/nonexistent-quarn-sys").empty());
}

} // namespace
} // namespace quarn
