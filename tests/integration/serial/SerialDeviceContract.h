#pragma once

#include "SerialDevice.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quarn::test {

// The other end of the line a device under test is opened on: a pseudo-terminal's master on
// POSIX, the far port of a null-modem pair elsewhere. Owned by the contract's test.
class DevicePeer {
public:
    virtual ~DevicePeer() = default;
    // What the device opens.
    virtual std::string DevicePath() const = 0;
    // Writes bytes towards the device; they are waiting for it when this returns.
    virtual void Send(const std::string &bytes) = 0;
    // Hangs up the line as the device sees it.
    virtual void HangUp() = 0;
};

// What happens to the device besides the bytes the peer sends before the read.
enum class ContractEvent {
    none,
    wakeBefore, // the wake event is signalled before the read starts (and a second read follows)
    wakeDuring, // the wake event is signalled while the read waits, after its bytes came
    hangUp,     // the peer hangs up before the read
    closed,     // the device is closed before the read
    sendDuring, // the peer sends the bytes while the read waits instead of before it
    sendPaced,  // likewise, in pieces of kPacedPiece bytes kPacedEveryMs apart, as a line
                // at about 50000 baud brings them
};

constexpr std::size_t kPacedPiece = 100;
constexpr int kPacedEveryMs = 20;

// One rule of the serial device contract: how the device is set, what arrives, and how the
// read must end. Times are generous bounds that tell which rule ended the read, never fine
// measurements: a read that must wait for a time is checked not to end early, and a read that
// must end by another rule is checked to end well before any time that would end it.
struct ContractCase {
    const char *name;
    ReadTimeouts timeouts;
    int packetEnd; // -1: none
    std::size_t size;
    std::string sent; // by the peer before the read (or during it: the event says)
    ContractEvent event;
    std::string expected; // bytes the read hands over
    bool error;           // the read fails
    int atLeastMs;        // the read does not end before this
    int beforeMs;         // and ends before this (0: no bound)
};

// The contract's rules, the same for every system's device.
std::vector<ContractCase> SerialDeviceContractCases();

// Opens a device on the peer's line, applies the case and checks the read (GoogleTest checks).
void CheckSerialDeviceContract(const ContractCase &c, SerialDevice &device, DevicePeer &peer);

} // namespace quarn::test
