#pragma once

#include "SerialTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace quarn {

// The operating-system side of one serial port, as the port component needs it. The component
// owns one instance while the port is open; tests put a fake in its place.
//
// Calls that can fail return 0 on success or a system error number (errno). read() runs on the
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
    // the bytes read so far (possibly none), once wakeFd becomes readable; wakeFd stays readable
    // afterwards, so every later read returns at once too. A hang-up of the other side is an
    // error (EIO).
    virtual ReadResult read(char *buffer, std::size_t size, int wakeFd) = 0;
    // Writes all bytes, waiting as long as the driver needs to take them.
    virtual int write(const char *data, std::size_t size) = 0;
    // Discards what is queued in both directions.
    virtual int purge() = 0;

    virtual int modemStatus(ModemStatus &status) = 0;
    virtual int setDtr(bool on) = 0;
    virtual int setRts(bool on) = 0;
};

} // namespace quarn
