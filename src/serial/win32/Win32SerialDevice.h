#pragma once

#include "SerialDevice.h"

#include <atomic>
#include <mutex>
#include <chrono>
#include <cstdint>
#include <optional>

namespace quarn {

// The real serial device over Win32: CreateFileW with overlapped I/O, the DCB, SetupComm,
// PurgeComm and the modem-line calls. Owned by the port component while the port is open.
//
// How the component's line settings map onto Win32:
// - The path is opened as given (`\\.\COM12`, `\\.\CNCA0`, ...); a bare "COM12" gets the `\\.\`
//   prefix, without which COM10 and up do not open. Share mode 0 makes the opening exclusive.
//   Opening puts the port in binary mode without XON/XOFF, error replacement, null stripping,
//   DSR sensitivity or abort-on-error: the raw line every other system's device gives.
// - Baud, data bits, parity, stop bits and the DTR and RTS control modes are the DCB's own
//   fields, with the same numbers. A port that refuses the modes (wine over a pseudo-terminal
//   refuses RTS toggle, and has no modem lines at all) still gets the frame: the modes it had
//   stay, the device remembers the ones asked for, and RTS toggle is then done by write()
//   itself (RTS up before the bytes, down once FlushFileBuffers says they have left).
// - The read timeouts are kept here and applied by read(), not by COMMTIMEOUTS. The port's
//   COMMTIMEOUTS stay all zero, so a ReadFile ends only when every byte it asked for has come;
//   read() asks for what ClearCommError reports as queued, or for one byte while nothing is,
//   and ends each wait on its own deadline or the wake-up by cancelling the ReadFile. The
//   reasons: the packet end has to end a read at its byte, which COMMTIMEOUTS cannot say,
//   and wine's interval timeout does not follow the gap after each byte (it splits packets at
//   gaps well below the interval).
// - While a packet end byte is set (the port awaits a reply line), read() waits for the end
//   byte as the driver's event character (DCB EvtChar, EV_RXFLAG) while nothing is queued, so
//   the reader wakes once per line instead of at every byte. Bytes without the end byte are
//   looked at by the time rules and at the latest after kLineWaitCharacters characters' time,
//   so a damaged line ends by its gap (after such a look) or the total time. Wine does not
//   deliver EV_RXFLAG (its serial code says so), so there, and on a port that refuses the
//   event character, read() keeps the byte-wise wait.
// - Modem-line calls return the system's error (ERROR_NOT_SUPPORTED on wine's
//   pseudo-terminal ports), as the POSIX device does on a pseudo-terminal.
class Win32SerialDevice : public SerialDevice {
public:
    Win32SerialDevice() = default;
    ~Win32SerialDevice() override;
    Win32SerialDevice(const Win32SerialDevice &) = delete;
    Win32SerialDevice &operator=(const Win32SerialDevice &) = delete;

    int open(const std::string &path) override;
    void close() override;
    bool isOpen() const override;

    int getSettings(LineSettings &settings) override;
    int setSettings(const LineSettings &settings) override;
    int getTimeouts(ReadTimeouts &timeouts) override;
    int setTimeouts(const ReadTimeouts &timeouts) override;
    int setQueueSizes(std::uint32_t receive, std::uint32_t transmit) override;

    ReadResult read(char *buffer, std::size_t size, const WakeEvent &wake) override;
    void setPacketEnd(int byte) override;
    int write(const char *data, std::size_t size) override;
    int purge() override;

    int modemStatus(ModemStatus &status) override;
    int setDtr(bool on) override;
    int setRts(bool on) override;

    // The characters' time after which read() looks at bytes that came without the end byte.
    static constexpr unsigned kLineWaitCharacters = 512;

    // The name CreateFileW is given for a path: a bare COMn gets the device prefix.
    static std::string DeviceName(const std::string &path);

private:
    using Clock = std::chrono::steady_clock;

    // One ReadFile of want bytes, waiting until `until` (none: without limit) or the wake-up.
    struct Piece {
        std::uint32_t count = 0;
        std::uint32_t error = 0;
        bool woken = false;
    };
    Piece readPiece(char *into, std::uint32_t want, void *wake,
                    std::optional<Clock::time_point> until);
    ReadResult waitOnly(std::size_t size, void *wake);
    // Reader thread: the end byte as the event character; false where that cannot be had.
    bool useEventCharacter(int end);
    // Waits for the event character until `until` or the wake-up.
    Piece waitEventCharacter(void *wake, Clock::time_point until);
    std::uint32_t queuedBytes();
    int escape(unsigned function);

    void *handle_ = nullptr; // HANDLE; null while closed
    void *readEvent_ = nullptr;
    void *writeEvent_ = nullptr;
    // Set on the owner's thread, used by read() and write().
    std::atomic<std::uint32_t> interval_{0};
    std::atomic<std::uint32_t> multiplier_{0};
    std::atomic<std::uint32_t> constant_{0};
    std::atomic<int> packetEnd_{-1};
    std::atomic<TDtrControl> dtrControl_{TDtrControl::dtrEnable};
    std::atomic<TRtsControl> rtsControl_{TRtsControl::rtsEnable};
    std::atomic<bool> toggleByWrite_{false};
    std::atomic<std::uint32_t> baud_{0};
    // The DCB is changed by setSettings() and by the reader (its event character).
    std::mutex dcbMutex_;
    bool eventCharacters_ = false; // whether the system delivers EV_RXFLAG; set by open()
    int eventCharacter_ = -1;      // reader thread: the event character set (-1: none)
};

} // namespace quarn
