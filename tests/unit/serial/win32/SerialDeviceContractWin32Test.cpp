// The serial device contract run against the Win32 device under wine: the device opens COM5,
// the peer writes through COM6, and null-modem-relay carries the bytes across and hangs COM5
// up on request (see that script for the frames). Needs the relay running in the prefix.

#include "SerialDeviceContract.h"
#include "SerialSystem.h"

#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

namespace quarn::test {
namespace {

class RelayPeer : public DevicePeer {
public:
    RelayPeer() {
        handle_ = ::CreateFileW(L"\\\\.\\COM6", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
        if (handle_ != INVALID_HANDLE_VALUE) {
            COMMTIMEOUTS timeouts{}; // a read waits for its byte
            ::SetCommTimeouts(handle_, &timeouts);
            HangUp(); // a fresh line for every case
        }
    }
    ~RelayPeer() override {
        if (handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle_);
        }
    }
    bool Ready() const { return handle_ != INVALID_HANDLE_VALUE; }

    std::string DevicePath() const override { return "\\\\.\\COM5"; }
    void Send(const std::string &bytes) override {
        const auto length = static_cast<std::uint32_t>(bytes.size());
        std::string frame = "S";
        for (const int shift : {24, 16, 8, 0}) {
            frame += static_cast<char>((length >> shift) & 0xff);
        }
        Frame(frame + bytes);
    }
    void HangUp() override { Frame("H"); }

private:
    // Writes one frame and waits for the relay's answer.
    void Frame(const std::string &frame) {
        DWORD count = 0;
        ASSERT_TRUE(
            ::WriteFile(handle_, frame.data(), static_cast<DWORD>(frame.size()), &count, nullptr));
        ASSERT_EQ(count, frame.size());
        char answer = 0;
        ASSERT_TRUE(::ReadFile(handle_, &answer, 1, &count, nullptr));
        ASSERT_EQ(answer, 'A');
    }

    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

class SerialDeviceContractWin32Test : public testing::TestWithParam<ContractCase> {};

TEST_P(SerialDeviceContractWin32Test, Win32DeviceThroughTheRelay) {
    RelayPeer peer;
    ASSERT_TRUE(peer.Ready()) << "COM6 does not open: is null-modem-relay running?";
    const std::unique_ptr<SerialDevice> device = MakeSystemSerialDevice();
    CheckSerialDeviceContract(GetParam(), *device, peer);
}

INSTANTIATE_TEST_SUITE_P(Rules, SerialDeviceContractWin32Test,
                         testing::ValuesIn(SerialDeviceContractCases()),
                         [](const testing::TestParamInfo<ContractCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace quarn::test
