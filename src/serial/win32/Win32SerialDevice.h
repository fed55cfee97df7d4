#pragma once

#include "SerialDevice.h"

#include <atomic>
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
};

} // namespace quarn
