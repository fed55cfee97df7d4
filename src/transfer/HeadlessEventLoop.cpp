/*
 * Tasks and the timer share one queue-and-deadline pass, RunPass, which the three pumping methods
 * repeat or call once. Post and Synchronize put work in the queue under the mutex and wake the
 * sleeping loop through queued_. Synchronize then sleeps on handled_ until its task has run or a
 * shutdown drops it. Pumping belongs on the loop's thread, since tasks and the tick run inside the
 * pumping call.
 */
#include "HeadlessEventLoop.h"

namespace quarn {

HeadlessEventLoop::HeadlessEventLoop(Clock::duration interval)
    : owner_(std::this_thread::get_id()), interval_(interval) {}

HeadlessEventLoop::~HeadlessEventLoop() {
    Shutdown();
    std::unique_lock lock(mutex_);
    handled_.wait(lock, [this] { return waiters_ == 0; });
}

void HeadlessEventLoop::Start() {
    std::lock_guard lock(mutex_);
    timerActive_ = true;
    deadline_ = Clock::now() + interval_;
    // Wakes a loop that sleeps without a deadline or with an older one, so that it works out its
    // sleep again.
    queued_.notify_all();
}

void HeadlessEventLoop::Stop() {
    std::lock_guard lock(mutex_);
    timerActive_ = false;
}

bool HeadlessEventLoop::TimerActive() const {
    std::lock_guard lock(mutex_);
    return timerActive_;
}

// Expects the lock held and gives it back held, even when a task or the tick throws. It is
// released around each callback, so a callback may post, restart the timer or pump again; such a
// nested pass can empty the queue, hence the second loop condition.
bool HeadlessEventLoop::RunPass(std::unique_lock<std::mutex> &lock) {
    bool ran = false;
    // Only what was queued before the pass began: a task that posts again waits for the next.
    for (std::size_t count = tasks_.size(); count > 0 && !tasks_.empty(); --count) {
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        ran = true;
        lock.unlock();
        try {
            task();
        } catch (...) {
            lock.lock();
            throw;
        }
        lock.lock();
    }
    if (timerActive_ && Clock::now() >= deadline_) {
        // Disarmed before the tick, so a Start inside OnTick stays in force.
        timerActive_ = false;
        ran = true;
        lock.unlock();
        try {
            if (OnTick)
                OnTick();
        } catch (...) {
            lock.lock();
            throw;
        }
        lock.lock();
    }
    return ran;
}

void HeadlessEventLoop::WaitForNextEvent() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (RunPass(lock))
            return;
        if (timerActive_)
            queued_.wait_until(lock, deadline_);
        else
            queued_.wait(lock);
    }
}

bool HeadlessEventLoop::ProcessPendingEvents() {
    std::unique_lock lock(mutex_);
    return RunPass(lock);
}

bool HeadlessEventLoop::WaitForNextEventUntil(Clock::time_point limit) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (RunPass(lock))
            return true;
        const Clock::time_point wake = timerActive_ && deadline_ < limit ? deadline_ : limit;
        // Tested after the pass, so a limit already past still runs what is waiting.
        if (Clock::now() >= limit)
            return false;
        queued_.wait_until(lock, wake);
    }
}

bool HeadlessEventLoop::WaitUntilQueued(Clock::time_point limit) const {
    std::unique_lock lock(mutex_);
    // A shutdown also ends the wait, but leaves the queue empty and so gives false.
    return queued_.wait_until(lock, limit, [this] { return !tasks_.empty() || shutdown_; }) &&
           !tasks_.empty();
}

void HeadlessEventLoop::Post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (shutdown_)
        return;
    tasks_.push_back(std::move(task));
    queued_.notify_all();
}

void HeadlessEventLoop::Synchronize(const std::function<void()> &task) {
    // Waiting here on the loop's own thread would block the only thread that can run the task.
    if (OnLoopThread()) {
        task();
        return;
    }
    auto state = std::make_shared<HandOff>();
    std::unique_lock lock(mutex_);
    if (shutdown_)
        return;
    tasks_.push_back([this, state, &task] {
        {
            std::lock_guard started(mutex_);
            state->started = true;
        }
        // The caller's frame stays alive until done is set, whatever the task does.
        struct Release {
            HeadlessEventLoop &loop;
            HandOff &state;
            // Runs during unwinding too: a throwing task still frees its caller, and the exception
            // leaves through the pumping call instead.
            ~Release() {
                std::lock_guard done(loop.mutex_);
                state.done = true;
                loop.handled_.notify_all();
            }
        } release{*this, *state};
        task();
    });
    queued_.notify_all();
    ++waiters_;
    handled_.wait(lock, [&] { return state->done || (shutdown_ && !state->started); });
    --waiters_;
    // The destructor waits on the same condition for waiters_ to reach zero.
    handled_.notify_all();
}

void HeadlessEventLoop::Shutdown() {
    std::lock_guard lock(mutex_);
    shutdown_ = true;
    tasks_.clear();
    handled_.notify_all();
}

} // namespace quarn
