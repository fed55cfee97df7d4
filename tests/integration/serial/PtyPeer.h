#pragma once

#include "PseudoTerminal.h"
#include "SerialDeviceContract.h"

namespace quarn::test {

// The serial device contract's far end on POSIX: the master side of a pseudo-terminal, whose
// slave the device opens.
class PtyPeer : public DevicePeer {
public:
    std::string DevicePath() const override { return pty_.SlavePath(); }
    void Send(const std::string &bytes) override { pty_.Write(bytes); }
    void HangUp() override { pty_.CloseMaster(); }

private:
    PseudoTerminal pty_;
};

} // namespace quarn::test
