// The serial device contract run against this system's device over a pseudo-terminal.

#include "SerialDeviceContract.h"
#include "PtyPeer.h"
#include "SerialSystem.h"

#include <gtest/gtest.h>

namespace quarn::test {
namespace {

class SerialDeviceContractTest : public testing::TestWithParam<ContractCase> {};

// Each case gets its own terminal and device, since some cases hang up the line or close the
// device. The peer is declared first, so it outlives the device opened on it.
TEST_P(SerialDeviceContractTest, PosixDeviceOnPseudoTerminal) {
    PtyPeer peer;
    const std::unique_ptr<SerialDevice> device = MakeSystemSerialDevice();
    CheckSerialDeviceContract(GetParam(), *device, peer);
}

INSTANTIATE_TEST_SUITE_P(Rules, SerialDeviceContractTest,
                         testing::ValuesIn(SerialDeviceContractCases()),
                         [](const testing::TestParamInfo<ContractCase> &info) {
                             // GoogleTest needs these names to be unique and free of spaces and
                             // punctuation.
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace quarn::test
