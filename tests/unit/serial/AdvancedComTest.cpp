/*
 * Drives a TAdvancedCom on a fake serial device and checks how it sets the DTR and RTS modes, when
 * it lets a caller switch those lines by hand, and how it reports changes of the modem lines. A
 * test scripts the device by completing or failing reads and by setting line states; the
 * component's reader hands packets and status events to a fake loop, which the test thread runs.
 * Both kinds of delivery land in one log, so order can be compared as well as content. Handlers
 * have to be in place before ComInit, because the reader works with those it finds then.
 */
#include "AdvancedCom.h"
#include "FakeSerialDevice.h"
#include "FakeUiLoop.h"
#include "PortDiagnosis.h"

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

// One recorded call of OnStatusChanged. The sender takes part in the comparison, so an expected
// event that starts with &com also checks which component reported it.
struct StatusEvent {
    TAdvancedCom *sender;
    bool cts, dsr, ring, rlsd;
    bool operator==(const StatusEvent &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StatusEvent; without it a failed comparison would print the raw bytes of the struct.
void PrintTo(const StatusEvent &e, std::ostream *os) {
    *os << "{cts " << e.cts << ", dsr " << e.dsr << ", ring " << e.ring << ", rlsd " << e.rlsd
        << "}";
}

// A modem-line component on a fake device, delivering to the test thread through a fake
// user-interface loop. Everything that is delivered (packets and status events) goes into one
// log, so tests can check the order too.
class AdvancedComTest : public testing::Test {
protected:
    // The status handler is left out here on purpose: its absence changes what the reader does,
    // and several tests depend on that. WatchStatus adds it.
    AdvancedComTest() {
        com.HandOff = ui.HandOff();
        com.ProcessEvents = ui.EventPump();
        com.OnPacketReceived = [this](TComThread *, const std::string &buffer) {
            log.push_back("packet " + buffer);
        };
        com.ShowSystemMessage = [this](const std::string &, const std::string &) {
            ++messageBoxes;
        };
    }

    // Call this before ComInit; a reader that is already running does not notice the new handler.
    void WatchStatus() {
        com.OnStatusChanged = [this](TAdvancedCom *sender, bool cts, bool dsr, bool ring,
                                     bool rlsd) {
            events.push_back({sender, cts, dsr, ring, rlsd});
            log.push_back("status");
        };
    }

    // Completes one read with a marker packet and waits until it has been delivered; whatever
    // the reader delivered before it has been delivered by then too.
    void Flush(const std::string &marker) {
        // The marker has to differ from the last packet in the log, otherwise the condition
        // already holds before this read is delivered.
        device->CompleteRead(marker);
        ASSERT_TRUE(ui.RunUntil([&] { return !log.empty() && log.back() == "packet " + marker; }));
    }

    // Declared before com and so destroyed after it: com holds callbacks into the loop and closes
    // its port in its destructor.
    FakeUiLoop ui;
    TAdvancedCom com;
    // Initialised after com is built and before any test body runs. The state is shared, so a test
    // can still look at it once the port is closed.
    std::shared_ptr<FakeDeviceState> device = UseFakeDevice(com);
    std::vector<StatusEvent> events;
    std::vector<std::string> log;
    int messageBoxes = 0;
};

TEST_F(AdvancedComTest, ModesAreAppliedWithFrame) {
    EXPECT_EQ(com.DtrControl(), TDtrControl::dtrEnable);
    EXPECT_EQ(com.RtsControl(), TRtsControl::rtsToggle);
    com.SetBaud(9600);
    // The device starts with modes other than the component's, so finding the component's own
    // afterwards proves that ComInit wrote them.
    device->settings.dtrControl = TDtrControl::dtrDisable;
    device->settings.rtsControl = TRtsControl::rtsEnable;

    com.ComInit();

    ASSERT_TRUE(com.PortOk());
    EXPECT_EQ(device->settings.baud, 9600u);
    EXPECT_EQ(device->settings.dataBits, 8u);
    EXPECT_EQ(device->settings.dtrControl, TDtrControl::dtrEnable);
    EXPECT_EQ(device->settings.rtsControl, TRtsControl::rtsToggle);
}

// While the port is closed a mode is just stored: the write count stays at 0 until ComInit carries
// the value to the device.
TEST_F(AdvancedComTest, ModeSetWhileClosedWaitsForComInit) {
    com.SetDtrControl(TDtrControl::dtrDisable);
    EXPECT_EQ(device->settingsWrites, 0);
    com.ComInit();
    EXPECT_EQ(device->settings.dtrControl, TDtrControl::dtrDisable);
}

TEST_F(AdvancedComTest, RtsHandshakeOnOpenPortAppliesAndRefusesSetRts) {
    com.ComInit();
    com.SetRtsControl(TRtsControl::rtsHandshake);
    EXPECT_EQ(device->settings.rtsControl, TRtsControl::rtsHandshake);
    EXPECT_EQ(ErrorText([&] { com.SetRts(true); }),
              "Can't set RTS when RtsControl is rtsHandshake");
    // The refusal comes before the device is touched, so no line call is recorded.
    EXPECT_TRUE(device->lineCalls.empty());
}

struct LineRuleCase {
    const char *name;
    // Whether ComInit runs before the action; the cases with false expect the call to be refused
    // because the port is not initialised.
    bool open;
    TDtrControl dtr;
    TRtsControl rts;
    std::function<void(TAdvancedCom &)> action;
    const char *text;               // "" when the call is allowed
    std::vector<std::string> calls; // what reached the device
};

// The parameter comes in through WithParamInterface because AdvancedComTest already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class AdvancedComLineTest : public AdvancedComTest,
                            public testing::WithParamInterface<LineRuleCase> {};

TEST_P(AdvancedComLineTest, SetsLineOrRefuses) {
    const LineRuleCase &c = GetParam();
    // Both modes are set before the port is opened, so an open case starts with them already on
    // the device and the action is the first thing that could touch the lines.
    com.SetDtrControl(c.dtr);
    com.SetRtsControl(c.rts);
    if (c.open) {
        com.ComInit();
    }
    // ErrorText yields the message of the error raised, or an empty string when the action raises
    // none, so one comparison covers refused and allowed calls.
    EXPECT_EQ(ErrorText([&] { c.action(com); }), c.text);
    EXPECT_EQ(device->lineCalls, c.calls);
}

// A handshake blocks manual control of its own line and not of the other: DtrOnAndOff runs with
// RTS in handshake, RtsWithToggleIsAllowed with DTR in handshake. The names become part of the
// test names, so they must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdvancedComLineTest,
    testing::Values(LineRuleCase{"DtrBeforeComInit",
                                 false,
                                 TDtrControl::dtrEnable,
                                 TRtsControl::rtsToggle,
                                 [](TAdvancedCom &c) { c.SetDtr(true); },
                                 "Initialize port before setting DTR",
                                 {}},
                    LineRuleCase{"RtsBeforeComInit",
                                 false,
                                 TDtrControl::dtrEnable,
                                 TRtsControl::rtsToggle,
                                 [](TAdvancedCom &c) { c.SetRts(false); },
                                 "Initialize port before setting RTS",
                                 {}},
                    LineRuleCase{"DtrWithHandshake",
                                 true,
                                 TDtrControl::dtrHandshake,
                                 TRtsControl::rtsToggle,
                                 [](TAdvancedCom &c) { c.SetDtr(true); },
                                 "Can't set DTR when DtrControl is dtrHandshake",
                                 {}},
                    LineRuleCase{"RtsWithHandshake",
                                 true,
                                 TDtrControl::dtrEnable,
                                 TRtsControl::rtsHandshake,
                                 [](TAdvancedCom &c) { c.SetRts(true); },
                                 "Can't set RTS when RtsControl is rtsHandshake",
                                 {}},
                    LineRuleCase{"DtrOnAndOff",
                                 true,
                                 TDtrControl::dtrEnable,
                                 TRtsControl::rtsHandshake,
                                 [](TAdvancedCom &c) {
                                     c.SetDtr(true);
                                     c.SetDtr(false);
                                 },
                                 "",
                                 {"DTR on", "DTR off"}},
                    LineRuleCase{"RtsWithToggleIsAllowed",
                                 true,
                                 TDtrControl::dtrHandshake,
                                 TRtsControl::rtsToggle,
                                 [](TAdvancedCom &c) { c.SetRts(true); },
                                 "",
                                 {"RTS on"}}),
    [](const testing::TestParamInfo<LineRuleCase> &info) { return std::string(info.param.name); });

// Unlike the plain TComThread, which shows a message box when the settings cannot be read, this
// component just records the error.
TEST_F(AdvancedComTest, SettingsReadFailureShowsNoMessageBox) {
    device->getSettingsError = EIO;
    com.ComInit();
    EXPECT_FALSE(com.PortOk());
    EXPECT_EQ(com.PortError(), "GetCommState Failed.");
    EXPECT_EQ(messageBoxes, 0);

    // The read error has to be cleared first: settings are read before they are written, so it
    // would hide the write error. The same component is opened again after its failed attempt.
    device->getSettingsError = 0;
    device->setSettingsError = EINVAL;
    com.ComInit();
    EXPECT_EQ(com.PortError(), "SetCommState Failed.");
}

TEST_F(AdvancedComTest, LinesOnAtStartGiveOneEvent) {
    WatchStatus();
    // Two lines are on before the reader starts. They arrive as one event, whereas lines that
    // change later are reported one at a time.
    device->SetLines({.cts = true, .dsr = true});
    com.ComInit();
    Flush("m");
    EXPECT_EQ(events, (std::vector<StatusEvent>{{&com, true, true, false, false}}));
    // The starting state is reported ahead of the first packet.
    EXPECT_EQ(log.front(), "status");
}

// The reader takes all lines off as its starting point, so a first reading that matches it is no
// change.
TEST_F(AdvancedComTest, AllLinesOffAtStartGiveNoEvent) {
    WatchStatus();
    com.ComInit();
    Flush("m");
    EXPECT_TRUE(events.empty());
}

TEST_F(AdvancedComTest, LinesChangingTogetherAreReportedOnePerRead) {
    WatchStatus();
    com.ComInit();
    // Waits until the reader has taken its starting state. If the lines changed earlier, they
    // would count as that state and arrive in a single event.
    ASSERT_TRUE(device->WaitForIdleRead());
    device->SetLines({.cts = true, .dsr = true, .ring = false, .rlsd = true});

    // Three lines changed and each read reports one of them; the fourth empty read shows that
    // nothing is left to report.
    device->CompleteRead("");
    device->CompleteRead("");
    device->CompleteRead("");
    device->CompleteRead("");
    Flush("m");

    // Each event carries the state reported so far: CTS first, then CTS and DSR, then RLSD as
    // well. Ring did not change and takes no read of its own.
    EXPECT_EQ(events, (std::vector<StatusEvent>{{&com, true, false, false, false},
                                                {&com, true, true, false, false},
                                                {&com, true, true, false, true}}));
}

TEST_F(AdvancedComTest, StatusIsCheckedAfterPacketDelivery) {
    WatchStatus();
    com.ComInit();
    ASSERT_TRUE(device->WaitForIdleRead());
    // The line changes while the reader waits in a read, so the change is noticed after that
    // read's packet: a, status, b.
    device->SetLines({.ring = true});
    Flush("a");
    Flush("b");
    EXPECT_EQ(log, (std::vector<std::string>{"packet a", "status", "packet b"}));
    EXPECT_EQ(events, (std::vector<StatusEvent>{{&com, false, false, true, false}}));
}

TEST_F(AdvancedComTest, FailedStatusReadStoresNothing) {
    WatchStatus();
    device->SetLines({.cts = true});
    device->SetModemError(ENOTTY);
    com.ComInit();
    Flush("a");
    EXPECT_TRUE(events.empty());

    // The failed reading left the known state at all lines off, so CTS still counts as a change
    // once reading works again.
    device->SetModemError(0);
    Flush("b");
    // The status check follows the delivery of b, so a second marker is needed to be sure that its
    // event has been logged.
    Flush("c");
    EXPECT_EQ(events, (std::vector<StatusEvent>{{&com, true, false, false, false}}));
}

TEST_F(AdvancedComTest, WithoutHandlerLinesAreReadOnlyAtStart) {
    device->SetLines({.cts = true});
    com.ComInit();
    Flush("a");
    device->SetLines({.dsr = true});
    Flush("b");
    device->CompleteRead("");
    Flush("c");
    // The one reading is the one made at start; neither packets nor an empty read lead to another
    // when nobody listens.
    EXPECT_EQ(device->ModemReads(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"packet a", "packet b", "packet c"}));
}

TEST_F(AdvancedComTest, HandlerIsCopiedAtComInit) {
    com.ComInit();
    WatchStatus(); // too late for this reader
    device->SetLines({.cts = true});
    Flush("a");
    Flush("b");
    EXPECT_TRUE(events.empty());
    // The count shows that the late handler is not merely left uncalled: the reader does not read
    // the lines for it either.
    EXPECT_EQ(device->ModemReads(), 1);
}

TEST_F(AdvancedComTest, ReadFailureEndsModemReaderToo) {
    std::vector<std::string> errors;
    com.OnReadError = [&](const std::string &message) { errors.push_back(message); };
    WatchStatus();
    com.ComInit();
    device->FailRead(EIO);
    ASSERT_TRUE(ui.RunUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, std::vector<std::string>{PortDiagnosis::FailureText("Read Error: ", EIO)});
    // The reader has already ended by itself; closing still has to clear the pointer to it.
    com.ComClose();
    EXPECT_EQ(com.Reader(), nullptr);
}

} // namespace
} // namespace quarn
