#pragma once

namespace quarn {

// A manual-reset event on a file descriptor: once signalled it stays readable for poll(). The
// port component creates one per opening and signals it to wake its reader thread.
class WakeEvent {
public:
    WakeEvent();
    ~WakeEvent();
    WakeEvent(const WakeEvent &) = delete;
    WakeEvent &operator=(const WakeEvent &) = delete;

    // False when the system had no descriptor to give.
    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    void signal();

private:
    int fd_ = -1;
};

} // namespace quarn
