#pragma once

#include <functional>
#include <string>

namespace quarn {

// Supplied by the port's owner: the device path configured for COM port n, or an empty text
// when none is configured.
using DevicePathResolver = std::function<std::string(unsigned port)>;

// Tells whether a device path exists; replaceable so that the choice can be tested.
using PathExists = std::function<bool(const std::string &path)>;

bool DevicePathExists(const std::string &path);

// The device path for COM port n: the environment variable QUARN_COM<n> when set and not empty,
// else what the owner's resolver names, else /dev/ttyUSB<n-1> when it exists, else
// /dev/ttyS<n-1>. Port 0 names no device (empty result).
std::string ResolveComDevice(unsigned port, const DevicePathResolver &ownerSetting,
                             const PathExists &exists = DevicePathExists);

// The device of COM port n and where that choice comes from, for the port dialog:
// "/dev/ttyUSB0 (chosen)", "/dev/pts/3 (QUARN_COM1 overrides the choice)",
// "/dev/ttyS0 (default)".
std::string DescribeComDevice(unsigned port, const DevicePathResolver &ownerSetting,
                              const PathExists &exists = DevicePathExists);

} // namespace quarn
