/*
 * Converts between LineSettings and the control flags and speed of a termios block. Both
 * directions use one speed table, so a speed missing from it is refused on the way in and reads
 * back as 0. ToLineMode() changes the input side of such a block for waiting on an end byte, and
 * CharacterMicroseconds() derives a character's time from its frame and speed. Nothing here
 * touches a device: the caller fetches the block and applies it.
 */
#include "TermiosFrame.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <unistd.h>

namespace quarn {

namespace {

// speed_t holds a platform code that need not equal the rate (B9600 is 13 on Linux), so the two
// are paired here.
struct SpeedEntry {
    std::uint32_t baud;
    speed_t speed;
};

// clang-format off
constexpr SpeedEntry kSpeeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},
#ifndef __APPLE__
    // Linux's higher speeds; macOS names none above 230400.
    {460800, B460800},   {500000, B500000},   {576000, B576000},   {921600, B921600},
    {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000}, {2000000, B2000000},
    {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
#endif
};
// clang-format on

std::optional<speed_t> SpeedFor(std::uint32_t baud) {
    for (const auto &entry : kSpeeds) {
        if (entry.baud == baud) {
            return entry.speed;
        }
    }
    return std::nullopt;
}

std::uint32_t BaudFor(speed_t speed) {
    for (const auto &entry : kSpeeds) {
        if (entry.speed == speed) {
            return entry.baud;
        }
    }
    return 0;
}

} // namespace

int FrameToTermios(const LineSettings &settings, termios &tio) {
    const auto speed = SpeedFor(settings.baud);
    // Speed, size and parity are all checked before tio is written, so these refusals leave the
    // caller's block as it was.
    if (!speed) {
        return EINVAL;
    }
    tcflag_t size = 0;
    switch (settings.dataBits) {
    case 5:
        size = CS5;
        break;
    case 6:
        size = CS6;
        break;
    case 7:
        size = CS7;
        break;
    case 8:
        size = CS8;
        break;
    default:
        return EINVAL;
    }
    // Cleared as a whole below, so that an earlier mark or space setting does not leave CMSPAR
    // behind when plain even or odd parity is set.
    tcflag_t parityMask = PARENB | PARODD;
#ifdef CMSPAR
    parityMask |= CMSPAR;
#endif
    tcflag_t parity = 0;
    switch (settings.parity) {
    case TParity::none:
        break;
    case TParity::odd:
        parity = PARENB | PARODD;
        break;
    case TParity::even:
        parity = PARENB;
        break;
#ifdef CMSPAR
    case TParity::mark:
        // With CMSPAR the PARODD bit picks the fixed level: set is mark, clear is space. Where
        // CMSPAR does not exist, both parities fall to the default and give EINVAL.
        parity = PARENB | CMSPAR | PARODD;
        break;
    case TParity::space:
        parity = PARENB | CMSPAR;
        break;
#endif
    default:
        return EINVAL;
    }
    tio.c_cflag = (tio.c_cflag & ~(CSIZE | parityMask | CSTOPB | CRTSCTS)) | size | parity;
    // 1.5 stop bits are CSTOPB too: with 5 data bits, the only size allowed with them, a UART
    // sends CSTOPB as one and a half stop bits.
    if (settings.stopBits != TStopBits::s1) {
        tio.c_cflag |= CSTOPB;
    }
    if (settings.rtsControl == TRtsControl::rtsHandshake) {
        tio.c_cflag |= CRTSCTS;
    }
    if (::cfsetispeed(&tio, *speed) != 0 || ::cfsetospeed(&tio, *speed) != 0) {
        return EINVAL;
    }
    return 0;
}

bool ToLineMode(termios &tio, int end) {
    // A c_cc slot holds one byte, and _POSIX_VDISABLE in it means no character, so such an end
    // byte would never match.
    if (end <= 0 || end > 255 || end == _POSIX_VDISABLE) {
        return false;
    }
    // The input processing cfmakeraw() takes away, and input flow control, whose XOFF would
    // go out as a disabled character.
    tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF | IXANY | IMAXBEL);
#ifdef IUCLC
    tio.c_iflag &= ~static_cast<tcflag_t>(IUCLC);
#endif
    tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN);
#ifdef ECHOCTL
    tio.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL | ECHOPRT | ECHOKE);
#endif
#ifdef EXTPROC
    tio.c_lflag &= ~static_cast<tcflag_t>(EXTPROC);
#endif
#ifdef XCASE
    tio.c_lflag &= ~static_cast<tcflag_t>(XCASE);
#endif
    tio.c_lflag |= ICANON;
    for (cc_t &special : tio.c_cc) {
        special = _POSIX_VDISABLE;
    }
    // Has to follow the loop, which would wipe it. The loop overwrites VMIN and VTIME too, so
    // going back to raw input needs the old c_cc as well as the old flags.
    tio.c_cc[VEOL] = static_cast<cc_t>(end);
    return true;
}

unsigned CharacterMicroseconds(const termios &tio) {
    const std::uint32_t baud = BaudFor(::cfgetispeed(&tio));
    if (baud == 0) {
        return 0;
    }
    unsigned bits = 2; // start and stop
    switch (tio.c_cflag & CSIZE) {
    case CS5:
        bits += 5;
        break;
    case CS6:
        bits += 6;
        break;
    case CS7:
        bits += 7;
        break;
    default:
        bits += 8;
        break;
    }
    if ((tio.c_cflag & PARENB) != 0) {
        ++bits;
    }
    // 8 data bits without parity at 9600 baud are 10 bits: 10000000 / 9600 gives 1041, rounded
    // down. A second stop bit is not counted, which keeps the figure a lower bound.
    return static_cast<unsigned>(std::uint64_t{bits} * 1000000u / baud);
}

LineSettings FrameFromTermios(const termios &tio) {
    LineSettings settings;
    settings.baud = BaudFor(::cfgetospeed(&tio));
    switch (tio.c_cflag & CSIZE) {
    case CS5:
        settings.dataBits = 5;
        break;
    case CS6:
        settings.dataBits = 6;
        break;
    case CS7:
        settings.dataBits = 7;
        break;
    default:
        settings.dataBits = 8;
        break;
    }
    const bool odd = (tio.c_cflag & PARODD) != 0;
    // PARODD may still be set while parity is off, so PARENB decides first.
    if ((tio.c_cflag & PARENB) == 0) {
        settings.parity = TParity::none;
#ifdef CMSPAR
    } else if ((tio.c_cflag & CMSPAR) != 0) {
        settings.parity = odd ? TParity::mark : TParity::space;
#endif
    } else {
        settings.parity = odd ? TParity::odd : TParity::even;
    }
    if ((tio.c_cflag & CSTOPB) == 0) {
        settings.stopBits = TStopBits::s1;
    } else {
        // CSTOPB alone cannot tell the two apart, so 5 data bits with s2 given to FrameToTermios()
        // read back as s1_5.
        settings.stopBits = settings.dataBits == 5 ? TStopBits::s1_5 : TStopBits::s2;
    }
    if ((tio.c_cflag & CRTSCTS) != 0) {
        settings.rtsControl = TRtsControl::rtsHandshake;
    }
    return settings;
}

} // namespace quarn
