#include "AdvancedCom.h"
#include "ComThread.h"
#include "FakeUiLoop.h"
#include "PseudoTerminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <termios.h>
#include <thread>
#include <vector>

namespace quarn {
namespace {

using namespace std::chrono_literals;
using test::FakeUiLoop;
using test::PseudoTerminal;

// Since 7 and 256 share no factor, the bytes repeat only after 256 of them, so a lost or swapped
// block shows. The pattern also holds bytes that a terminal not in raw mode would act on: index 39
// gives 273, which is 17 (XON), and index 75 gives 525, which is 13 (CR).
std::string Pattern(std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) {
        bytes.push_back(static_cast<char>(i * 7));
    }
    return bytes;
}

// The real component on the slave side of a pseudo-terminal, with the test thread playing the
// user-interface thread and the master side playing the radio.
class ComThreadPtyTest : public testing::Test {
protected:
    ComThreadPtyTest() { Wire(com); }

    // The callbacks capture the fixture, so a component wired here must not outlive it. Tests that
    // need a second component declare it locally and wire it the same way.
    void Wire(TComThread &component) {
        component.DevicePath = [this](unsigned port) {
            // Port 1 alone has a device here. The tests that never call SetPort rely on the
            // component starting on that port.
            return port == 1 ? pty.SlavePath() : std::string();
        };
        component.HandOff = ui.HandOff();
        component.ProcessEvents = ui.EventPump();
        component.OnPacketReceived = [this](TComThread *, const std::string &buffer) {
            packets.push_back(buffer);
        };
        component.OnReadError = [this](const std::string &message) {
            readErrors.push_back(message);
        };
    }

    bool WaitForPackets(std::size_t count) {
        // More packets than asked for also count as success, so a test that needs an exact number
        // checks it afterwards.
        return ui.RunUntil([&] { return packets.size() >= count; });
    }

    termios SlaveSettings() {
        termios tio{};
        // On the master side, the terminal calls act on the slave's settings.
        EXPECT_EQ(::tcgetattr(pty.MasterFd(), &tio), 0);
        return tio;
    }

    // A QUARN_COM1 left in the developer's environment could name another device for port 1.
    void SetUp() override { ::unsetenv("QUARN_COM1"); }

    PseudoTerminal pty;
    FakeUiLoop ui;
    TComThread com;
    std::vector<std::string> packets;
    std::vector<std::string> readErrors;
};

// The first two packets end by size, at 80 bytes each. The last 40 bytes do not fill a packet and
// are handed over when the line goes quiet.
TEST_F(ComThreadPtyTest, BurstArrivesInBlocksOfPacketSize) {
    com.ComInit();
    ASSERT_TRUE(com.PortOk()) << com.PortError();
    const std::string burst = Pattern(200);
    pty.Write(burst);

    ASSERT_TRUE(WaitForPackets(3));
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[0].size(), 80u);
    EXPECT_EQ(packets[1].size(), 80u);
    EXPECT_EQ(packets[2].size(), 40u);
    EXPECT_EQ(packets[0] + packets[1] + packets[2], burst);
}

TEST_F(ComThreadPtyTest, GapInReplySplitsPackets) {
    com.ComInit();
    ASSERT_TRUE(com.PortOk()) << com.PortError();
    pty.Write("TH-D");
    // The first piece comes as a packet of its own once the line has been quiet for the gap
    // that ends a read; only then does the rest of the reply follow.
    ASSERT_TRUE(WaitForPackets(1));
    pty.Write("7\r");

    ASSERT_TRUE(WaitForPackets(2));
    EXPECT_EQ(packets, (std::vector<std::string>{"TH-D", "7\r"}));
}

TEST_F(ComThreadPtyTest, WriteReachesOtherSideUnchanged) {
    com.ComInit();
    ASSERT_TRUE(com.PortOk()) << com.PortError();
    // The explicit length keeps the zero byte and what follows it; without it the string would end
    // after four bytes.
    const std::string bytes("ID\r\n\0\x7f\xff", 7);
    com.Write(bytes);
    EXPECT_EQ(pty.Read(bytes.size()), bytes);
}

TEST_F(ComThreadPtyTest, WriteWithoutReaderSendsNothing) {
    // Writing before ComInit does not throw: the failure shows in PortOk and PortError.
    com.Write(std::string("ID\r"));
    EXPECT_FALSE(com.PortOk());
    EXPECT_EQ(com.PortError(), "Com not initialized.");
    EXPECT_EQ(pty.Read(1, 0ms), "");
}

TEST_F(ComThreadPtyTest, CloseWhileReaderWaitsReturnsPromptly) {
    // With a packet size of 1, the single byte sent below completes the first read at once, which
    // leaves the reader in a second read with nothing to end it.
    com.SetPacketSize(1);
    com.SetTimeout(30000); // a read left alone would wait for well over half a minute
    com.ComInit();
    ASSERT_TRUE(com.PortOk()) << com.PortError();
    pty.Write("x");
    ASSERT_TRUE(WaitForPackets(1)); // the reader has gone on to its next read

    const auto start = std::chrono::steady_clock::now();
    com.ComClose();
    // Not a speed check: only the wake-up can end the read this side of the read's own time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(com.Reader(), nullptr);
}

TEST_F(ComThreadPtyTest, CloseWhileHandOffIsPendingCompletes) {
    com.ComInit();
    ASSERT_TRUE(com.PortOk()) << com.PortError();
    pty.Write("abc");
    // This waits for the hand-off without running it. RunUntil would deliver the packet and remove
    // the situation under test.
    ASSERT_TRUE(ui.WaitForPending());

    // ComClose is called on the thread that would run the hand-off. If it waited for a reader that
    // was itself waiting for that hand-off, neither would go on.
    com.ComClose();

    EXPECT_EQ(com.Reader(), nullptr);
    EXPECT_EQ(ui.Pending(), 0u);
}

TEST_F(ComThreadPtyTest, SecondComInitReopens) {
    com.ComInit();
    ASSERT_TRUE(com.PortOk()) << com.PortError();
    // There is no ComClose in between. As the port is exclusive, this succeeds only if ComInit
    // gives up the earlier opening first.
    com.ComInit();
    ASSERT_TRUE(com.PortOk()) << com.PortError();

    pty.Write("hi");
    ASSERT_TRUE(WaitForPackets(1));
    EXPECT_EQ(packets, std::vector<std::string>{"hi"});
    com.Write(std::string("ok\r"));
    EXPECT_EQ(pty.Read(3), "ok\r");
}

TEST_F(ComThreadPtyTest, PortIsExclusive) {
    com.ComInit();
    ASSERT_TRUE(com.PortOk()) << com.PortError();

    TComThread second;
    Wire(second);
    second.ComInit();
    EXPECT_FALSE(second.PortOk());
    EXPECT_EQ(second.PortError(), "Comport Unavailable.");

    // The refused opening must not disturb the first owner, which still receives data.
    pty.Write("still mine");
    ASSERT_TRUE(WaitForPackets(1));
    EXPECT_EQ(packets, std::vector<std::string>{"still mine"});

    com.ComClose();
    second.ComInit();
    EXPECT_TRUE(second.PortOk()) << second.PortError();
}

TEST_F(ComThreadPtyTest, HangUpEndsReaderVisibly) {
    com.ComInit();
    ASSERT_TRUE(com.PortOk()) << com.PortError();
    pty.CloseMaster();

    ASSERT_TRUE(ui.RunUntil([&] { return !readErrors.empty(); }));
    // A pseudo-terminal whose other end closed fails as a pulled cable does.
    const std::string text = "Read Error: 5 (Input/output error). The port went away: most "
                             "likely the cable was pulled or the adapter was removed.";
    EXPECT_EQ(readErrors, std::vector<std::string>{text});
    EXPECT_EQ(com.PortError(), text);
    EXPECT_FALSE(com.PortOk());

    com.ComClose();
    EXPECT_EQ(com.Reader(), nullptr);
}

TEST_F(ComThreadPtyTest, EnvironmentNamesTheDevice) {
    TComThread byEnvironment;
    // This component is not wired, so it has no DevicePath callback and finds its device through
    // the variable named after port 7.
    byEnvironment.SetPort(7);
    ::setenv("QUARN_COM7", pty.SlavePath().c_str(), 1);
    byEnvironment.ComInit();
    ::unsetenv("QUARN_COM7");
    EXPECT_TRUE(byEnvironment.PortOk()) << byEnvironment.PortError();
}

TEST_F(ComThreadPtyTest, MissingDeviceIsUnavailable) {
    com.DevicePath = [](unsigned) { return std::string("/nonexistent/quarn-tty"); };
    com.ComInit();
    EXPECT_FALSE(com.PortOk());
    EXPECT_EQ(com.PortError(), "Comport Unavailable.");

    com.SetPort(0);
    com.ComInit();
    EXPECT_EQ(com.PortError(), "Comport Unavailable.");
}

struct FrameCase {
    const char *name;
    std::uint32_t baud;
    unsigned dataBits;
    TParity parity;
    TStopBits stopBits;
    // The expected speed constant is spelled out beside the baud rate, so the component's
    // conversion is checked against an independent value.
    speed_t speed;
    tcflag_t cflags; // the frame bits expected among CSIZE | PARENB | PARODD | CMSPAR | CSTOPB
};

class ComThreadPtyFrameTest : public ComThreadPtyTest,
                              public testing::WithParamInterface<FrameCase> {};

TEST_P(ComThreadPtyFrameTest, LineSettingsReachTheTerminal) {
    const FrameCase &c = GetParam();
    com.SetBaud(c.baud);
    com.SetDataBits(c.dataBits);
    com.SetParity(c.parity);
    com.SetStopBits(c.stopBits);
    com.ComInit();
    ASSERT_TRUE(com.PortOk()) << com.PortError();

    const termios tio = SlaveSettings();
    EXPECT_EQ(::cfgetospeed(&tio), c.speed);
    // A pseudo-terminal forces CS8 and clears PARENB whatever is asked; the other frame bits
    // stay as set.
    const tcflag_t kept = PARODD | CMSPAR | CSTOPB;
    // Mark8 must show PARODD and CMSPAR, Space8 CMSPAR alone. Even parity and no parity look the
    // same in these bits, because PARENB is what separates them.
    EXPECT_EQ(tio.c_cflag & kept, c.cflags & kept);
    // Any of these flags would alter the traffic: ICANON holds input back until a line ends, ECHO
    // returns it to the sender, ICRNL turns CR into LF and IXON takes XON and XOFF out of the
    // data.
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(tio.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
}

// Termios has no flag for one and a half stop bits, so that case expects CSTOPB, as two stop bits
// do.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComThreadPtyFrameTest,
    testing::Values(
        FrameCase{"Radio9600N81", 9600, 8, TParity::none, TStopBits::s1, B9600, CS8},
        FrameCase{"Even7Two", 19200, 7, TParity::even, TStopBits::s2, B19200,
                  CS7 | PARENB | CSTOPB},
        FrameCase{"Odd6", 4800, 6, TParity::odd, TStopBits::s1, B4800, CS6 | PARENB | PARODD},
        FrameCase{"Mark8", 115200, 8, TParity::mark, TStopBits::s1, B115200,
                  CS8 | PARENB | PARODD | CMSPAR},
        FrameCase{"Space8", 1200, 8, TParity::space, TStopBits::s1, B1200, CS8 | PARENB | CMSPAR},
        FrameCase{"FiveWithOneAndAHalf", 300, 5, TParity::none, TStopBits::s1_5, B300,
                  CS5 | CSTOPB}),
    [](const testing::TestParamInfo<FrameCase> &info) { return std::string(info.param.name); });

TEST_F(ComThreadPtyTest, UnsupportedSpeedIsRefused) {
    com.SetBaud(12345);
    com.ComInit();
    EXPECT_FALSE(com.PortOk());
    EXPECT_EQ(com.PortError(), "SetCommState Failed.");

    // The failed opening released the device.
    com.SetBaud(9600);
    com.ComInit();
    EXPECT_TRUE(com.PortOk()) << com.PortError();
}

TEST_F(ComThreadPtyTest, ModemComponentWorksWithoutModemLines) {
    TAdvancedCom advanced;
    Wire(advanced);
    int statusEvents = 0;
    advanced.OnStatusChanged = [&](TAdvancedCom *, bool, bool, bool, bool) { ++statusEvents; };
    advanced.ComInit();
    ASSERT_TRUE(advanced.PortOk()) << advanced.PortError();

    pty.Write("one");
    ASSERT_TRUE(WaitForPackets(1));
    advanced.Write(std::string("two\r")); // RTS toggling is skipped: a terminal has no RTS
    EXPECT_EQ(pty.Read(4), "two\r");
    // Setting modem lines that the terminal lacks must neither fail nor raise a status event.
    advanced.SetRts(true);
    advanced.SetDtr(false);
    EXPECT_EQ(statusEvents, 0);
    EXPECT_EQ(packets, std::vector<std::string>{"one"});
}

} // namespace
} // namespace quarn
