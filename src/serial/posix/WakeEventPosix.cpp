#include "WakeEvent.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/eventfd.h>
#endif

namespace quarn {

#ifdef __linux__

WakeEvent::WakeEvent() : native_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeEvent::~WakeEvent() {
    if (native_ >= 0) {
        ::close(native_);
    }
}

void WakeEvent::signal() {
    if (native_ >= 0) {
        // Nobody ever reads the counter, so the descriptor stays readable from now on.
        const std::uint64_t one = 1;
        while (::write(native_, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }
    NotifyObserver();
}

#else

// Without eventfd: a pipe whose read end turns readable with the first byte written, which
// nobody reads.
WakeEvent::WakeEvent() : native_(-1) {
    int ends[2] = {-1, -1};
    if (::pipe(ends) != 0) {
        return;
    }
    for (const int fd : ends) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    native_ = ends[0];
    writeFd_ = ends[1];
}

WakeEvent::~WakeEvent() {
    if (native_ >= 0) {
        ::close(native_);
        ::close(writeFd_);
    }
}

void WakeEvent::signal() {
    if (writeFd_ >= 0) {
        // One byte is enough; a full pipe (never here) would be readable anyway.
        const char one = 1;
        while (::write(writeFd_, &one, 1) < 0 && errno == EINTR) {
        }
    }
    NotifyObserver();
}

#endif

bool WakeEvent::valid() const {
    return native_ >= 0;
}

bool WakeEvent::signalled() const {
    if (native_ < 0) {
        return false;
    }
    pollfd wake{native_, POLLIN, 0};
    int ready = 0;
    while ((ready = ::poll(&wake, 1, 0)) < 0 && errno == EINTR) {
    }
    return ready > 0 && (wake.revents & POLLIN) != 0;
}

} // namespace quarn
