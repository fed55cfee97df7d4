/*
 * Connects, listens, accepts and transfers bytes over stream sockets named by a file path, on
 * POSIX systems only. Connecting, listening and accepting each hand back a non-blocking descriptor
 * that the caller owns and gives up through CloseDescriptor. Writing waits with poll when the peer
 * is slow, while reading and accepting return at once. Failures come back as -1 or false with the
 * reason in errno, which clean-up steps save and restore.
 */
#include "LocalSocket.h"

#ifndef _WIN32

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quarn::platform {

namespace {

// A non-blocking descriptor that is closed on exec (macOS has no SOCK_NONBLOCK).
int NewSocket() {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (descriptor < 0)
        return -1;
    if (::fcntl(descriptor, F_SETFD, FD_CLOEXEC) != 0 ||
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return -1;
    }
#ifdef SO_NOSIGPIPE
    // A peer that went away ends a write with an error, not the process (macOS).
    const int on = 1;
    ::setsockopt(descriptor, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
    return descriptor;
}

// The path must leave room for a closing zero byte: where sun_path has 108 bytes, as on Linux, 107
// is the longest accepted. An empty path is refused with the same ENAMETOOLONG.
bool AddressOf(const std::string &path, sockaddr_un &address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// Waits until the descriptor can take the events or timeoutMs has passed.
bool WaitFor(int descriptor, short events, int timeoutMs) {
    // A negative timeout counts as 0, since poll would otherwise wait without limit. An error or
    // hang-up also makes poll return, so true does not promise that the next call succeeds.
    pollfd entry{descriptor, events, 0};
    int ready = 0;
    do
        ready = ::poll(&entry, 1, timeoutMs < 0 ? 0 : timeoutMs);
    while (ready < 0 && errno == EINTR);
    if (ready == 0)
        errno = ETIMEDOUT;
    return ready > 0;
}

} // namespace

int ConnectLocalSocket(const std::string &path, int timeoutMs) {
    sockaddr_un address;
    if (!AddressOf(path, address))
        return -1;
    const int descriptor = NewSocket();
    if (descriptor < 0)
        return -1;
    int connected =
        ::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    if (connected != 0 && (errno == EAGAIN || errno == EINPROGRESS || errno == EINTR) &&
        WaitFor(descriptor, POLLOUT, timeoutMs)) {
        // For a connect in progress, POLLOUT tells only that the attempt ended; SO_ERROR tells
        // how.
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
            connected = 0;
        else if (error != 0)
            errno = error;
    }
    if (connected != 0) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return -1;
    }
    return descriptor;
}

int ListenLocalSocket(const std::string &path) {
    // The length limit applies to this longer name: process id 4321 adds 8 bytes, so with a
    // 108-byte sun_path the path itself may have at most 99.
    const std::string fresh = path + ".new" + std::to_string(::getpid());
    sockaddr_un address;
    if (!AddressOf(fresh, address))
        return -1;
    const int descriptor = NewSocket();
    if (descriptor < 0)
        return -1;
    ::unlink(fresh.c_str());
    // The rename comes last, so clients find the name only once the socket has its 0600 mode and
    // is listening. It also replaces a socket left at path, where bind would fail with EADDRINUSE.
    const bool listening =
        ::bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 &&
        ::chmod(fresh.c_str(), S_IRUSR | S_IWUSR) == 0 && ::listen(descriptor, 16) == 0 &&
        ::rename(fresh.c_str(), path.c_str()) == 0;
    if (!listening) {
        const int error = errno;
        ::unlink(fresh.c_str());
        ::close(descriptor);
        errno = error;
        return -1;
    }
    return descriptor;
}

int AcceptLocalConnection(int listener) {
    int descriptor = -1;
    do
        descriptor = ::accept(listener, nullptr, nullptr);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return -1;
    // Linux does not pass the listener's O_NONBLOCK on to accepted sockets, so both flags are set
    // here.
    if (::fcntl(descriptor, F_SETFD, FD_CLOEXEC) != 0 ||
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return -1;
    }
    return descriptor;
}

// The timeout covers each wait, not the whole write. After false, part of the data may already
// have gone out.
bool WriteAllTo(int descriptor, const char *data, std::size_t size, int timeoutMs) {
    while (size > 0) {
        const ssize_t written = ::send(descriptor, data, size,
#ifdef MSG_NOSIGNAL
                                       MSG_NOSIGNAL
#else
                                       0
#endif
        );
        if (written > 0) {
            // A send may take only part: 300 of 1000 bytes leaves 700 for the next round.
            data += written;
            size -= static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            if (!WaitFor(descriptor, POLLOUT, timeoutMs))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Gives 0 once the peer has closed, and -1 with EAGAIN when a non-blocking descriptor has nothing
// to read yet.
long ReadSomeFrom(int descriptor, char *buffer, std::size_t size) {
    ssize_t got = 0;
    do
        got = ::read(descriptor, buffer, size);
    while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

void CloseDescriptor(int descriptor) {
    if (descriptor >= 0)
        ::close(descriptor);
}

// Removes only the name; open descriptors keep working until closed.
bool RemoveLocalSocket(const std::string &path) {
    return ::unlink(path.c_str()) == 0;
}

} // namespace quarn::platform

#endif
