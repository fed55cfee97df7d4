#include "QtTransferPorts.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quarn {
namespace {

using namespace std::chrono_literals;

// Runs the pump until the condition holds, as the command exchange's reply wait does. Should a
// wait not end by itself, a watchdog wakes the loop after a long while, so that the test fails
// instead of hanging; true when the loop ended without the watchdog.
bool PumpUntil(QtEventPump &pump, const std::function<bool()> &condition) {
    QObject context;
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    std::atomic<bool> rescued{false};
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        while (!changed.wait_for(lock, 10s, [&] { return finished; })) {
            rescued = true;
            QMetaObject::invokeMethod(&context, [] {}, Qt::QueuedConnection);
        }
    });
    while (!condition())
        pump.WaitForNextEvent();
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    changed.notify_all();
    watchdog.join();
    return !rescued;
}

// Calls fn once the GUI thread is asleep in its event loop.
class OnFirstSleep {
public:
    explicit OnFirstSleep(std::function<void()> fn) : fn_(std::move(fn)) {
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, &context_, [this] {
                             if (!started_.exchange(true))
                                 thread_ = std::thread(fn_);
                         });
    }
    ~OnFirstSleep() {
        if (thread_.joinable())
            thread_.join();
    }

private:
    QObject context_;
    std::function<void()> fn_;
    std::atomic<bool> started_{false};
    std::thread thread_;
};

TEST(QtEventPumpTest, AHandOffFromAnotherThreadEndsTheWait) {
    // The serial reader hands each packet over this way and waits until it has been handled.
    QObject receiver;
    bool handled = false;
    QtEventPump pump;
    OnFirstSleep reader([&] {
        QMetaObject::invokeMethod(&receiver, [&] { handled = true; }, Qt::BlockingQueuedConnection);
    });
    EXPECT_TRUE(PumpUntil(pump, [&] { return handled; }));
}

TEST(QtEventPumpTest, EveryHandOffOfASeriesEndsItsWait) {
    // Command after command: each reply is awaited on its own.
    constexpr int kReplies = 20;
    QObject receiver;
    int handled = 0;
    QtEventPump pump;
    std::mutex mutex;
    std::condition_variable next;
    int asked = 0;
    bool stop = false;
    OnFirstSleep reader([&] {
        for (int i = 1; i <= kReplies; ++i) {
            {
                std::unique_lock lock(mutex);
                next.wait(lock, [&] { return asked >= i || stop; });
                if (stop)
                    return;
            }
            QMetaObject::invokeMethod(&receiver, [&] { ++handled; },
                                      Qt::BlockingQueuedConnection);
        }
    });
    int ended = 0;
    for (int i = 1; i <= kReplies; ++i) {
        {
            std::lock_guard lock(mutex);
            asked = i;
        }
        next.notify_all();
        if (!PumpUntil(pump, [&] { return handled == i; }))
            break;
        ended = i;
    }
    EXPECT_EQ(ended, kReplies) << "the wait for reply " << ended + 1 << " did not end by itself";
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    next.notify_all();
}

TEST(QtEventPumpTest, TheReplyTimersTickEndsTheWait) {
    bool timedOut = false;
    QtReplyTimer timer([&] { timedOut = true; });
    timer.Timer().setInterval(20);
    QtEventPump pump;
    timer.Start();
    EXPECT_TRUE(PumpUntil(pump, [&] { return timedOut; }));
}

} // namespace
} // namespace quarn

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
