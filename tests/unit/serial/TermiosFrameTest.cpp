/*
 * Checks, on termios structures in memory, how a LineSettings becomes termios flags and speeds and
 * is read back, how line mode is set up, and how long one character takes on the line. Each test
 * begins with cfmakeraw, usually adds leftover flags, calls the function under test and compares
 * the fields it should change and those it should leave. The refusal tests keep a copy from before
 * the call, because a refused request must not alter the flags.
 */
#include "TermiosFrame.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace quarn {
namespace {

// Limits the comparison to the bits that describe the frame. CLOCAL, CREAD and the speed bits,
// which Linux also keeps in c_cflag, fall outside it and are checked separately.
const tcflag_t kFrameBits = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;

struct FrameCase {
    const char *name;
    LineSettings settings;
    speed_t speed;
    tcflag_t cflags; // expected among kFrameBits
};

class TermiosFrameTest : public testing::TestWithParam<FrameCase> {};

TEST_P(TermiosFrameTest, WritesFrameAndReadsItBack) {
    const FrameCase &c = GetParam();
    termios tio{};
    ::cfmakeraw(&tio);
    // CS8 sets both size bits, so CS6 merely ORed on top would still read as CS8. The mapping has
    // to clear old size, parity and handshake bits first.
    tio.c_cflag |= CLOCAL | CREAD | CS8 | PARENB | CRTSCTS; // left over from before
    tio.c_iflag = IXON;

    ASSERT_EQ(FrameToTermios(c.settings, tio), 0);

    EXPECT_EQ(tio.c_cflag & kFrameBits, c.cflags);
    EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), tcflag_t{CLOCAL | CREAD});
    EXPECT_EQ(tio.c_iflag, tcflag_t{IXON});
    EXPECT_EQ(::cfgetospeed(&tio), c.speed);
    EXPECT_EQ(::cfgetispeed(&tio), c.speed);

    const LineSettings back = FrameFromTermios(tio);
    EXPECT_EQ(back.baud, c.settings.baud);
    EXPECT_EQ(back.dataBits, c.settings.dataBits);
    EXPECT_EQ(back.parity, c.settings.parity);
    EXPECT_EQ(back.stopBits, c.settings.stopBits);
    // CRTSCTS is the one RTS bit in the frame, so other RTS modes cannot be told apart after the
    // round trip.
    EXPECT_EQ(back.rtsControl == TRtsControl::rtsHandshake,
              c.settings.rtsControl == TRtsControl::rtsHandshake);
}

LineSettings Frame(std::uint32_t baud, unsigned dataBits, TParity parity, TStopBits stopBits,
                   TRtsControl rts = TRtsControl::rtsEnable) {
    LineSettings settings;
    settings.baud = baud;
    settings.dataBits = dataBits;
    settings.parity = parity;
    settings.stopBits = stopBits;
    settings.rtsControl = rts;
    return settings;
}

// Two stop-bit cases share CSTOPB: with CS7 it must read back as s2, with CS5 as s1_5, so the data
// bits decide. Mark and space parity both use CMSPAR and differ in PARODD.
INSTANTIATE_TEST_SUITE_P(
    Cases, TermiosFrameTest,
    testing::Values(
        FrameCase{"Radio9600N81", Frame(9600, 8, TParity::none, TStopBits::s1), B9600, CS8},
        FrameCase{"Even7Two", Frame(19200, 7, TParity::even, TStopBits::s2), B19200,
                  CS7 | PARENB | CSTOPB},
        FrameCase{"Odd6", Frame(4800, 6, TParity::odd, TStopBits::s1), B4800,
                  CS6 | PARENB | PARODD},
        FrameCase{"Mark8", Frame(115200, 8, TParity::mark, TStopBits::s1), B115200,
                  CS8 | PARENB | PARODD | CMSPAR},
        FrameCase{"Space8", Frame(1200, 8, TParity::space, TStopBits::s1), B1200,
                  CS8 | PARENB | CMSPAR},
        FrameCase{"FiveWithOneAndAHalf", Frame(300, 5, TParity::none, TStopBits::s1_5), B300,
                  CS5 | CSTOPB},
        FrameCase{"RtsHandshake",
                  Frame(57600, 8, TParity::none, TStopBits::s1, TRtsControl::rtsHandshake), B57600,
                  CS8 | CRTSCTS}),
    [](const testing::TestParamInfo<FrameCase> &info) { return std::string(info.param.name); });

struct RefusedCase {
    const char *name;
    LineSettings settings;
};

class TermiosFrameRefusedTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(TermiosFrameRefusedTest, RefusesWithoutChange) {
    termios tio{};
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, B9600);
    const termios before = tio;
    EXPECT_EQ(FrameToTermios(GetParam().settings, tio), EINVAL);
    EXPECT_EQ(tio.c_cflag, before.c_cflag);
}

// Each case breaks one rule and keeps the rest valid: 12345 has no speed constant, and 4 and 9 lie
// just outside CS5 to CS8.
INSTANTIATE_TEST_SUITE_P(
    Cases, TermiosFrameRefusedTest,
    testing::Values(RefusedCase{"OddSpeed", Frame(12345, 8, TParity::none, TStopBits::s1)},
                    RefusedCase{"FourDataBits", Frame(9600, 4, TParity::none, TStopBits::s1)},
                    RefusedCase{"NineDataBits", Frame(9600, 9, TParity::none, TStopBits::s1)},
                    RefusedCase{"UnknownParity",
                                Frame(9600, 8, static_cast<TParity>(7), TStopBits::s1)}),
    [](const testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

// Line mode takes the end byte as VEOL and nothing else as special: no translation, echo,
// signals or flow control, every other special character disabled; the frame stays.
TEST(TermiosLineModeTest, EndByteIsTheOnlySpecialCharacter) {
    termios tio{};
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD | PARENB;
    tio.c_iflag |= ICRNL | IGNCR | INLCR | IXON | IXOFF | ISTRIP;
    tio.c_lflag |= ECHO | ECHONL | ISIG | IEXTEN;
    // On Linux the disabled value is 0, which a zeroed termios already holds, so these slots get
    // other values to show that they are really cleared.
    tio.c_cc[VERASE] = 0x7f;
    tio.c_cc[VKILL] = 0x15;
    tio.c_cc[VEOF] = 0x04;
    tio.c_cc[VINTR] = 0x03;
    const termios before = tio;

    ASSERT_TRUE(ToLineMode(tio, '\r'));
    // VEOL has an effect in canonical mode only, so ICANON must be on.
    EXPECT_NE(tio.c_lflag & ICANON, 0u);
    EXPECT_EQ(tio.c_lflag & (ECHO | ECHONL | ECHOE | ECHOK | ISIG | IEXTEN), 0u);
    EXPECT_EQ(tio.c_iflag & (ICRNL | IGNCR | INLCR | IXON | IXOFF | ISTRIP), 0u);
    EXPECT_EQ(tio.c_cflag, before.c_cflag);
    EXPECT_EQ(tio.c_oflag, before.c_oflag);
    EXPECT_EQ(::cfgetispeed(&tio), ::cfgetispeed(&before));
    for (std::size_t i = 0; i < NCCS; ++i) {
        if (i != VEOL) {
            EXPECT_EQ(tio.c_cc[i], _POSIX_VDISABLE) << "c_cc[" << i << "]";
        }
    }
    EXPECT_EQ(tio.c_cc[VEOL], '\r');
}

TEST(TermiosLineModeTest, RefusesWhatCannotBeALineEnd) {
    // The end is an int, so values outside a byte can arrive and must be refused. Where
    // _POSIX_VDISABLE is 0, as on Linux, the last entry repeats the second.
    for (const int end : {-1, 0, 256, int{_POSIX_VDISABLE}}) {
        termios tio{};
        ::cfmakeraw(&tio);
        const termios before = tio;
        EXPECT_FALSE(ToLineMode(tio, end)) << end;
        EXPECT_EQ(tio.c_lflag, before.c_lflag) << end;
    }
}

TEST(TermiosLineModeTest, CharacterTimeFollowsFrameAndSpeed) {
    struct Case {
        speed_t speed;
        tcflag_t frame;
        unsigned micros;
    };
    // A character is one start bit, the data bits, parity if on, and a stop bit, rounded down. CS7
    // with parity is 10 bits: 10000000 / 9600 = 1041. CS5 is 7 bits: 7000000 / 300 = 23333. CS8
    // with parity is 11 bits: 11000000 / 115200 = 95.
    for (const Case &c : {Case{B9600, CS8, 1041}, Case{B9600, CS7 | PARENB, 1041},
                          Case{B300, CS5, 23333}, Case{B115200, CS8 | PARENB, 95}}) {
        termios tio{};
        ::cfmakeraw(&tio);
        // cfmakeraw leaves CS8 set, so the size must be cleared before a smaller one is ORed in.
        tio.c_cflag = (tio.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | c.frame;
        ASSERT_EQ(::cfsetispeed(&tio, c.speed), 0);
        EXPECT_EQ(CharacterMicroseconds(tio), c.micros) << c.speed;
    }
}

} // namespace
} // namespace quarn
