#pragma once

#include "SerialDevice.h"

#include <atomic>
#include <mutex>
#include <termios.h>

namespace quarn {

// The real serial device over POSIX: open(), termios, select() and ioctl(). Owned by the port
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
// - Read timeouts have no POSIX form: the device keeps them and read() applies them with
//   select() (poll() does not work on terminal devices on macOS). A descriptor at or above
//   FD_SETSIZE, which select() cannot watch, is refused with EMFILE.
// - The packet end byte is looked for in each block read() takes from the driver; bytes that came
//   in the same block after it are handed over with it.
// - While a packet end byte is set (the port awaits a reply line), read() waits in line mode
//   (ToLineMode: ICANON with VEOL = the end byte, every byte kept as it came), so the driver
//   wakes the reader once per line instead of every few bytes. The mode is switched by read()
//   on the reader thread when the end byte is set or cleared, not per read. Bytes without a
//   line end stay in the driver, unseen: read() looks at them (by going back to the raw line
//   for that read) when its time rules would end it, on the wake-up, and at the latest after
//   kLineModeCharacters characters' time at the line's speed, so that the driver's line buffer
//   (4095 bytes on Linux, less on macOS) never fills. A read in line mode therefore ends by the
//   gap only after such a look; a damaged line without its end ends by the total time. Line
//   mode is not entered while bytes wait, since the driver would hand them over as a line and
//   drop a zero byte at its end; nor on a device whose speed is unknown.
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

    // The characters' time after which read() looks at bytes held in line mode.
    static constexpr unsigned kLineModeCharacters = 512;

private:
    int changeLine(int line, bool on);
    ReadResult waitOnly(std::size_t size, int wakeFd);
    // Reader thread: line mode for the end byte, or the raw line (end < 0); false when line
    // mode was asked for and could not be taken.
    bool applyLineMode(int end);
    void leaveLineMode();
    // Reader thread: reads what the driver holds without waiting, after leaving line mode.
    std::size_t takeWaiting(char *into, std::size_t room, int &error);
    std::size_t waitingBytes() const;
    void restoreRawInput(); // under termiosMutex_

    int fd_ = -1;
    // Set on the owner's thread, used by read() on the reader thread.
    std::atomic<std::uint32_t> interval_{0};
    std::atomic<std::uint32_t> multiplier_{0};
    std::atomic<std::uint32_t> constant_{0};
    std::atomic<TDtrControl> dtrControl_{TDtrControl::dtrEnable};
    std::atomic<TRtsControl> rtsControl_{TRtsControl::rtsEnable};
    std::atomic<int> packetEnd_{-1};
    // The line mode's state: used on the reader thread, and by setSettings(), under the lock.
    std::mutex termiosMutex_;
    bool lineMode_ = false;
    int lineEnd_ = -1;
    termios rawInput_{}; // the input side to put back when line mode ends
    std::atomic<unsigned> characterMicros_{0};
};

} // namespace quarn
