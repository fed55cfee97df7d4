/*
 * Exercises TComThread on a fake serial device: settings and their rules, opening and its
 * failures, writing, the delivery of packets, and closing in awkward moments. Setters store their
 * value and, on an open port, apply it at once; ComInit applies the stored values and starts the
 * reader. A failure inside ComInit is recorded in PortError, while a setter or write that fails on
 * an open port raises its error. The reader hands packets and read errors to a fake loop, so
 * handlers run on the test thread while it waits in RunUntil or closes the port; one test leaves
 * the hand-off out and has to lock.
 */
#include "ComThread.h"
#include "FakeSerialDevice.h"
#include "FakeUiLoop.h"
#include "PortDiagnosis.h"
#include "SerialSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

namespace quarn {
namespace {

using test::FakeDeviceState;
using test::FakeUiLoop;
using test::UseFakeDevice;

using test::ErrorText;

// A component on a fake device whose packets and read failures reach the test thread through a
// fake user-interface loop.
class ComThreadTest : public testing::Test {
protected:
    ComThreadTest() {
        // With the hand-off in place the handlers below run on the test thread, so the vectors
        // they fill need no lock.
        com.HandOff = ui.HandOff();
        com.ProcessEvents = ui.EventPump();
        com.OnPacketReceived = [this](TComThread *sender, const std::string &buffer) {
            senders.push_back(sender);
            packets.push_back(buffer);
        };
        com.OnReadError = [this](const std::string &message) { readErrors.push_back(message); };
        // Caption and text are joined so that one comparison covers both.
        com.ShowSystemMessage = [this](const std::string &caption, const std::string &text) {
            messageBoxes.push_back(caption + ": " + text);
        };
    }

    // Runs the loop until at least this many packets have arrived, so callers compare the contents
    // afterwards to notice a surplus one. The result has to be checked, since false means that
    // they did not come.
    bool WaitForPackets(std::size_t count) {
        return ui.RunUntil([&] { return packets.size() >= count; });
    }

    // Has to be declared before com: members are destroyed in reverse order, and com calls into
    // the loop while it closes its port.
    FakeUiLoop ui;
    TComThread com;
    std::shared_ptr<FakeDeviceState> device = UseFakeDevice(com);
    std::vector<TComThread *> senders;
    std::vector<std::string> packets;
    std::vector<std::string> readErrors;
    std::vector<std::string> messageBoxes;
};

TEST_F(ComThreadTest, NewComponentHasDefaults) {
    EXPECT_EQ(com.BufSize(), 128u);
    EXPECT_EQ(com.Baud(), 19200u);
    EXPECT_EQ(com.DataBits(), 8u);
    EXPECT_EQ(com.Parity(), TParity::none);
    EXPECT_EQ(com.StopBits(), TStopBits::s1);
    EXPECT_EQ(com.Port(), 1u);
    EXPECT_EQ(com.PacketSize(), 80u);
    EXPECT_EQ(com.Timeout(), 100u);
    // A component that was never opened is not in order, yet has no error text; the two have to be
    // read together.
    EXPECT_FALSE(com.PortOk());
    EXPECT_EQ(com.PortError(), "");
    EXPECT_EQ(com.Reader(), nullptr);
}

TEST_F(ComThreadTest, SettingsWhileClosedAreAppliedByComInit) {
    com.SetBaud(9600);
    com.SetDataBits(7);
    com.SetParity(TParity::mark);
    com.SetStopBits(TStopBits::s2);
    com.SetBufSize(512);
    com.SetPort(3);
    // Six setters have run and nothing has reached the device yet.
    EXPECT_EQ(device->settingsWrites, 0);

    // The component has no setting for this, so ComInit must read the driver's settings, change
    // its own fields and write the rest back as it was.
    device->settings.rtsControl = TRtsControl::rtsHandshake; // as the driver had it
    com.ComInit();

    ASSERT_TRUE(com.PortOk());
    ASSERT_NE(com.Reader(), nullptr);
    // The fake names its devices by port number, so this shows that SetPort took effect.
    EXPECT_EQ(device->openedPath, "fake3");
    EXPECT_EQ(device->settings.baud, 9600u);
    EXPECT_EQ(device->settings.dataBits, 7u);
    EXPECT_EQ(device->settings.parity, TParity::mark);
    EXPECT_EQ(device->settings.stopBits, TStopBits::s2);
    EXPECT_EQ(device->settings.rtsControl, TRtsControl::rtsHandshake);
    // A tenth of the timeout plus one: 100 / 10 + 1 = 11. The constant part is the timeout itself.
    EXPECT_EQ(device->timeouts.intervalMs, 11u);
    EXPECT_EQ(device->timeouts.totalMultiplierMs, 11u);
    EXPECT_EQ(device->timeouts.totalConstantMs, 100u);
    // The one buffer size is used for both directions.
    EXPECT_EQ(device->receiveQueue, 512u);
    EXPECT_EQ(device->transmitQueue, 512u);
}

TEST_F(ComThreadTest, SettingOnOpenPortAppliesAtOnce) {
    com.ComInit();
    ASSERT_TRUE(com.PortOk());
    com.SetBaud(4800);
    EXPECT_EQ(device->settings.baud, 4800u);
    com.SetTimeout(2500);
    // 2500 / 10 + 1 = 251, written right away because the port is open.
    EXPECT_EQ(device->timeouts.intervalMs, 251u);
    EXPECT_EQ(device->timeouts.totalMultiplierMs, 251u);
    EXPECT_EQ(device->timeouts.totalConstantMs, 2500u);
    com.SetBufSize(64);
    EXPECT_EQ(device->receiveQueue, 64u);
}

// The interval is the timeout divided by ten in whole numbers, plus one.
struct TimeoutCase {
    std::uint32_t timeout;
    std::uint32_t interval; // also the per-byte time
};

class ComThreadTimeoutTest : public ComThreadTest,
                             public testing::WithParamInterface<TimeoutCase> {};

TEST_P(ComThreadTimeoutTest, ReadTimeoutsFollowTimeout) {
    com.SetTimeout(GetParam().timeout);
    com.ComInit();
    EXPECT_EQ(device->timeouts.intervalMs, GetParam().interval);
    EXPECT_EQ(device->timeouts.totalMultiplierMs, GetParam().interval);
    EXPECT_EQ(device->timeouts.totalConstantMs, GetParam().timeout);
}

// 0 and 9 both give 1 and 10 gives 2, which pins down the rounding; the added one keeps the
// interval from becoming 0 for short timeouts.
INSTANTIATE_TEST_SUITE_P(Cases, ComThreadTimeoutTest,
                         testing::Values(TimeoutCase{100, 11}, TimeoutCase{0, 1}, TimeoutCase{9, 1},
                                         TimeoutCase{10, 2}, TimeoutCase{2000, 201}));

struct RuleCase {
    const char *name;
    // Brings the component into the state that the rule depends on. It runs outside ErrorText, so
    // an error raised here fails the test instead of passing for the expected one.
    std::function<void(TComThread &)> before;
    std::function<void(TComThread &)> action;
    // The expected message, or an empty string when the action is allowed.
    const char *text;
    // For a refused action this checks that the old value is still there; for an allowed one it
    // checks that the new value was taken.
    std::function<bool(const TComThread &)> unchanged;
};

class ComThreadRuleTest : public ComThreadTest, public testing::WithParamInterface<RuleCase> {};

TEST_P(ComThreadRuleTest, RefusesAndKeepsValue) {
    const RuleCase &c = GetParam();
    c.before(com);
    EXPECT_EQ(ErrorText([&] { c.action(com); }), c.text);
    EXPECT_TRUE(c.unchanged(com));
}

// Shared by both setters: the pair is refused whichever of the two values is changed last.
const char *const kStopBitsText =
    "1.5 Stop Bits with 6,7, or 8 Data Bits is an invalid combination";

// 1.5 stop bits go with 5 data bits and are refused with 6 or with the default 8. Port and packet
// size are fixed while the port is open, and PortAfterClose shows that closing frees the port
// number again.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComThreadRuleTest,
    testing::Values(RuleCase{"StopBitsOneAndAHalfWithEightDataBits", [](TComThread &) {},
                             [](TComThread &c) { c.SetStopBits(TStopBits::s1_5); }, kStopBitsText,
                             [](const TComThread &c) { return c.StopBits() == TStopBits::s1; }},
                    RuleCase{"StopBitsOneAndAHalfWithSixDataBits",
                             [](TComThread &c) { c.SetDataBits(6); },
                             [](TComThread &c) { c.SetStopBits(TStopBits::s1_5); }, kStopBitsText,
                             [](const TComThread &c) { return c.StopBits() == TStopBits::s1; }},
                    RuleCase{"SixDataBitsWithOneAndAHalfStopBits",
                             [](TComThread &c) {
                                 // The order matters: with the default 8 data bits the stop bits
                                 // would be refused.
                                 c.SetDataBits(5);
                                 c.SetStopBits(TStopBits::s1_5);
                             },
                             [](TComThread &c) { c.SetDataBits(6); }, kStopBitsText,
                             [](const TComThread &c) { return c.DataBits() == 5u; }},
                    RuleCase{"FiveDataBitsWithOneAndAHalfStopBitsIsAllowed",
                             [](TComThread &c) { c.SetDataBits(5); },
                             [](TComThread &c) { c.SetStopBits(TStopBits::s1_5); }, "",
                             [](const TComThread &c) { return c.StopBits() == TStopBits::s1_5; }},
                    RuleCase{"PortWhileOpen", [](TComThread &c) { c.ComInit(); },
                             [](TComThread &c) { c.SetPort(2); },
                             "Port can only be set before ComInit()!",
                             [](const TComThread &c) { return c.Port() == 1u; }},
                    RuleCase{"PacketSizeWhileOpen", [](TComThread &c) { c.ComInit(); },
                             [](TComThread &c) { c.SetPacketSize(10); },
                             "Packet Size can only be set before ComInit()!",
                             [](const TComThread &c) { return c.PacketSize() == 80u; }},
                    RuleCase{"PortAfterClose",
                             [](TComThread &c) {
                                 c.ComInit();
                                 c.ComClose();
                             },
                             [](TComThread &c) { c.SetPort(2); }, "",
                             [](const TComThread &c) { return c.Port() == 2u; }}),
    [](const testing::TestParamInfo<RuleCase> &info) { return std::string(info.param.name); });

// One failing step of ComInit, injected through the error fields of the fake.
struct OpenFailureCase {
    const char *name;
    std::function<void(FakeDeviceState &)> inject;
    const char *text;
    bool messageBox;
};

class ComThreadOpenFailureTest : public ComThreadTest,
                                 public testing::WithParamInterface<OpenFailureCase> {};

TEST_P(ComThreadOpenFailureTest, IsRecordedNotRaised) {
    const OpenFailureCase &c = GetParam();
    c.inject(*device);

    // An unusable port is an expected outcome of ComInit, so callers have to look at PortOk and
    // PortError instead of catching something.
    EXPECT_NO_THROW(com.ComInit());

    EXPECT_FALSE(com.PortOk());
    EXPECT_EQ(com.PortError(), c.text);
    EXPECT_EQ(com.Reader(), nullptr);
    // Holds also for the steps that fail after the device was opened: ComInit must close it again.
    EXPECT_FALSE(device->open);
    if (c.messageBox) {
        // The number is fixed here, so a case that expects a message box has to inject EIO.
        EXPECT_EQ(messageBoxes,
                  std::vector<std::string>{"GetLastError: " + SystemErrorText(EIO)});
    } else {
        EXPECT_TRUE(messageBoxes.empty());
    }
}

// Each case breaks a different step, and each step has its own text. Failing to read the settings
// is the one failure that also shows a message box.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComThreadOpenFailureTest,
    testing::Values(OpenFailureCase{"DeviceCannotBeOpened",
                                    [](FakeDeviceState &d) { d.openError = EBUSY; },
                                    "Comport Unavailable.", false},
                    OpenFailureCase{"SettingsCannotBeRead",
                                    [](FakeDeviceState &d) { d.getSettingsError = EIO; },
                                    "GetCommState Failed.", true},
                    OpenFailureCase{"SettingsCannotBeWritten",
                                    [](FakeDeviceState &d) { d.setSettingsError = EINVAL; },
                                    "SetCommState Failed.", false},
                    OpenFailureCase{"TimeoutsCannotBeRead",
                                    [](FakeDeviceState &d) { d.getTimeoutsError = EIO; },
                                    "GetCommTimeouts Failed.", false},
                    OpenFailureCase{"TimeoutsCannotBeWritten",
                                    [](FakeDeviceState &d) { d.setTimeoutsError = EIO; },
                                    "SetCommTimeouts Failed.", false},
                    OpenFailureCase{"QueuesRefused",
                                    [](FakeDeviceState &d) { d.queueError = ENOMEM; },
                                    "SetupComm Failed - try reducing buffer size.", false}),
    [](const testing::TestParamInfo<OpenFailureCase> &info) {
        return std::string(info.param.name);
    });

TEST_F(ComThreadTest, PortZeroIsUnavailable) {
    com.SetPort(0);
    com.ComInit();
    EXPECT_FALSE(com.PortOk());
    EXPECT_EQ(com.PortError(), "Comport Unavailable.");
    // Port 0 is turned down before an attempt to open anything.
    EXPECT_EQ(device->opens, 0);
}

// The same failures that ComInit records are raised here, because a setter on an open port has a
// caller waiting for the result.
TEST_F(ComThreadTest, FailingSettingOnOpenPortIsRaised) {
    com.ComInit();
    ASSERT_TRUE(com.PortOk());
    device->setSettingsError = EINVAL;
    EXPECT_EQ(ErrorText([&] { com.SetBaud(1234); }), "SetCommState Failed.");
    EXPECT_EQ(com.Baud(), 1234u); // stored before it was applied
    // The write error from above is still set; the other text appears because settings are read
    // before they are written.
    device->getSettingsError = EIO;
    EXPECT_EQ(ErrorText([&] { com.SetParity(TParity::odd); }), "GetCommState Failed.");
    // This is from the failed read; the failed write before it showed none.
    EXPECT_EQ(messageBoxes.size(), 1u);
    device->setTimeoutsError = EIO;
    EXPECT_EQ(ErrorText([&] { com.SetTimeout(50); }), "SetCommTimeouts Failed.");
    device->queueError = ENOMEM;
    EXPECT_EQ(ErrorText([&] { com.SetBufSize(1 << 30); }),
              "SetupComm Failed - try reducing buffer size.");
    // Failed settings leave the port open and in order.
    EXPECT_TRUE(com.PortOk());
}

TEST_F(ComThreadTest, WriteWithoutReaderIsRecorded) {
    com.Write(std::string("ID\r"));
    EXPECT_FALSE(com.PortOk());
    EXPECT_EQ(com.PortError(), "Com not initialized.");

    TComThread other;
    // Even an empty write reports the missing reader, so that check comes before the one for the
    // length.
    other.Write(std::string());
    EXPECT_EQ(other.PortError(), "Com not initialized.");
}

TEST_F(ComThreadTest, WriteSendsBytes) {
    com.ComInit();
    com.Write(std::string("ID\r"));
    const char bytes[] = {'A', '\0', 'B'};
    com.Write(bytes, 3);
    // Counts of zero and below, like the empty string further down, send nothing and raise
    // nothing.
    com.Write(bytes, 0);
    com.Write(bytes, -1);
    com.Write(std::string());
    // The length is given because the text holds a zero byte: 3 bytes from the string and 3 from
    // the array. Without it the string would end after "ID\rA".
    EXPECT_EQ(device->written, std::string("ID\rA\0B", 6));
    EXPECT_TRUE(com.PortOk());
}

TEST_F(ComThreadTest, FailedWriteRaisesSendError) {
    com.ComInit();
    device->writeError = EIO;
    // The system's words for the number follow it (see PortDiagnosisTest).
    EXPECT_EQ(ErrorText([&] { com.Write(std::string("x")); }),
              PortDiagnosis::FailureText("Send Error: ", EIO));
    // A failed write is raised to the caller but does not mark the port as broken, unlike a failed
    // read.
    EXPECT_TRUE(com.PortOk());
}

TEST_F(ComThreadTest, PacketsArriveInOrderOnTheUiThread) {
    com.ComInit();
    device->CompleteRead("AB");
    // A read that ends without data is not delivered, so three reads make two packets.
    device->CompleteRead("");
    device->CompleteRead(std::string("C\0\r", 3));

    ASSERT_TRUE(WaitForPackets(2));
    EXPECT_EQ(packets, (std::vector<std::string>{"AB", std::string("C\0\r", 3)}));
    EXPECT_EQ(senders, (std::vector<TComThread *>{&com, &com}));
}

TEST_F(ComThreadTest, DeliversOnReaderThreadWithoutHandOff) {
    TComThread direct;
    auto state = UseFakeDevice(direct);
    // Without a hand-off the handler runs on the reader thread, so the vector needs a lock here,
    // unlike in the fixture.
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> got;
    direct.OnPacketReceived = [&](TComThread *, const std::string &buffer) {
        std::lock_guard lock(mutex);
        got.push_back(buffer);
        arrived.notify_all();
    };
    direct.ComInit();
    state->CompleteRead("xyz");
    std::unique_lock lock(mutex);
    // The condition is checked before waiting too, so a packet that came before this line is not
    // missed. The time limit turns a lost packet into a failure instead of a hang.
    ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(5), [&] { return !got.empty(); }));
    EXPECT_EQ(got, std::vector<std::string>{"xyz"});
    // Released before closing, so a handler that still wanted the lock could not hold up the end
    // of the reader.
    lock.unlock();
    // Closed by hand because the lock and the vector are declared after direct and would be
    // destroyed before it, while the handler refers to them.
    direct.ComClose();
    EXPECT_EQ(direct.Reader(), nullptr);
}

TEST_F(ComThreadTest, ReadFailureEndsReaderVisibly) {
    com.ComInit();
    device->CompleteRead("before");
    device->FailRead(EIO);
    // Queued behind the failure to show that the reader does not go on reading after it.
    device->CompleteRead("never");

    ASSERT_TRUE(ui.RunUntil([&] { return !readErrors.empty(); }));
    const std::string text = PortDiagnosis::FailureText("Read Error: ", EIO);
    // A search for the last match that may start at position 0 alone is a test for a prefix. It
    // checks the shape of the text itself, which the comparisons below could not, since they use
    // the same function.
    EXPECT_EQ(text.rfind("Read Error: " + std::to_string(EIO) + " (", 0), 0u) << text;
    EXPECT_EQ(readErrors, std::vector<std::string>{text});
    EXPECT_EQ(com.PortError(), text);
    EXPECT_FALSE(com.PortOk());
    EXPECT_EQ(packets, std::vector<std::string>{"before"});

    // The reader has ended, but the port still has to be closed: this call clears the reader and
    // leaves the device closed.
    com.ComClose();
    EXPECT_EQ(com.Reader(), nullptr);
    EXPECT_FALSE(device->open);
    EXPECT_EQ(packets.size(), 1u);
}

TEST_F(ComThreadTest, CloseWhileReaderWaitsInRead) {
    com.ComInit();
    // Makes sure that the reader is really inside a read, so that closing has to get it out of
    // there.
    ASSERT_TRUE(device->WaitForIdleRead());
    com.ComClose();
    EXPECT_EQ(com.Reader(), nullptr);
    EXPECT_FALSE(device->open);
    EXPECT_EQ(device->closes, 1);
}

TEST_F(ComThreadTest, CloseWhileHandOffIsPendingCompletes) {
    com.ComInit();
    device->CompleteRead("late");
    // The packet is now queued and the test thread has not run the loop, so its delivery is still
    // outstanding.
    ASSERT_TRUE(ui.WaitForPending());

    // The delivery belongs on this very thread, so closing has to let the loop run; if it just
    // waited for the reader, neither side could go on.
    com.ComClose();

    EXPECT_EQ(com.Reader(), nullptr);
    EXPECT_EQ(ui.Pending(), 0u);
    EXPECT_TRUE(packets.empty()); // the port was closing: the handler is skipped
}

TEST_F(ComThreadTest, SecondComInitReopens) {
    com.ComInit();
    const TComport *first = com.Reader();
    ASSERT_NE(first, nullptr);
    com.ComInit();
    ASSERT_TRUE(com.PortOk());
    EXPECT_EQ(device->opens, 2);
    // The second ComInit closes the first device itself; the new one stays open and delivers.
    EXPECT_EQ(device->closes, 1);
    device->CompleteRead("again");
    ASSERT_TRUE(WaitForPackets(1));
    EXPECT_EQ(packets, std::vector<std::string>{"again"});
}

TEST_F(ComThreadTest, PacketEndGoesToTheDeviceAndIsKeptAcrossComInit) {
    EXPECT_EQ(com.PacketEnd(), -1);
    com.SetPacketEnd('\r');
    // The value is stored while closed and reaches the device with ComInit.
    EXPECT_TRUE(device->packetEndCalls.empty()) << "no device while closed";
    com.ComInit();
    ASSERT_TRUE(com.PortOk());
    EXPECT_EQ(device->packetEndCalls, std::vector<int>{'\r'}) << "set on the new device";
    com.SetPacketEnd(-1);
    // 256 is outside the range of a byte and is treated like -1, which means no end byte.
    com.SetPacketEnd(256); // no byte: none
    EXPECT_EQ(com.PacketEnd(), -1);
    com.SetPacketEnd('\n');
    com.ComClose();
    com.ComInit();
    // In order: '\r' from the first ComInit, -1 for each of the two calls without a byte, '\n' set
    // on the open port, and '\n' again because the second ComInit passes the kept value to the new
    // device.
    EXPECT_EQ(device->packetEndCalls, (std::vector<int>{'\r', -1, -1, '\n', '\n'}));
}

TEST_F(ComThreadTest, DestructorClosesPort) {
    auto owned = std::make_unique<TComThread>();
    // The state is shared with the test, so it can be examined after the component is gone.
    auto state = UseFakeDevice(*owned);
    owned->HandOff = ui.HandOff();
    owned->ProcessEvents = ui.EventPump();
    owned->ComInit();
    ASSERT_TRUE(owned->PortOk());
    // The port is still open here, so the destructor has to end the reader and close the device
    // without an earlier ComClose.
    owned.reset();
    EXPECT_FALSE(state->open);
}

} // namespace
} // namespace quarn
