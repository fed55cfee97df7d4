#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quarn::test {

// A minimal client for a pseudo-terminal's slave: opens it raw at 9600 baud, sends bytes and
// reads CR-ended lines with a deadline. Tests use it to talk to the virtual radio without the
// program's serial component. Owned by the test.
class PtyLineClient {
public:
    using Milliseconds = std::chrono::milliseconds;

    // Throws std::runtime_error when the device cannot be opened.
    explicit PtyLineClient(const std::string &path);
    ~PtyLineClient();
    PtyLineClient(const PtyLineClient &) = delete;
    PtyLineClient &operator=(const PtyLineClient &) = delete;

    int Fd() const { return fd_; }

    // Writes the bytes as they are; throws std::runtime_error when the write fails.
    void Send(std::string_view bytes);
    // Writes the line and a CR.
    void SendLine(std::string_view line);
    // The next line without its CR; nullopt when none is complete by the timeout or the other
    // side hung up (see HungUp). Bytes after the CR stay for the next call.
    std::optional<std::string> ReadLine(Milliseconds timeout);
    // SendLine, then ReadLine.
    std::optional<std::string> Query(std::string_view line,
                                     Milliseconds timeout = Milliseconds(2000));

    // True once the other side closed the pty (hang-up seen by a read).
    bool HungUp() const { return hungUp_; }
    // Waits until the other side hangs up, reading and keeping whatever arrives before.
    bool WaitForHangUp(Milliseconds timeout);
    // How many reads delivered bytes of the line that ReadLine returned last.
    std::size_t ReadsForLastLine() const { return readsForLastLine_; }

private:
    // One poll-and-read step; false on timeout or hang-up.
    bool ReadSome(std::chrono::steady_clock::time_point deadline);

    int fd_ = -1;
    std::string buffer_;
    bool hungUp_ = false;
    std::size_t readsSinceLine_ = 0;
    std::size_t readsForLastLine_ = 0;
};

} // namespace quarn::test
