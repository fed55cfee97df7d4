#pragma once

#include "TransferPorts.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace quarn {

// An event loop without a window system, for tools, benchmarks and integration tests: the
// thread that creates it is its user-interface thread. Other threads post tasks to it or hand
// it a call and wait (the serial reader's hand-off). The one-shot reply timer is a deadline
// inside the loop, so a wait costs no CPU: the thread sleeps on a condition variable until a
// task arrives or the deadline passes.
class HeadlessEventLoop : public EventPump, public ReplyTimer {
public:
    using Clock = std::chrono::steady_clock;

    explicit HeadlessEventLoop(Clock::duration interval = std::chrono::milliseconds(2000));
    // Releases every thread still waiting in Synchronize (see Shutdown) and waits until they
    // have left it.
    ~HeadlessEventLoop() override;
    HeadlessEventLoop(const HeadlessEventLoop &) = delete;
    HeadlessEventLoop &operator=(const HeadlessEventLoop &) = delete;

    // The timer's tick, run on the loop's thread when an armed interval has run out.
    std::function<void()> OnTick;

    void SetInterval(Clock::duration interval) { interval_ = interval; }
    Clock::duration Interval() const { return interval_; }
    void Start() override;
    void Stop() override;
    bool TimerActive() const;

    // Runs the tasks queued when it is called and then the tick if it is due; when there is
    // nothing to do, sleeps until a task arrives or the timer runs out. A task that throws
    // leaves the tasks after it queued.
    void WaitForNextEvent() override;
    // The same without sleeping; true when anything ran.
    bool ProcessPendingEvents();
    // Like WaitForNextEvent, but sleeps at most until the given time; true when anything ran.
    bool WaitForNextEventUntil(Clock::time_point limit);

    // Waits until a task is queued, without running it; false when the limit passes first.
    // For tests and tools that act while another thread's hand-off is pending.
    bool WaitUntilQueued(Clock::time_point limit) const;

    // Queues a task for the loop's thread; callable from any thread.
    void Post(std::function<void()> task);
    // Runs the task on the loop's thread and returns once it has run; on the loop's own thread
    // it runs at once. Suitable as the serial component's hand-off.
    void Synchronize(const std::function<void()> &task);
    // Drops the queued tasks and makes Synchronize calls that have not started return without
    // running, now and later; a call already running is waited for. Used when the loop's
    // thread will not pump again.
    void Shutdown();

    bool OnLoopThread() const { return std::this_thread::get_id() == owner_; }

private:
    struct HandOff {
        bool started = false;
        bool done = false;
    };

    bool RunPass(std::unique_lock<std::mutex> &lock);

    const std::thread::id owner_;
    Clock::duration interval_;
    mutable std::mutex mutex_;
    mutable std::condition_variable queued_; // the loop's thread waits here for work
    std::condition_variable handled_;        // Synchronize callers wait here for their call
    std::deque<std::function<void()>> tasks_;
    bool timerActive_ = false;
    Clock::time_point deadline_;
    bool shutdown_ = false;
    int waiters_ = 0; // threads inside Synchronize
};

} // namespace quarn
