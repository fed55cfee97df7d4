#pragma once

#include <functional>
#include <mutex>

namespace quarn {

// A manual-reset event the port component signals to wake its reader thread: once signalled it
// stays signalled for good. The component creates one per opening. One implementation per
// system: on POSIX a descriptor that turns readable (an eventfd on Linux, a pipe elsewhere),
// on Windows a manual-reset event object.
class WakeEvent {
public:
#ifdef _WIN32
    using Native = void *; // HANDLE of a manual-reset event
#else
    using Native = int; // descriptor that turns readable once signalled
#endif

    WakeEvent();
    ~WakeEvent();
    WakeEvent(const WakeEvent &) = delete;
    WakeEvent &operator=(const WakeEvent &) = delete;

    // False when the system had no event to give.
    bool valid() const;
    // Every system's signal() calls NotifyObserver() once the event is signalled.
    void signal();
    // Without blocking.
    bool signalled() const;
    Native native() const {
        return native_;
    }

    // For waiters that cannot wait on the native event (test doubles that wait on a condition
    // variable): the observer is called on the signalling thread after every signal(). Set it
    // before looking at signalled(), so that no signal goes unseen. Not part of the event's
    // state, hence callable through a const reference.
    void SetObserver(std::function<void()> observer) const {
        std::lock_guard lock(observerMutex_);
        observer_ = std::move(observer);
    }

private:
    void NotifyObserver() const {
        std::lock_guard lock(observerMutex_);
        if (observer_) {
            observer_();
        }
    }

    Native native_;
#ifndef _WIN32
    int writeFd_ = -1; // the pipe's write end where there is no eventfd
#endif
    mutable std::mutex observerMutex_;
    mutable std::function<void()> observer_;
};

} // namespace quarn
