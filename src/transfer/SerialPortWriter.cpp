#include "SerialPortWriter.h"

#include "CommandExchange.h"
#include "HeadlessEventLoop.h"

namespace quarn {

void ConfigureRadioLine(TComThread &port) {
    port.SetBaud(9600);
    port.SetDataBits(8);
    port.SetTimeout(kRadioPortTimeout);
}

void ConnectHeadless(TComThread &port, CommandExchange &exchange, HeadlessEventLoop &loop) {
    port.OnPacketReceived = [&exchange](TComThread *, const std::string &buffer) {
        exchange.ComThread1PacketReceived(buffer);
    };
    port.HandOff = [&loop](const std::function<void()> &call) { loop.Synchronize(call); };
    port.ProcessEvents = [&loop] { loop.WaitForNextEvent(); };
}

} // namespace quarn
