#pragma once

#include "ComThread.h"
#include "TransferPorts.h"

namespace quarn {

class CommandExchange;
class HeadlessEventLoop;

// The command exchange's view of the serial port component. Owned next to the component by
// whoever owns both (the main window, a tool, a test).
class SerialPortWriter : public PortWriter {
public:
    explicit SerialPortWriter(TComThread &port) : port_(port) {}

    void Write(const std::string &bytes) override { port_.Write(bytes); }
    bool PortOk() const override { return port_.PortOk(); }
    std::string PortError() const override { return port_.PortError(); }

private:
    TComThread &port_;
};

// Wires a port component to an exchange running in a headless event loop: packets go to the
// exchange on the loop's thread, and closing the port keeps the loop pumping so that a reader
// caught in a hand-off can finish. Call before ComInit; the loop must outlive the port's reader.
void ConnectHeadless(TComThread &port, CommandExchange &exchange, HeadlessEventLoop &loop);

} // namespace quarn
