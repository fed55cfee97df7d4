#pragma once

namespace quarn::platform {

// The systems whose rules differ for the program: the user's folders and settings, serial
// device names, error texts. Those rules are plain functions taking the system as a value, so
// that every system's rules are tested on any one of them; the program passes kHostSystem.
enum class HostSystem {
    Linux,   // Linux and the other free systems: the XDG base folders, /dev/tty*
    MacOS,   // ~/Library, the preferences system, /dev/cu.*
    Windows, // the roaming application data folder, the registry, COM ports
};

#if defined(_WIN32)
inline constexpr HostSystem kHostSystem = HostSystem::Windows;
#elif defined(__APPLE__)
inline constexpr HostSystem kHostSystem = HostSystem::MacOS;
#else
inline constexpr HostSystem kHostSystem = HostSystem::Linux;
#endif

} // namespace quarn::platform
