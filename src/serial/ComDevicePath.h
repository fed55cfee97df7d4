#pragma once

#include "HostSystem.h"

#include <functional>
#include <string>
#include <vector>

namespace quarn {

// Supplied by the port's owner: the device path configured for COM port n, or an empty text
// when none is configured.
using DevicePathResolver = std::function<std::string(unsigned port)>;

// How much the owner's device for a port weighs against the environment variable QUARN_COM<n>.
enum class DeviceChoice {
    // A choice the owner keeps from earlier runs (the window's stored device): QUARN_COM<n>
    // overrides it, so that tests and demos can point the window at a pseudo-terminal.
    Stored,
    // A device the user named for this run (quarnctl's --port): it wins over QUARN_COM<n>.
    Explicit,
};

// Tells whether a device path exists; replaceable so that the choice can be tested.
using PathExists = std::function<bool(const std::string &path)>;

// The names of the entries of a folder; replaceable so that the choice can be tested.
using FolderNames = std::function<std::vector<std::string>(const std::string &folder)>;

bool DevicePathExists(const std::string &path);
std::vector<std::string> NamesInFolder(const std::string &folder);

// The system's own device for COM port n when nothing is configured: on Linux /dev/ttyUSB<n-1>
// when it exists, else /dev/ttyS<n-1>; on Windows \\.\COMn; on macOS the n-th /dev/cu.* device
// in name order (empty when there are fewer). Port 0 names no device (empty result).
std::string DefaultComDevice(unsigned port, platform::HostSystem host, const PathExists &exists,
                             const FolderNames &names);

// The device path for COM port n: the environment variable QUARN_COM<n> when set and not empty,
// else what the owner's resolver names, else the system's own device (DefaultComDevice). An
// Explicit choice puts what the owner names before the variable. Port 0 names no device (empty
// result).
std::string ResolveComDevice(unsigned port, const DevicePathResolver &ownerSetting,
                             const PathExists &exists = DevicePathExists,
                             platform::HostSystem host = platform::kHostSystem,
                             const FolderNames &names = NamesInFolder,
                             DeviceChoice choice = DeviceChoice::Stored);

// The device of COM port n and where that choice comes from, for the port dialog:
// "/dev/ttyUSB0 (chosen)", "/dev/pts/3 (QUARN_COM1 overrides the choice)",
// "/dev/ttyS0 (default)".
std::string DescribeComDevice(unsigned port, const DevicePathResolver &ownerSetting,
                              const PathExists &exists = DevicePathExists);

} // namespace quarn
