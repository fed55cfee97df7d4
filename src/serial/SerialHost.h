#pragma once

namespace quarn {

// The systems whose rules for serial devices differ (device names, error texts). The rules are
// plain functions taking the system as a parameter, so that every system's rules are tested
// on any one of them; the program passes kSerialHost.
enum class SerialHost { Linux, MacOS, Windows };

#if defined(_WIN32)
inline constexpr SerialHost kSerialHost = SerialHost::Windows;
#elif defined(__APPLE__)
inline constexpr SerialHost kSerialHost = SerialHost::MacOS;
#else
inline constexpr SerialHost kSerialHost = SerialHost::Linux;
#endif

} // namespace quarn
