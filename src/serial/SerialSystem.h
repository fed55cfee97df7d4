#pragma once

#include "SerialDevice.h"

#include <memory>
#include <string>

namespace quarn {

// What kind of failure a system error number stands for, so that the explanations of a port
// that did not open, or that failed while open, can be written once for every system. gone: the
// hardware behind an open device went away (a pulled cable, a removed adapter, a hung-up
// pseudo-terminal); at an opening, a device node without hardware.
enum class SerialErrorKind { none, notFound, busy, denied, notSerialDevice, gone, other };

// The serial port's ties to the system it runs on: one implementation per system
// (posix/SerialSystemPosix.cpp, win32/SerialSystemWin32.cpp). Error numbers are the system's
// own: errno on POSIX, GetLastError() on Windows.

// 0 gives none.
SerialErrorKind ClassifySerialError(int nativeError);
// The system's own text for the error number.
std::string SystemErrorText(int nativeError);
// The real serial device of this system, not yet open.
std::unique_ptr<SerialDevice> MakeSystemSerialDevice();
// True when a failed read only means that nothing came in time (Windows: ERROR_TIMEOUT, which
// wine reports where Windows completes the read with no bytes). Always false on POSIX.
bool ReadTimedOutWithoutData(int nativeError);

} // namespace quarn
