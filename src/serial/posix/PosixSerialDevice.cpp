#include "PosixSerialDevice.h"

#include "ReadRules.h"
#include "TermiosFrame.h"

#include <algorithm>
#include <iterator>
#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

namespace quarn {

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from now until a time point, rounded up so that select() never wakes too early.
int MillisecondsUntil(Clock::time_point until, Clock::time_point now) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

// What select() found: the device ready, the wake-up signalled, or a failure (errno). Nothing
// set means the time ran out or a signal came in; the caller looks at its clocks again.
struct Readiness {
    bool device = false;
    bool wake = false;
    int error = 0;
};

// Waits up to timeoutMs (-1: without limit) until fd is readable (or writable, for output)
// or wakeFd (-1: none) is readable. select() rather than poll(), which does not work on
// terminal devices on macOS. Both descriptors are below FD_SETSIZE (checked by the caller).
Readiness WaitReady(int fd, bool output, int wakeFd, int timeoutMs) {
    fd_set reads;
    fd_set writes;
    FD_ZERO(&reads);
    FD_ZERO(&writes);
    fd_set *const deviceSet = output ? &writes : &reads;
    FD_SET(fd, deviceSet);
    if (wakeFd >= 0) {
        FD_SET(wakeFd, &reads);
    }
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    const int ready = ::select(std::max(fd, wakeFd) + 1, &reads, &writes, nullptr,
                               timeoutMs < 0 ? nullptr : &limit);
    Readiness result;
    if (ready < 0) {
        if (errno != EINTR) {
            result.error = errno;
        }
        return result;
    }
    result.device = FD_ISSET(fd, deviceSet) != 0;
    result.wake = wakeFd >= 0 && FD_ISSET(wakeFd, &reads) != 0;
    return result;
}

// select() cannot watch a descriptor at or above FD_SETSIZE: writing its bit would overrun the
// set. Such a descriptor is refused with EMFILE ("too many open files"), which is what it means.
bool Selectable(int fd) {
    return fd < FD_SETSIZE;
}

} // namespace

PosixSerialDevice::~PosixSerialDevice() {
    close();
}

int PosixSerialDevice::open(const std::string &path) {
    close();
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    if (!Selectable(fd)) {
        ::close(fd);
        return EMFILE;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    // Refused by things that are not terminals; the settings calls report those.
    ::ioctl(fd, TIOCEXCL);

    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        ::tcsetattr(fd, TCSANOW, &tio);
        characterMicros_ = CharacterMicroseconds(tio);
        rtsControl_ =
            (tio.c_cflag & CRTSCTS) != 0 ? TRtsControl::rtsHandshake : TRtsControl::rtsEnable;
    }
    dtrControl_ = TDtrControl::dtrEnable;
    interval_ = 0;
    multiplier_ = 0;
    constant_ = 0;
    packetEnd_ = -1;
    lineMode_ = false;
    fd_ = fd;
    return 0;
}

void PosixSerialDevice::close() {
    if (fd_ < 0) {
        return;
    }
    // The exclusive flag belongs to the terminal, not to this descriptor: clear it so that the
    // next opening, ours or anybody's, is not refused.
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
    lineMode_ = false;
}

int PosixSerialDevice::getSettings(LineSettings &settings) {
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) {
        return errno;
    }
    settings = FrameFromTermios(tio);
    settings.dtrControl = dtrControl_;
    settings.rtsControl = rtsControl_;
    return 0;
}

int PosixSerialDevice::setSettings(const LineSettings &settings) {
    // The reader may switch the input side meanwhile; the frame goes in beside it.
    std::lock_guard lock(termiosMutex_);
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) {
        return errno;
    }
    if (const int error = FrameToTermios(settings, tio); error != 0) {
        return error;
    }
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0) {
        return errno;
    }
    characterMicros_ = CharacterMicroseconds(tio);
    dtrControl_ = settings.dtrControl;
    rtsControl_ = settings.rtsControl;
    changeLine(TIOCM_DTR, settings.dtrControl != TDtrControl::dtrDisable);
    if (settings.rtsControl != TRtsControl::rtsHandshake) {
        changeLine(TIOCM_RTS, settings.rtsControl == TRtsControl::rtsEnable);
    }
    return 0;
}

int PosixSerialDevice::getTimeouts(ReadTimeouts &timeouts) {
    if (fd_ < 0) {
        return EBADF;
    }
    timeouts.intervalMs = interval_;
    timeouts.totalMultiplierMs = multiplier_;
    timeouts.totalConstantMs = constant_;
    return 0;
}

int PosixSerialDevice::setTimeouts(const ReadTimeouts &timeouts) {
    if (fd_ < 0) {
        return EBADF;
    }
    interval_ = timeouts.intervalMs;
    multiplier_ = timeouts.totalMultiplierMs;
    constant_ = timeouts.totalConstantMs;
    return 0;
}

int PosixSerialDevice::setQueueSizes(std::uint32_t, std::uint32_t) {
    return fd_ < 0 ? EBADF : 0;
}

ReadResult PosixSerialDevice::waitOnly(std::size_t size, int wakeFd) {
    // Nothing to read: wait for the total time or the wake-up, so that a reader asking for
    // zero bytes does not spin.
    const std::uint64_t total = std::uint64_t{multiplier_} * size + constant_;
    const bool timed = multiplier_ != 0 || constant_ != 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(total);
    for (;;) {
        int timeout = -1;
        if (timed) {
            const auto now = Clock::now();
            if (now >= deadline) {
                return {};
            }
            timeout = MillisecondsUntil(deadline, now);
        }
        if (wakeFd < 0 && timeout < 0) {
            return {}; // nothing could ever end the wait
        }
        fd_set wake;
        FD_ZERO(&wake);
        if (wakeFd >= 0) {
            FD_SET(wakeFd, &wake);
        }
        timeval limit{timeout / 1000, (timeout % 1000) * 1000};
        const int ready = ::select(wakeFd + 1, wakeFd >= 0 ? &wake : nullptr, nullptr, nullptr,
                                   timeout < 0 ? nullptr : &limit);
        if (ready < 0 && errno != EINTR) {
            return {0, errno};
        }
        if (ready > 0) {
            return {};
        }
    }
}

std::size_t PosixSerialDevice::waitingBytes() const {
    int count = 0;
    return ::ioctl(fd_, FIONREAD, &count) == 0 && count > 0 ? static_cast<std::size_t>(count) : 0;
}

bool PosixSerialDevice::applyLineMode(int end) {
    std::lock_guard lock(termiosMutex_);
    if (lineMode_ && lineEnd_ == end) {
        return true;
    }
    if (lineMode_) {
        restoreRawInput();
    }
    if (end < 0 || characterMicros_ == 0 || waitingBytes() > 0) {
        return false;
    }
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) {
        return false;
    }
    termios line = tio;
    if (!ToLineMode(line, end) || ::tcsetattr(fd_, TCSANOW, &line) != 0) {
        return false;
    }
    rawInput_ = tio;
    lineMode_ = true;
    lineEnd_ = end;
    // Bytes that came while the mode changed are handed over as a line of their own, whose
    // last byte the driver drops when it is a zero: read them on the raw line instead.
    if (waitingBytes() > 0) {
        restoreRawInput();
        return false;
    }
    return true;
}

void PosixSerialDevice::leaveLineMode() {
    std::lock_guard lock(termiosMutex_);
    if (lineMode_) {
        restoreRawInput();
    }
}

void PosixSerialDevice::restoreRawInput() {
    // The held bytes, a part line included, can be read at once on the raw line.
    termios tio{};
    if (::tcgetattr(fd_, &tio) == 0) {
        tio.c_iflag = rawInput_.c_iflag;
        tio.c_lflag = rawInput_.c_lflag;
        std::copy(std::begin(rawInput_.c_cc), std::end(rawInput_.c_cc), std::begin(tio.c_cc));
        ::tcsetattr(fd_, TCSANOW, &tio);
    }
    lineMode_ = false;
}

std::size_t PosixSerialDevice::takeWaiting(char *into, std::size_t room, int &error) {
    // On the raw line (VMIN and VTIME 0) a read of nothing returns 0, which is no hang-up.
    if (waitingBytes() == 0) {
        return 0;
    }
    for (;;) {
        const ssize_t count = ::read(fd_, into, room);
        if (count > 0) {
            return static_cast<std::size_t>(count);
        }
        if (count == 0) {
            error = EIO; // the other side hung up
        } else if (errno == EINTR) {
            continue;
        } else if (errno != EAGAIN) {
            error = errno;
        }
        return 0;
    }
}

ReadResult PosixSerialDevice::read(char *buffer, std::size_t size, const WakeEvent &wake) {
    const int wakeFd = wake.native();
    if (fd_ < 0) {
        return {0, EBADF};
    }
    if (!Selectable(wakeFd)) {
        return {0, EMFILE};
    }
    if (size == 0) {
        return waitOnly(size, wakeFd);
    }
    ReadRules rules(interval_, multiplier_, constant_, size);
    bool lineMode = applyLineMode(packetEnd_);
    // In line mode, when the bytes the driver holds without a line end are looked at.
    const auto lineBound = [this] {
        return std::chrono::microseconds(std::uint64_t{characterMicros_} * kLineModeCharacters);
    };
    Clock::time_point lookAt = Clock::now() + lineBound();
    std::size_t got = 0;

    while (got < size) {
        const std::optional<Clock::time_point> until = rules.Until();
        const auto now = Clock::now();
        const bool timeUp = until && now >= *until;
        if (lineMode && (timeUp || now >= lookAt)) {
            leaveLineMode();
            lineMode = false;
            int error = 0;
            const std::size_t count = takeWaiting(buffer + got, size - got, error);
            if (count > 0) {
                const char *fresh = buffer + got;
                got += count;
                if (rules.Took(fresh, count, packetEnd_)) {
                    break;
                }
                continue; // on the raw line for the rest of this read
            }
            if (error != 0) {
                return got > 0 ? ReadResult{got, 0} : ReadResult{0, error};
            }
            if (!timeUp) {
                lineMode = applyLineMode(packetEnd_);
                lookAt = now + lineBound();
                continue;
            }
        }
        if (timeUp) {
            break;
        }
        std::optional<Clock::time_point> wakeAt = until;
        if (lineMode) {
            wakeAt = wakeAt ? std::min(*wakeAt, lookAt) : lookAt;
        }
        const int timeout = wakeAt ? MillisecondsUntil(*wakeAt, now) : -1;

        const Readiness ready = WaitReady(fd_, false, wakeFd, timeout);
        if (ready.error != 0) {
            return {got, ready.error};
        }
        if (ready.wake) {
            if (lineMode) {
                // Hand over what the driver held, as the raw line would have.
                leaveLineMode();
                int error = 0;
                got += takeWaiting(buffer + got, size - got, error);
            }
            break;
        }
        if (!ready.device) {
            continue;
        }
        const ssize_t count = ::read(fd_, buffer + got, size - got);
        if (count > 0) {
            const char *fresh = buffer + got;
            got += static_cast<std::size_t>(count);
            if (rules.Took(fresh, static_cast<std::size_t>(count), packetEnd_)) {
                break;
            }
            continue;
        }
        int error = 0;
        if (count == 0) {
            error = EIO; // end of file: the other side hung up
        } else if (errno == EAGAIN || errno == EINTR) {
            continue;
        } else {
            error = errno;
        }
        // Hand over what came before the failure; the next read meets it again.
        if (got > 0) {
            break;
        }
        return {0, error};
    }
    return {got, 0};
}

int PosixSerialDevice::write(const char *data, std::size_t size) {
    if (fd_ < 0) {
        return EBADF;
    }
    const bool toggle = rtsControl_ == TRtsControl::rtsToggle && changeLine(TIOCM_RTS, true) == 0;
    int error = 0;
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t count = ::write(fd_, data + sent, size - sent);
        if (count >= 0) {
            sent += static_cast<std::size_t>(count);
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN) {
            error = errno;
            break;
        }
        if (const Readiness ready = WaitReady(fd_, true, -1, -1); ready.error != 0) {
            error = ready.error;
            break;
        }
    }
    if (toggle) {
        ::tcdrain(fd_);
        changeLine(TIOCM_RTS, false);
    }
    return error;
}

int PosixSerialDevice::purge() {
    if (fd_ < 0) {
        return EBADF;
    }
    return ::tcflush(fd_, TCIOFLUSH) == 0 ? 0 : errno;
}

int PosixSerialDevice::modemStatus(ModemStatus &status) {
    int bits = 0;
    if (::ioctl(fd_, TIOCMGET, &bits) != 0) {
        return errno;
    }
    status.cts = (bits & TIOCM_CTS) != 0;
    status.dsr = (bits & TIOCM_DSR) != 0;
    status.ring = (bits & TIOCM_RNG) != 0;
    status.rlsd = (bits & TIOCM_CAR) != 0;
    return 0;
}

int PosixSerialDevice::setDtr(bool on) {
    return changeLine(TIOCM_DTR, on);
}

int PosixSerialDevice::setRts(bool on) {
    return changeLine(TIOCM_RTS, on);
}

int PosixSerialDevice::changeLine(int line, bool on) {
    if (::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line) != 0) {
        return errno;
    }
    return 0;
}

} // namespace quarn
