#pragma once

#include "SerialDevice.h"
#include "SerialError.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace quarn::test {

// What a fake device records and how it is told to behave. Shared by the test and the device
// the component owns, so the test still sees it after the component has closed the device.
struct FakeDeviceState {
    FakeDeviceState() : readyFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~FakeDeviceState() { ::close(readyFd); }

    // Lets the pending (or next) read complete with these bytes; empty means a read that ran
    // out of time with no bytes.
    void CompleteRead(const std::string &bytes) { Push(Step{bytes, 0}); }
    void FailRead(int error) { Push(Step{{}, error}); }

    void SetLines(ModemStatus status) {
        std::lock_guard lock(mutex);
        lines = status;
    }
    void SetModemError(int error) {
        std::lock_guard lock(mutex);
        modemError = error;
    }
    int ModemReads() {
        std::lock_guard lock(mutex);
        return modemReads;
    }
    // Waits until the reader has asked for a read that finds no scripted step left.
    bool WaitForIdleRead(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [this] { return waitingRead && steps.empty(); });
    }

    struct Step {
        std::string bytes;
        int error;
    };

    void Push(Step step) {
        {
            std::lock_guard lock(mutex);
            steps.push_back(std::move(step));
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(readyFd, &one, sizeof one);
    }

    std::mutex mutex;
    std::condition_variable changed;
    int readyFd;

    // Failures to inject: a system error number, 0 for success.
    int openError = 0;
    int getSettingsError = 0;
    int setSettingsError = 0;
    int getTimeoutsError = 0;
    int setTimeoutsError = 0;
    int queueError = 0;
    int writeError = 0;
    int modemError = 0;

    // What happened.
    std::string openedPath;
    bool open = false;
    int opens = 0;
    int closes = 0;
    LineSettings settings;
    int settingsWrites = 0;
    ReadTimeouts timeouts;
    std::uint32_t receiveQueue = 0;
    std::uint32_t transmitQueue = 0;
    std::string written;
    std::vector<std::string> lineCalls;
    ModemStatus lines;
    int modemReads = 0;
    std::deque<Step> steps;
    bool waitingRead = false;
};

// A serial device that plays back scripted reads and records everything else; has modem lines
// that the test sets. Owned by the component under test.
class FakeSerialDevice : public SerialDevice {
public:
    explicit FakeSerialDevice(std::shared_ptr<FakeDeviceState> state) : s_(std::move(state)) {}

    int open(const std::string &path) override {
        std::lock_guard lock(s_->mutex);
        if (s_->openError != 0) {
            return s_->openError;
        }
        s_->openedPath = path;
        s_->open = true;
        ++s_->opens;
        return 0;
    }
    void close() override {
        std::lock_guard lock(s_->mutex);
        if (s_->open) {
            s_->open = false;
            ++s_->closes;
        }
    }
    bool isOpen() const override {
        std::lock_guard lock(s_->mutex);
        return s_->open;
    }
    int getSettings(LineSettings &settings) override {
        std::lock_guard lock(s_->mutex);
        settings = s_->settings;
        return s_->getSettingsError;
    }
    int setSettings(const LineSettings &settings) override {
        std::lock_guard lock(s_->mutex);
        if (s_->setSettingsError != 0) {
            return s_->setSettingsError;
        }
        s_->settings = settings;
        ++s_->settingsWrites;
        return 0;
    }
    int getTimeouts(ReadTimeouts &timeouts) override {
        std::lock_guard lock(s_->mutex);
        timeouts = s_->timeouts;
        return s_->getTimeoutsError;
    }
    int setTimeouts(const ReadTimeouts &timeouts) override {
        std::lock_guard lock(s_->mutex);
        if (s_->setTimeoutsError != 0) {
            return s_->setTimeoutsError;
        }
        s_->timeouts = timeouts;
        return 0;
    }
    int setQueueSizes(std::uint32_t receive, std::uint32_t transmit) override {
        std::lock_guard lock(s_->mutex);
        if (s_->queueError != 0) {
            return s_->queueError;
        }
        s_->receiveQueue = receive;
        s_->transmitQueue = transmit;
        return 0;
    }
    ReadResult read(char *buffer, std::size_t size, int wakeFd) override {
        for (;;) {
            {
                std::lock_guard lock(s_->mutex);
                if (!s_->steps.empty()) {
                    FakeDeviceState::Step step = std::move(s_->steps.front());
                    s_->steps.pop_front();
                    s_->waitingRead = false;
                    if (step.error != 0) {
                        return {0, step.error};
                    }
                    const std::size_t count = std::min(size, step.bytes.size());
                    step.bytes.copy(buffer, count);
                    return {count, 0};
                }
                s_->waitingRead = true;
            }
            s_->changed.notify_all();
            pollfd fds[2] = {{wakeFd, POLLIN, 0}, {s_->readyFd, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
                return {0, errno};
            }
            if (fds[0].revents != 0) {
                std::lock_guard lock(s_->mutex);
                s_->waitingRead = false;
                return {};
            }
            std::uint64_t drained = 0;
            [[maybe_unused]] auto got = ::read(s_->readyFd, &drained, sizeof drained);
        }
    }
    int write(const char *data, std::size_t size) override {
        std::lock_guard lock(s_->mutex);
        if (s_->writeError != 0) {
            return s_->writeError;
        }
        s_->written.append(data, size);
        return 0;
    }
    int purge() override { return 0; }
    int modemStatus(ModemStatus &status) override {
        std::lock_guard lock(s_->mutex);
        ++s_->modemReads;
        if (s_->modemError != 0) {
            return s_->modemError;
        }
        status = s_->lines;
        return 0;
    }
    int setDtr(bool on) override { return Record(on ? "DTR on" : "DTR off"); }
    int setRts(bool on) override { return Record(on ? "RTS on" : "RTS off"); }

private:
    int Record(const char *call) {
        std::lock_guard lock(s_->mutex);
        s_->lineCalls.emplace_back(call);
        return 0;
    }

    std::shared_ptr<FakeDeviceState> s_;
};

// Points a component at a fake device; returns the state the test drives it through.
template <typename Component> std::shared_ptr<FakeDeviceState> UseFakeDevice(Component &component) {
    auto state = std::make_shared<FakeDeviceState>();
    component.DevicePath = [](unsigned port) { return "fake" + std::to_string(port); };
    component.CreateDevice = [state] { return std::make_unique<FakeSerialDevice>(state); };
    return state;
}

// Runs action and returns the SerialError text it raised, or "" when it raised nothing.
inline std::string ErrorText(const std::function<void()> &action) {
    try {
        action();
    } catch (const SerialError &error) {
        return error.what();
    }
    return {};
}

} // namespace quarn::test
