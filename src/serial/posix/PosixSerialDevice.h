#pragma once

#include "SerialDevice.h"

#include <atomic>

namespace quarn {

// The real serial device over POSIX: open(), termios, poll() and ioctl(). Owned by the port
// component while the port is open.
//
// How the component's line settings map onto POSIX:
// - The device is opened with O_NOCTTY | O_NONBLOCK and locked for this process alone with
//   TIOCEXCL and flock(LOCK_EX | LOCK_NB); TIOCEXCL does not hold against root, the flock does.
//   Opening puts the line in raw mode (cfmakeraw, CLOCAL, CREAD), the binary mode every port has.
// - Parity mark and space use CMSPAR; where the system has no CMSPAR they are refused.
// - One and a half stop bits have no termios form. They are set as CSTOPB, which a 8250-type
//   UART sends as 1.5 stop bits with 5 data bits, the only size the component allows with them.
// - Speeds are the standard termios speeds; any other speed is refused (EINVAL), as are data bits
//   outside 5 to 8.
// - Read timeouts have no POSIX form: the device keeps them and read() applies them with poll().
// - Queue sizes have no POSIX form: setQueueSizes() accepts any size and does nothing.
// - DTR: dtrDisable lowers DTR, dtrEnable raises it. dtrHandshake (DTR/DSR flow control) has no
//   termios form: DTR is raised and left up.
// - RTS: rtsDisable lowers RTS, rtsEnable raises it, rtsHandshake is RTS/CTS flow control
//   (CRTSCTS, the driver drives RTS). rtsToggle is emulated in write(): RTS goes up before the
//   bytes are written and down once tcdrain() says they have left; idle, RTS is low.
// - Line changes whose ioctl fails are ignored, as a pseudo-terminal has no modem lines;
//   modemStatus() reports that failure (ENOTTY there).
class PosixSerialDevice : public SerialDevice {
public:
    PosixSerialDevice() = default;
    ~PosixSerialDevice() override;
    PosixSerialDevice(const PosixSerialDevice &) = delete;
    PosixSerialDevice &operator=(const PosixSerialDevice &) = delete;

    int open(const std::string &path) override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }

    int getSettings(LineSettings &settings) override;
    int setSettings(const LineSettings &settings) override;
    int getTimeouts(ReadTimeouts &timeouts) override;
    int setTimeouts(const ReadTimeouts &timeouts) override;
    int setQueueSizes(std::uint32_t receive, std::uint32_t transmit) override;

    ReadResult read(char *buffer, std::size_t size, const WakeEvent &wake) override;
    void setPacketEnd(int byte) override { packetEnd_ = byte; }
    int write(const char *data, std::size_t size) override;
    int purge() override;

    int modemStatus(ModemStatus &status) override;
    int setDtr(bool on) override;
    int setRts(bool on) override;

private:
    int changeLine(int line, bool on);
    ReadResult waitOnly(std::size_t size, int wakeFd);

    int fd_ = -1;
    // Set on the owner's thread, used by read() on the reader thread.
    std::atomic<std::uint32_t> interval_{0};
    std::atomic<std::uint32_t> multiplier_{0};
    std::atomic<std::uint32_t> constant_{0};
    std::atomic<TDtrControl> dtrControl_{TDtrControl::dtrEnable};
    std::atomic<TRtsControl> rtsControl_{TRtsControl::rtsEnable};
    std::atomic<int> packetEnd_{-1};
};

} // namespace quarn
