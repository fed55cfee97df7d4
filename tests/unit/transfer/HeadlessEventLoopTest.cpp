/*
 * Tests an event loop that runs without a window: one thread waits on it while other threads post
 * tasks or hand over calls, and a timer adds its tick. One pass runs the tasks that were queued
 * when it began and then a tick that is due. Synchronize blocks the calling thread until the loop
 * has run its call, so the loop's thread has to make a pass before it joins that caller. Shutdown
 * releases such callers without running their calls.
 */
#include "HeadlessEventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace quarn {
namespace {

using namespace std::chrono_literals;

// Long enough never to run out in a test that does not want it to.
constexpr auto kNever = std::chrono::hours(1);

TEST(HeadlessEventLoopTest, PostedTaskFromAnotherThreadEndsTheWait) {
    HeadlessEventLoop loop(kNever);
    std::thread::id ranOn;
    std::thread poster([&] { loop.Post([&] { ranOn = std::this_thread::get_id(); }); });
    // Waits before the join; the task must run here, on the waiting thread, and not on the one
    // that posted it.
    loop.WaitForNextEvent();
    poster.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(HeadlessEventLoopTest, ArmedTimerTicksOnceAfterItsInterval) {
    HeadlessEventLoop loop(5ms);
    int ticks = 0;
    loop.OnTick = [&] { ++ticks; };
    // Taken before Start, so the measured time cannot come out shorter than the interval.
    const auto armed = HeadlessEventLoop::Clock::now();
    loop.Start();
    loop.WaitForNextEvent();
    EXPECT_EQ(ticks, 1);
    EXPECT_GE(HeadlessEventLoop::Clock::now() - armed, 5ms);
    // The timer is off after one tick until Start is called again.
    EXPECT_FALSE(loop.TimerActive());
    EXPECT_FALSE(loop.ProcessPendingEvents());
}

TEST(HeadlessEventLoopTest, StoppedOrRestartedTimerDoesNotTickEarly) {
    HeadlessEventLoop loop(kNever);
    int ticks = 0;
    loop.OnTick = [&] { ++ticks; };
    loop.Start();
    loop.Stop();
    // False means that the deadline passed without a task or a tick.
    EXPECT_FALSE(loop.WaitForNextEventUntil(HeadlessEventLoop::Clock::now() + 5ms));
    loop.Start();
    EXPECT_FALSE(loop.WaitForNextEventUntil(HeadlessEventLoop::Clock::now() + 5ms));
    EXPECT_EQ(ticks, 0);
}

TEST(HeadlessEventLoopTest, OnePassRunsQueuedTasksAndADueTick) {
    // With an interval of zero the tick is due as soon as the timer is started, so it falls into
    // the first pass.
    HeadlessEventLoop loop(0ms);
    std::vector<int> order;
    loop.OnTick = [&] { order.push_back(0); };
    loop.Post([&] { order.push_back(1); });
    loop.Post([&] {
        order.push_back(2);
        loop.Post([&] { order.push_back(3); }); // waits for the next pass
    });
    loop.Start();
    loop.WaitForNextEvent();
    // Queued tasks come before the tick, hence 1, 2, 0. Task 3 was posted during the pass and
    // waits for the next one; otherwise a task that posts itself again could keep a pass from ever
    // ending.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));
    loop.WaitForNextEvent();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 3}));
}

TEST(HeadlessEventLoopTest, ThrowingTaskLeavesTheRestQueued) {
    HeadlessEventLoop loop(kNever);
    bool second = false;
    loop.Post([] { throw std::runtime_error("handler failed"); });
    loop.Post([&] { second = true; });
    // The exception reaches the caller of the wait. The task that threw is gone from the queue and
    // the one behind it stays for the next pass.
    EXPECT_THROW(loop.WaitForNextEvent(), std::runtime_error);
    EXPECT_FALSE(second);
    loop.WaitForNextEvent();
    EXPECT_TRUE(second);
}

TEST(HeadlessEventLoopTest, SynchronizeReturnsOnceTheLoopRanTheCall) {
    HeadlessEventLoop loop(kNever);
    std::atomic<bool> returned{false};
    std::thread::id ranOn;
    std::thread reader([&] {
        loop.Synchronize([&] { ranOn = std::this_thread::get_id(); });
        returned = true;
    });
    // Without this pass the reader would stay blocked in Synchronize and the join would never
    // return.
    loop.WaitForNextEvent();
    reader.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(HeadlessEventLoopTest, WaitUntilQueuedSeesAHandOffWithoutRunningIt) {
    HeadlessEventLoop loop(kNever);
    // Nothing is queued yet, so the wait ends at its deadline with false.
    EXPECT_FALSE(loop.WaitUntilQueued(HeadlessEventLoop::Clock::now() + 1ms));
    std::atomic<bool> ran{false};
    std::thread reader([&] { loop.Synchronize([&] { ran = true; }); });
    // The five seconds are only an upper limit for a slow machine; the wait ends once the call is
    // queued.
    ASSERT_TRUE(loop.WaitUntilQueued(HeadlessEventLoop::Clock::now() + 5s));
    EXPECT_FALSE(ran);
    loop.WaitForNextEvent();
    reader.join();
    EXPECT_TRUE(ran);
}

TEST(HeadlessEventLoopTest, SynchronizeOnTheLoopThreadRunsAtOnce) {
    HeadlessEventLoop loop(kNever);
    bool ran = false;
    // On the loop's own thread the call cannot wait for a pass, because the thread that would make
    // the pass is the one waiting. It runs directly instead.
    loop.Synchronize([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(HeadlessEventLoopTest, ShutdownReleasesHandOffsUnrun) {
    HeadlessEventLoop loop(kNever);
    std::atomic<bool> ran{false};
    // Whether the hand-off comes before or after the shutdown, it returns without running.
    std::thread reader([&] { loop.Synchronize([&] { ran = true; }); });
    loop.Shutdown();
    reader.join();
    EXPECT_FALSE(ran);
    // After the shutdown a posted task is dropped, so the pass below finds nothing to do.
    loop.Post([&] { ran = true; });
    EXPECT_FALSE(loop.ProcessPendingEvents());
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace quarn
