#pragma once

#include "SerialTypes.h"

#include <termios.h>

namespace quarn {

// The translation between the component's line settings and a termios block, kept apart from
// the device so that it can be checked without a serial port. Used by PosixSerialDevice.

// Writes speed, data bits, parity, stop bits and RTS/CTS flow control of settings into tio and
// leaves everything else in it alone. Returns 0, or EINVAL for a speed, data-bit count or parity
// that termios cannot express (see PosixSerialDevice for the choices made).
int FrameToTermios(const LineSettings &settings, termios &tio);

// Reads speed, data bits, parity and stop bits from tio; the DTR and RTS control modes are left at
// their defaults, since termios does not hold them (apart from CRTSCTS).
LineSettings FrameFromTermios(const termios &tio);

} // namespace quarn
