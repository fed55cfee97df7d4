/*
 * Turns a port number into the path of the device to open. A lookup goes through the owner's
 * setting, an environment variable and a default for the host system, and the first non-empty
 * answer wins. The default asks about existing devices only through callables handed in, so it can
 * be worked out for a host other than the running one. An empty path means that there is no device
 * for the port.
 */
#include "ComDevicePath.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quarn {

bool DevicePathExists(const std::string &path) {
    std::error_code error;
    // With the error code passed, a path that cannot be examined counts as absent instead of
    // throwing.
    return std::filesystem::exists(std::filesystem::path(path), error);
}

std::vector<std::string> NamesInFolder(const std::string &folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    return names;
}

std::string DefaultComDevice(unsigned port, platform::HostSystem host, const PathExists &exists,
                             const FolderNames &names) {
    // Ports count from 1; this also keeps port - 1 below from wrapping around.
    if (port == 0) {
        return {};
    }
    switch (host) {
    case platform::HostSystem::Windows:
        // The device namespace reaches COM10 and above too, which the bare name does not.
        return "\\\\.\\COM" + std::to_string(port);
    case platform::HostSystem::MacOS: {
        // The call-out devices, which open without waiting for carrier.
        std::vector<std::string> devices;
        if (names) {
            for (const std::string &name : names("/dev"))
                if (name.size() > 3 && name.compare(0, 3, "cu.") == 0)
                    devices.push_back("/dev/" + name);
        }
        // Folder order is unspecified, so sorting ties numbers to devices: with cu.a and cu.b,
        // port 2 is /dev/cu.b and port 3 gets an empty path.
        std::sort(devices.begin(), devices.end());
        return port <= devices.size() ? devices[port - 1] : std::string();
    }
    case platform::HostSystem::Linux:
        break;
    }
    const std::string index = std::to_string(port - 1);
    std::string usb = "/dev/ttyUSB" + index;
    // Port 1 gives ttyUSB0 when present, otherwise ttyS0, which is returned without a check.
    if (exists && exists(usb)) {
        return usb;
    }
    return "/dev/ttyS" + index;
}

std::string ResolveComDevice(unsigned port, const DevicePathResolver &ownerSetting,
                             const PathExists &exists, platform::HostSystem host,
                             const FolderNames &names, DeviceChoice choice) {
    if (port == 0) {
        return {};
    }
    // An explicit choice is asked before the variable; otherwise the setting is asked after it.
    if (choice == DeviceChoice::Explicit && ownerSetting) {
        if (std::string named = ownerSetting(port); !named.empty()) {
            return named;
        }
    }
    const std::string variable = "QUARN_COM" + std::to_string(port);
    // A variable set to nothing counts as unset.
    if (const char *value = std::getenv(variable.c_str()); value != nullptr && *value != '\0') {
        return value;
    }
    if (ownerSetting) {
        std::string configured = ownerSetting(port);
        if (!configured.empty()) {
            return configured;
        }
    }
    return DefaultComDevice(port, host, exists, names);
}

std::string DescribeComDevice(unsigned port, const DevicePathResolver &ownerSetting,
                              const PathExists &exists) {
    const std::string path = ResolveComDevice(port, ownerSetting, exists);
    if (path.empty()) {
        return "no device";
    }
    const std::string variable = "QUARN_COM" + std::to_string(port);
    if (const char *value = std::getenv(variable.c_str()); value != nullptr && *value != '\0') {
        return path + " (" + variable + " overrides the choice)";
    }
    if (ownerSetting && !ownerSetting(port).empty()) {
        return path + " (chosen)";
    }
    return path + " (default)";
}

} // namespace quarn
