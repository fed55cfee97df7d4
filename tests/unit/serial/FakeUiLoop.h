#pragma once

#include "ComThread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace quarn::test {

// A stand-in for the user-interface event loop: the reader's hand-offs queue here and the test
// thread, playing the user-interface thread, runs them. Owned by a test.
class FakeUiLoop {
public:
    // The component's hand-off: queues fn and waits until the test thread has run it.
    void RunOnUi(const std::function<void()> &fn) {
        Item item{&fn, false};
        std::unique_lock lock(mutex_);
        queue_.push_back(&item);
        changed_.notify_all();
        changed_.wait(lock, [&item] { return item.done; });
    }

    Synchronizer HandOff() {
        return [this](const std::function<void()> &fn) { RunOnUi(fn); };
    }

    // Runs one queued call, waiting up to maxWait for one to come. True when one ran.
    bool PumpOnce(std::chrono::milliseconds maxWait) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, maxWait, [this] { return !queue_.empty(); })) {
            return false;
        }
        Item *item = queue_.front();
        queue_.pop_front();
        lock.unlock();
        (*item->fn)();
        lock.lock();
        item->done = true;
        changed_.notify_all();
        return true;
    }

    // Runs queued calls until done() holds; false when the time runs out first.
    bool RunUntil(const std::function<bool()> &done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) {
                return false;
            }
            PumpOnce(std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
        }
        return true;
    }

    // Waits, running nothing, until a hand-off is queued.
    bool WaitForPending(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [this] { return !queue_.empty(); });
    }

    std::size_t Pending() {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }

    // The component's ProcessEvents: runs what is queued, waiting a bounded time for it.
    std::function<void()> EventPump() {
        return [this] { PumpOnce(std::chrono::seconds(1)); };
    }

private:
    struct Item {
        const std::function<void()> *fn;
        bool done;
    };

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item *> queue_;
};

} // namespace quarn::test
