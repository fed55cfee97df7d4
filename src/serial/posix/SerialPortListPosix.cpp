/*
 * Finds serial ports by reading directories, without opening a device. The Linux scan takes the
 * stable names under serial/by-id first and the kernel's own names second, and describes both from
 * sysfs; a port that has a stable name can therefore appear twice, the first time with Target set.
 * Its two root directories are parameters, so it can run on any directory tree laid out the same
 * way. On macOS the names in /dev fill Path and nothing else. A directory that cannot be opened
 * counts as an empty one.
 */
#include "SerialPortList.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace quarn {

namespace fs = std::filesystem;

namespace {

std::string ReadFirstLine(const fs::path &file) {
    std::ifstream in(file);
    std::string line;
    if (in)
        std::getline(in, line);
    // A missing or unreadable file ends up here as an empty line, which callers take as "no text".
    // The cast matters because isspace() is undefined for negative char values.
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return line;
}

// ttyUSB10 sorts after ttyUSB9.
bool NumberOrder(const std::string &a, const std::string &b) {
    // Splits ttyUSB10 into ("ttyUSB", 10), so that the pairs compare by prefix and then by value.
    // A name without digits gets -1 and sorts before number 0. Nine digits at most go to stol(),
    // which fits even a 32-bit long.
    auto split = [](const std::string &name) {
        std::size_t digits = name.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])))
            --digits;
        const std::string number = name.substr(digits);
        return std::make_pair(name.substr(0, digits),
                              number.empty() ? -1L : std::stol(number.substr(0, 9)));
    };
    return split(a) < split(b);
}

// Names in /dev like ttyUSB3: the prefix followed by digits only.
std::vector<std::string> DeviceNames(const fs::path &dev, const std::string &prefix) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(dev, error)) {
        const std::string name = entry.path().filename().string();
        // The size test drops the bare prefix, for which all_of() would be true on an empty range.
        // With prefix ttyS, a name like ttySAC0 fails at the "A".
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                        [](unsigned char c) { return std::isdigit(c) != 0; }))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), NumberOrder);
    return names;
}

// Driver, and the USB device's texts when the tty sits on USB.
void DescribeFromSysfs(const fs::path &sys, const std::string &name, SerialPortEntry &entry) {
    const fs::path classDir = sys / "class" / "tty" / name;
    std::error_code error;
    // Resolving the link gives the real place in the device tree, which the walk upwards below
    // depends on. A tty without a device leaves entry as it was.
    const fs::path device = fs::canonical(classDir / "device", error);
    if (error)
        return;
    // The link is read, not followed: the last part of its target is the driver's name.
    const fs::path driver = fs::read_symlink(device / "driver", error);
    if (!error)
        entry.Driver = driver.filename().string();
    // Walk up to the USB device, which carries idVendor.
    for (fs::path dir = device; !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
        // The nearest directory with idVendor wins; going on would reach the hub above, which has
        // an idVendor of its own.
        if (fs::exists(dir / "idVendor", error)) {
            entry.Maker = ReadFirstLine(dir / "manufacturer");
            entry.Product = ReadFirstLine(dir / "product");
            entry.UsbId = ReadFirstLine(dir / "idVendor") + ":" + ReadFirstLine(dir / "idProduct");
            break;
        }
    }
}

// A ttyS node exists for every port the kernel could drive; only those with a UART behind
// them (a port type other than 0, "unknown") are real.
bool HasUart(const fs::path &sys, const std::string &name) {
    const fs::path classDir = sys / "class" / "tty" / name;
    std::error_code error;
    if (!fs::exists(classDir / "device", error))
        return false;
    // Where the type file is absent, having a device is enough.
    if (fs::exists(classDir / "type", error))
        return ReadFirstLine(classDir / "type") != "0";
    return true;
}

} // namespace

std::vector<SerialPortEntry> SerialPortList::ScanLinux(const std::string &devRoot,
                                                       const std::string &sysRoot) {
    const fs::path dev(devRoot);
    const fs::path sys(sysRoot);
    std::vector<SerialPortEntry> found;
    std::error_code error;

    std::vector<fs::path> stable;
    for (const auto &entry : fs::directory_iterator(dev / "serial" / "by-id", error))
        stable.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the result the same from scan to scan.
    std::sort(stable.begin(), stable.end());
    for (const fs::path &link : stable) {
        SerialPortEntry entry;
        // Path keeps the link's name, which stays with the adapter when its ttyUSB number changes.
        entry.Path = (fs::path(devRoot) / "serial" / "by-id" / link.filename()).string();
        const fs::path target = fs::canonical(link, error);
        if (error)
            continue; // a dangling name: the device has gone
        entry.Target = (dev / target.filename()).string();
        DescribeFromSysfs(sys, target.filename().string(), entry);
        found.push_back(entry);
    }

    for (const char *prefix : {"ttyUSB", "ttyACM", "ttyS"}) {
        for (const std::string &name : DeviceNames(dev, prefix)) {
            // The USB names need no such check, as their nodes appear with the device.
            if (std::string(prefix) == "ttyS" && !HasUart(sys, name))
                continue;
            SerialPortEntry entry;
            entry.Path = (dev / name).string();
            DescribeFromSysfs(sys, name, entry);
            found.push_back(entry);
        }
    }
    return found;
}

std::vector<SerialPortEntry> SerialPortList::Scan() {
#ifdef __APPLE__
    // The call-out devices (cu.*), which open without waiting for carrier, in name order.
    std::vector<SerialPortEntry> found;
    std::error_code error;
    for (const auto &entry : fs::directory_iterator("/dev", error)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test.
        if (name.rfind("cu.", 0) == 0) {
            SerialPortEntry port;
            port.Path = entry.path().string();
            found.push_back(port);
        }
    }
    std::sort(found.begin(), found.end(),
              [](const SerialPortEntry &a, const SerialPortEntry &b) { return a.Path < b.Path; });
    return found;
#else
    return ScanLinux("/dev", "/sys");
#endif
}

} // namespace quarn
