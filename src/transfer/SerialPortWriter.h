#pragma once

#include "ComThread.h"
#include "PortDiagnosis.h"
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
    // The component's text, then the device, the cause and the remedy.
    std::string PortError() const override { return PortDiagnosis::StatusText(port_); }
    void SetPacketEnd(int byte) override { port_.SetPacketEnd(byte); }

private:
    TComThread &port_;
};

// Read timeout of the radio port. A packet ends 3 ms after the last byte (Timeout / 10 + 1),
// which is still three byte times at 9600 baud, so a reply reaches the exchange soon after its
// CR; the component's default of 100 waits 11 ms after every reply.
inline constexpr unsigned kRadioPortTimeout = 20;

// The line the radio speaks: 9600 baud, 8 data bits (no parity, one stop bit from the
// component's defaults), and the read timeout above. Call before ComInit.
void ConfigureRadioLine(TComThread &port);

// The port's speed and frame as people write them, e.g. "9600 baud 8N1".
std::string LineSettingsText(const TComThread &port);

// Wires a port component to an exchange running in a headless event loop: packets go to the
// exchange on the loop's thread, and closing the port keeps the loop pumping so that a reader
// caught in a hand-off can finish. Call before ComInit; the loop must outlive the port's reader.
void ConnectHeadless(TComThread &port, CommandExchange &exchange, HeadlessEventLoop &loop);

} // namespace quarn
