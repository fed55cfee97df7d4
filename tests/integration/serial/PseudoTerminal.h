#pragma once

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace quarn::test {

// A pseudo-terminal whose slave side the component under test opens as its port; the test
// plays the other end of the line on the raw master side. Owned by a test.
class PseudoTerminal {
public:
    PseudoTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            throw std::runtime_error("no pseudo-terminal");
        }
        char name[128];
        if (::ptsname_r(master_, name, sizeof name) != 0) {
            throw std::runtime_error("no pseudo-terminal name");
        }
        slavePath_ = name;
        // Raw on this side too, so that CR and every other byte pass unchanged.
        termios tio{};
        ::tcgetattr(master_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(master_, TCSANOW, &tio);
    }
    ~PseudoTerminal() { CloseMaster(); }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    const std::string &SlavePath() const { return slavePath_; }
    int MasterFd() const { return master_; }

    void Write(const std::string &bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t count = ::write(master_, bytes.data() + sent, bytes.size() - sent);
            if (count < 0 && errno != EINTR) {
                throw std::runtime_error("pseudo-terminal write failed");
            }
            sent += count > 0 ? static_cast<std::size_t>(count) : 0;
        }
    }

    // Reads until size bytes have come or the time is up; returns what came.
    std::string Read(std::size_t size,
                     std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::string got;
        while (got.size() < size) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                break;
            }
            pollfd in{master_, POLLIN, 0};
            if (::poll(&in, 1, static_cast<int>(std::min<long long>(left.count(), INT_MAX))) <= 0) {
                continue;
            }
            char buffer[256];
            const ssize_t count =
                ::read(master_, buffer, std::min(sizeof buffer, size - got.size()));
            if (count <= 0) {
                break;
            }
            got.append(buffer, static_cast<std::size_t>(count));
        }
        return got;
    }

    // Hangs up the line as seen from the slave side.
    void CloseMaster() {
        if (master_ >= 0) {
            ::close(master_);
            master_ = -1;
        }
    }

private:
    int master_ = -1;
    std::string slavePath_;
};

} // namespace quarn::test
