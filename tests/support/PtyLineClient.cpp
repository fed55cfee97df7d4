/*
 * Talks to the slave side of a pseudo-terminal through a non-blocking descriptor. Reads gather in
 * one buffer, from which ReadLine cuts CR-ended lines, so bytes beyond a line wait for the next
 * call. Hang-up is remembered once seen and ends further reading, though complete lines already
 * buffered are still returned.
 */
#include "PtyLineClient.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace quarn::test {

namespace {

// Never negative, because poll takes a negative timeout as waiting without end.
int RemainingMs(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

} // namespace

PtyLineClient::PtyLineClient(const std::string &path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    }
    termios tio{};
    if (tcgetattr(fd_, &tio) == 0) {
        // Raw mode turns off the terminal's translation of CR to newline; with it on, ReadLine
        // would never find its CR.
        cfmakeraw(&tio);
        cfsetispeed(&tio, B9600);
        cfsetospeed(&tio, B9600);
        tcsetattr(fd_, TCSANOW, &tio);
    }
}

PtyLineClient::~PtyLineClient() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void PtyLineClient::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The pty's buffer is full: wait for room, up to a second at a time, then write the rest.
        if (n < 0 && errno == EAGAIN) {
            pollfd fd{fd_, POLLOUT, 0};
            poll(&fd, 1, 1000);
            continue;
        }
        throw std::runtime_error(std::string("pty write failed: ") + std::strerror(errno));
    }
}

void PtyLineClient::SendLine(std::string_view line) {
    std::string framed(line);
    framed += '\r';
    Send(framed);
}

bool PtyLineClient::ReadSome(std::chrono::steady_clock::time_point deadline) {
    if (hungUp_) {
        return false;
    }
    pollfd fd{fd_, POLLIN, 0};
    int ready = poll(&fd, 1, RemainingMs(deadline));
    // True here means "try again", not that bytes arrived; callers loop and check the buffer
    // themselves.
    if (ready < 0 && errno == EINTR) {
        return true;
    }
    if (ready <= 0) {
        return false;
    }
    char chunk[256];
    ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) {
        buffer_.append(chunk, static_cast<std::size_t>(n));
        ++readsSinceLine_;
        return true;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return true;
    }
    hungUp_ = true; // end of file or EIO: the master is gone
    return false;
}

std::optional<std::string> PtyLineClient::ReadLine(Milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        std::size_t cr = buffer_.find('\r');
        if (cr != std::string::npos) {
            std::string line = buffer_.substr(0, cr);
            buffer_.erase(0, cr + 1);
            readsForLastLine_ = readsSinceLine_;
            // Bytes left over came with the read just counted, so they start the next line at 1.
            // If one read brings "A\rB" and another "\r", line B counts 2.
            readsSinceLine_ = buffer_.empty() ? 0 : 1;
            return line;
        }
        if (!ReadSome(deadline)) {
            return std::nullopt;
        }
    }
}

std::optional<std::string> PtyLineClient::Query(std::string_view line, Milliseconds timeout) {
    SendLine(line);
    return ReadLine(timeout);
}

bool PtyLineClient::WaitForHangUp(Milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!hungUp_) {
        // ReadSome returns false for a timeout and for a hang-up alike; hungUp_ tells them apart.
        if (!ReadSome(deadline) && !hungUp_) {
            return false;
        }
    }
    return true;
}

} // namespace quarn::test
