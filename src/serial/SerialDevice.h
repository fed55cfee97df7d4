#pragma once

#include "SerialTypes.h"
#include "WakeEvent.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace quarn {

// The operating-system side of one serial port, as the port component needs it. The component
// owns one instance while the port is open; tests put a fake in its place.
//
// Calls that can fail return 0 on success or a system error number (errno on POSIX,
// GetLastError() on Windows; see SerialSystem.h). read() runs on the
// reader thread while the other calls run on the owner's thread, so an implementation must allow
// read() to overlap with write(), the settings calls and the modem-line calls.
class SerialDevice {
public:
    virtual ~SerialDevice() = default;

    // Opens the device for reading and writing, for this component alone.
    virtual int open(const std::string &path) = 0;
    // Closes the device; harmless when it is not open.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    virtual int getSettings(LineSettings &settings) = 0;
    virtual int setSettings(const LineSettings &settings) = 0;
    virtual int getTimeouts(ReadTimeouts &timeouts) = 0;
    virtual int setTimeouts(const ReadTimeouts &timeouts) = 0;
    virtual int setQueueSizes(std::uint32_t receive, std::uint32_t transmit) = 0;

    // Reads up to size bytes into buffer under the current ReadTimeouts. Returns early, with
    // the bytes read so far (possibly none), once wake is signalled; it stays signalled, so
    // every later read returns at once too. A hang-up of the other side is an error.
    virtual ReadResult read(char *buffer, std::size_t size, const WakeEvent &wake) = 0;
    // -1 (the setting after open) switches it off. While set to a byte 0..255, a read also
    // completes as soon as a received byte equals it, with every byte read so far (the end
    // byte included). May be called on the owner's thread while a read runs on the reader
    // thread; it applies to the bytes that arrive from then on. A device may wait for the end
    // byte without seeing the bytes before it (a terminal's line mode): it then looks at them
    // when the time rules would end the read, so a line that lost its end byte ends by the
    // total time, or by the gap only after such a look; and a change of the end byte while
    // such a read waits takes effect with the next read.
    virtual void setPacketEnd(int byte) = 0;
    // Writes all bytes, waiting as long as the driver needs to take them.
    virtual int write(const char *data, std::size_t size) = 0;
    // Discards what is queued in both directions.
    virtual int purge() = 0;

    virtual int modemStatus(ModemStatus &status) = 0;
    virtual int setDtr(bool on) = 0;
    virtual int setRts(bool on) = 0;
};

} // namespace quarn
