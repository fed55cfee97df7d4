#include "SerialDeviceContract.h"

#include "WakeEvent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace quarn::test {

namespace {

using Clock = std::chrono::steady_clock;

// Long enough that a read ended by it would be plainly seen; the bounds below stay far under it.
constexpr std::uint32_t kLongMs = 8000;
constexpr int kPromptMs = 3000; // "at once", with room for a loaded machine

// The wake-up while a read waits comes this long after the read started, by which time the
// bytes that were waiting have been taken. It only stands in for a close during a read.
constexpr auto kWakeDelay = std::chrono::milliseconds(200);

// Bytes that come while a read waits start this long after it started.
constexpr auto kSendDelay = std::chrono::milliseconds(100);

// A line longer than a terminal driver's line buffer (4095 bytes on Linux), without CR or LF.
std::string LongLine() {
    std::string line(6000, 'x');
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char byte = static_cast<char>(i * 7 % 256);
        if (byte != '\r' && byte != '\n')
            line[i] = byte;
    }
    return line;
}

// Every control byte a terminal driver could act on (interrupt, end of file, erase, kill,
// XON/XOFF, suspend, quit, reprint, word erase, literal next, discard), a zero, bytes above
// 127 and a line feed, before the reply's CR: a read hands them over as they came.
const std::string kControlBytes("\x03\x04\x7f\x15\x08\x11\x13\x1a\x1c\x12\x17\x16\x0f"
                                "\x14\x00\xff\x80\n\x19\r",
                                20);

long long MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

} // namespace

std::vector<ContractCase> SerialDeviceContractCases() {
    using E = ContractEvent;
    return {
        // name, {interval, multiplier, constant}, end, size, sent, event, expected, error,
        // at least, before
        {"TotalTimeWithNothingComing", {10, 0, 300}, -1, 16, "", E::none, "", false, 300, 0},
        {"TotalTimeWithAnEndByteAndNothingComing",
         {10, 0, 300},
         '\r',
         16,
         "",
         E::none,
         "",
         false,
         300,
         0},
        {"TotalTimeCountsPerByte", {10, 20, 100}, -1, 10, "", E::none, "", false, 300, 0},
        {"GapEndsPacket", {50, 0, kLongMs}, -1, 64, "abc", E::none, "abc", false, 50, kPromptMs},
        {"GapRuleWaitsItsInterval",
         {400, 0, kLongMs},
         -1,
         64,
         "ID\r",
         E::none,
         "ID\r",
         false,
         400,
         kPromptMs},
        {"SizeEndsPacket",
         {kLongMs, 0, kLongMs},
         -1,
         4,
         "abcdefgh",
         E::none,
         "abcd",
         false,
         0,
         kPromptMs},
        {"EndByteEndsPacket",
         {kLongMs, 0, kLongMs},
         '\r',
         64,
         "ID TH-D7\r",
         E::none,
         "ID TH-D7\r",
         false,
         0,
         kPromptMs},
        {"EndByteOfAnyValue",
         {kLongMs, 0, 0},
         0,
         64,
         std::string("ab\0", 3),
         E::none,
         std::string("ab\0", 3),
         false,
         0,
         kPromptMs},
        {"WakeBeforeReadReturnsAtOnce",
         {0, 0, kLongMs},
         -1,
         16,
         "",
         E::wakeBefore,
         "",
         false,
         0,
         kPromptMs},
        {"WakeDuringReadHandsOverWhatCame",
         {0, 0, kLongMs},
         -1,
         16,
         "ab",
         E::wakeDuring,
         "ab",
         false,
         0,
         kPromptMs},
        // A reply line that comes while the read waits for it ends the read at its end byte,
        // whole; one that lost its end byte ends by the total time, or with no total time by
        // the gap, never waiting for an end byte that does not come; its bytes, control
        // bytes and a line longer than a driver's line buffer come as they were sent.
        {"EndByteEndsALineThatComesDuringTheRead",
         {kLongMs, 0, kLongMs},
         '\r',
         64,
         "ID TH-D7\r",
         E::sendDuring,
         "ID TH-D7\r",
         false,
         100,
         kPromptMs},
        {"LineWithoutEndByteEndsByTotalTime",
         {50, 0, 1000},
         '\r',
         64,
         "ID TH-D",
         E::sendDuring,
         "ID TH-D",
         false,
         150,
         kPromptMs},
        {"LineWithoutEndByteEndsByGapWithoutTotalTime",
         {50, 0, 0},
         '\r',
         64,
         "ID TH-D",
         E::sendDuring,
         "ID TH-D",
         false,
         150,
         kPromptMs},
        {"ControlBytesComeAsSent",
         {kLongMs, 0, kLongMs},
         '\r',
         64,
         kControlBytes,
         E::sendDuring,
         kControlBytes,
         false,
         100,
         kPromptMs},
        {"LongLineWithoutEndByteLosesNothing",
         {300, 0, kLongMs},
         '\r',
         8192,
         LongLine(),
         E::sendPaced,
         LongLine(),
         false,
         100,
         5000},
        {"HangUpIsAnError", {0, 0, kLongMs}, -1, 16, "", E::hangUp, "", true, 0, kPromptMs},
        {"ReadAfterCloseFails", {0, 0, kLongMs}, -1, 16, "", E::closed, "", true, 0, kPromptMs},
    };
}

void CheckSerialDeviceContract(const ContractCase &c, SerialDevice &device, DevicePeer &peer) {
    ASSERT_EQ(device.open(peer.DevicePath()), 0);
    ASSERT_EQ(device.setTimeouts(c.timeouts), 0);
    device.setPacketEnd(c.packetEnd);
    WakeEvent wake;
    ASSERT_TRUE(wake.valid());
    const bool sentDuring = c.event == ContractEvent::sendDuring || c.event == ContractEvent::sendPaced;
    if (!c.sent.empty() && !sentDuring)
        peer.Send(c.sent);

    std::thread waker;
    switch (c.event) {
    case ContractEvent::none:
        break;
    case ContractEvent::wakeBefore:
        wake.signal();
        break;
    case ContractEvent::wakeDuring:
        // The delay is the stimulus under test: the read must last until the wake-up comes
        // (atLeastMs) and end then, long before its own rules would end it (beforeMs).
        waker = std::thread([&wake, at = Clock::now() + kWakeDelay] {
            std::this_thread::sleep_until(at);
            wake.signal();
        });
        break;
    case ContractEvent::sendDuring:
    case ContractEvent::sendPaced:
        // The bytes come once the read waits, as a reply comes after its command.
        waker = std::thread([&peer, &c, at = Clock::now() + kSendDelay] {
            std::this_thread::sleep_until(at);
            const std::size_t piece =
                c.event == ContractEvent::sendPaced ? kPacedPiece : c.sent.size();
            auto next = at;
            for (std::size_t from = 0; from < c.sent.size(); from += piece) {
                std::this_thread::sleep_until(next);
                peer.Send(c.sent.substr(from, piece));
                next += std::chrono::milliseconds(kPacedEveryMs);
            }
        });
        break;
    case ContractEvent::hangUp:
        peer.HangUp();
        break;
    case ContractEvent::closed:
        device.close();
        break;
    }

    std::vector<char> buffer(c.size + 1);
    const auto start = Clock::now();
    const ReadResult result = device.read(buffer.data(), c.size, wake);
    const long long elapsed = MillisecondsSince(start);
    if (waker.joinable())
        waker.join();

    EXPECT_EQ(result.error != 0, c.error) << "error " << result.error;
    EXPECT_EQ(std::string(buffer.data(), result.count), c.expected);
    EXPECT_GE(elapsed, c.atLeastMs) << "the read ended too early";
    if (c.beforeMs > 0) {
        EXPECT_LT(elapsed, c.beforeMs) << "the read waited for a rule that should not end it";
    }

    if (c.event == ContractEvent::wakeBefore || c.event == ContractEvent::wakeDuring) {
        // The event stays signalled: the next read returns at once as well.
        EXPECT_TRUE(wake.signalled());
        const auto again = Clock::now();
        const ReadResult second = device.read(buffer.data(), c.size, wake);
        EXPECT_EQ(second.error, 0);
        EXPECT_EQ(second.count, 0u);
        EXPECT_LT(MillisecondsSince(again), kPromptMs);
    }
    device.close();
}

} // namespace quarn::test
