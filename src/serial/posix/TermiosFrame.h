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

// Puts tio's input side in line mode: the driver holds the bytes until end (or a line feed,
// which no setting takes from line mode) has come, and wakes a reader once per line instead of
// at every few bytes. Every byte stays as it came: no CR or NL translation, no case mapping,
// no echo, no signals, no XON/XOFF, and erase, kill, end of file and every other special
// character disabled. Frame and output settings are left alone; going back to the raw line is
// putting back the input side the device had before. Returns false (tio unchanged) for an end
// byte line mode cannot take (0, _POSIX_VDISABLE, or no byte).
bool ToLineMode(termios &tio, int end);

// Microseconds one character takes on the line in tio's frame at its speed (the least a
// character can take: start bit, data bits, parity, stop bits); 0 when the speed is unknown.
unsigned CharacterMicroseconds(const termios &tio);

} // namespace quarn
