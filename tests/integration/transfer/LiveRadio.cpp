/*
 * Starts the radio simulator, opens the real port on its pseudo-terminal, and turns the
 * simulator's dump into channel slots that tests compare with the image.
 */
#include "LiveRadio.h"

#include "MemoryRecord.h"

#include <stdexcept>

namespace quarn::test {

LiveRadio::LiveRadio(std::vector<std::string> simArgs, std::chrono::milliseconds replyTimeout,
                     std::uint32_t portTimeout)
    : Sim(std::move(simArgs)), Loop(replyTimeout) {
    Loop.OnTick = [this] { Exchange.Timer1Timer(); };
    ConnectHeadless(Port, Exchange, Loop);
    // Must be set before ComInit, since the path exists only once Sim has started.
    Port.DevicePath = [this](unsigned) { return Sim.PtyPath(); };
    Port.SetBaud(9600);
    Port.SetTimeout(portTimeout);
    Port.ComInit();
    if (!Port.PortOk())
        throw std::runtime_error("port did not open: " + Port.PortError());
}

LiveRadio::~LiveRadio() {
    Port.ComClose();
}

std::vector<ChannelTable::Slot> LiveRadio::DumpedSlots() {
    Sim.Stop();
    const auto values = Sim.DumpedValues();
    auto value = [&](const std::string &key, const std::string &none) {
        auto found = values.find(key);
        return found == values.end() ? none : found->second;
    };
    std::vector<ChannelTable::Slot> slots;
    for (int i = 0; i < ChannelTable::kSlotCount; ++i) {
        const std::string id = ChannelTable::ChannelId(i);
        // A channel absent from the dump becomes {DefaultRecord, "", ""}, the same value an empty
        // image slot has, so both sides compare equal.
        slots.push_back({value("MR 0,0," + id, std::string(DefaultRecord)),
                         value("MR 0,1," + id, ""), value("MNA 0," + id, "")});
    }
    return slots;
}

} // namespace quarn::test
