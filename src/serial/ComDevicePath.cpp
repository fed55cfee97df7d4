#include "ComDevicePath.h"

#include <cstdlib>
#include <sys/stat.h>

namespace quarn {

bool DevicePathExists(const std::string &path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::string ResolveComDevice(unsigned port, const DevicePathResolver &ownerSetting,
                             const PathExists &exists) {
    if (port == 0) {
        return {};
    }
    const std::string variable = "QUARN_COM" + std::to_string(port);
    if (const char *value = std::getenv(variable.c_str()); value != nullptr && *value != '\0') {
        return value;
    }
    if (ownerSetting) {
        std::string configured = ownerSetting(port);
        if (!configured.empty()) {
            return configured;
        }
    }
    const std::string index = std::to_string(port - 1);
    std::string usb = "/dev/ttyUSB" + index;
    if (exists && exists(usb)) {
        return usb;
    }
    return "/dev/ttyS" + index;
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
