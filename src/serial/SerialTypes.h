#pragma once

#include <cstddef>
#include <cstdint>

namespace quarn {

// Parity of the line frame; the numbers are the ones the component stores and passes on.
enum class TParity : std::uint8_t { none = 0, odd = 1, even = 2, mark = 3, space = 4 };

// Stop bits of the line frame: one, one and a half, two.
enum class TStopBits : std::uint8_t { s1 = 0, s1_5 = 1, s2 = 2 };

// How the device drives the DTR output line.
enum class TDtrControl : std::uint8_t { dtrDisable = 0, dtrEnable = 1, dtrHandshake = 2 };

// How the device drives the RTS output line.
enum class TRtsControl : std::uint8_t {
    rtsDisable = 0,
    rtsEnable = 1,
    rtsHandshake = 2,
    rtsToggle = 3
};

// The line settings a device reports and accepts as one block, so that a caller can change
// some fields and hand the rest back as the device had them.
struct LineSettings {
    std::uint32_t baud = 9600;
    unsigned dataBits = 8;
    TParity parity = TParity::none;
    TStopBits stopBits = TStopBits::s1;
    TDtrControl dtrControl = TDtrControl::dtrEnable;
    TRtsControl rtsControl = TRtsControl::rtsEnable;
};

// When a read completes, in milliseconds. A read of n bytes ends when n bytes have come, when
// the gap after a received byte exceeds intervalMs, or when totalMultiplierMs * n +
// totalConstantMs have passed since it started. Zero switches the interval rule off; zero for
// both total values switches the total rule off.
struct ReadTimeouts {
    std::uint32_t intervalMs = 0;
    std::uint32_t totalMultiplierMs = 0;
    std::uint32_t totalConstantMs = 0;
};

// The four modem-status input lines.
struct ModemStatus {
    bool cts = false;
    bool dsr = false;
    bool ring = false;
    bool rlsd = false;
};

// Outcome of one read: the bytes that came, or a system error number (see SerialDevice).
struct ReadResult {
    std::size_t count = 0;
    int error = 0;
};

} // namespace quarn
