#pragma once

#include "SerialDevice.h"
#include "SerialError.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quarn::test {

// What a fake device records and how it is told to behave. Shared by the test and the device
// the component owns, so the test still sees it after the component has closed the device.
// A read waits on the condition variable for a scripted step or the component's wake-up (the
// wake event's observer notifies it), so the fake needs nothing of the system.
struct FakeDeviceState {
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
        changed.notify_all();
    }
    // Called by the wake event's observer: a waiting read looks at the event again.
    void WakeUp() {
        { std::lock_guard lock(mutex); }
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;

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
    int packetEnd = -1; // what the component last set
    std::vector<int> packetEndCalls;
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
    ReadResult read(char *buffer, std::size_t size, const WakeEvent &wake) override {
        // Registered before the event is looked at, so a signal in between is not missed.
        std::weak_ptr<FakeDeviceState> weak = s_;
        wake.SetObserver([weak] {
            if (auto state = weak.lock())
                state->WakeUp();
        });
        std::unique_lock lock(s_->mutex);
        for (;;) {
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
            if (wake.signalled()) {
                s_->waitingRead = false;
                return {};
            }
            if (!s_->waitingRead) {
                s_->waitingRead = true;
                s_->changed.notify_all();
            }
            s_->changed.wait(lock);
        }
    }
    void setPacketEnd(int byte) override {
        std::lock_guard lock(s_->mutex);
        s_->packetEnd = byte;
        s_->packetEndCalls.push_back(byte);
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
