/*
 * Sets up a serial port component for the radio's line, words its settings as text and ties it to
 * a command exchange running in a headless event loop.
 */
#include "SerialPortWriter.h"

#include "CommandExchange.h"
#include "HeadlessEventLoop.h"

#include <iterator>

namespace quarn {

void ConfigureRadioLine(TComThread &port) {
    port.SetBaud(9600);
    port.SetDataBits(8);
    port.SetTimeout(kRadioPortTimeout);
}

std::string LineSettingsText(const TComThread &port) {
    static constexpr char kParity[] = {'N', 'O', 'E', 'M', 'S'};
    static constexpr const char *kStopBits[] = {"1", "1.5", "2"};
    // The enum values index the tables above; a value past the end prints '?' instead of reading
    // outside them.
    const auto parity = static_cast<std::size_t>(port.Parity());
    const auto stopBits = static_cast<std::size_t>(port.StopBits());
    return std::to_string(port.Baud()) + " baud " + std::to_string(port.DataBits()) +
           (parity < sizeof kParity ? kParity[parity] : '?') +
           (stopBits < std::size(kStopBits) ? kStopBits[stopBits] : "?");
}

void ConnectHeadless(TComThread &port, CommandExchange &exchange, HeadlessEventLoop &loop) {
    // These callbacks hold references, so the exchange and the loop must live as long as the port
    // can call them.
    port.OnPacketReceived = [&exchange](TComThread *, const std::string &buffer) {
        exchange.ComThread1PacketReceived(buffer);
    };
    port.HandOff = [&loop](const std::function<void()> &call) { loop.Synchronize(call); };
    port.ProcessEvents = [&loop] { loop.WaitForNextEvent(); };
}

} // namespace quarn
