#pragma once

#include <string>
#include <vector>

namespace quarn {

// One serial device found on the system, with what the system says about it.
struct SerialPortEntry {
    std::string Path;   // what to open: /dev/serial/by-id/usb-..., /dev/ttyUSB0, ...
    std::string Target; // for a by-id name, the device it points to; else empty
    std::string Driver; // kernel driver, e.g. ftdi_sio, cdc_acm, serial8250
    std::string Maker;  // USB manufacturer text, when the device is on USB
    std::string Product;
    std::string UsbId; // vendor:product in hex, when on USB

    // One line for a list: maker and product (or "serial port"), driver, and the target of
    // a by-id name.
    std::string Description() const;
};

// Lists the serial devices present on this system. One implementation per system
// (posix/SerialPortListPosix.cpp, win32/SerialPortListWin32.cpp).
class SerialPortList {
public:
    // Linux: ScanLinux of /dev and /sys. macOS: the /dev/cu.* devices in name order. Windows:
    // the COM ports the system knows.
    static std::vector<SerialPortEntry> Scan();
#ifndef _WIN32
    // Linux's list: the stable /dev/serial/by-id names first, then ttyUSB*, ttyACM*, and the
    // ttyS* that have a UART behind them, each group in number order. Reads /dev and /sys under
    // the given roots so that tests can build a small tree of their own.
    static std::vector<SerialPortEntry> ScanLinux(const std::string &devRoot,
                                                  const std::string &sysRoot);
#endif
};

} // namespace quarn
