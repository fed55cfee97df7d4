// Fuzzes the command exchange's reply handling: packets in terminal mode and during a
// transfer, and queries through the public interface whose replies come from the input,
// cut into packets, with the reply timer running out when the input is used up. A channel
// read stores what came and shows it in the editor.
#include "CommandExchange.h"
#include "Errors.h"
#include "FuzzCheck.h"
#include "HeadlessViews.h"
#include "RadioImage.h"
#include "TransferProgress.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

using namespace quarn;
using fuzz::Check;

namespace {

class NullTimer : public ReplyTimer {
public:
    void Start() override { Armed = true; }
    void Stop() override { Armed = false; }
    bool Armed = false;
};

// The port and the event loop at once: each wait delivers the next packet from the input;
// with the input used up, the armed reply timer runs out.
class ScriptedPort : public PortWriter, public EventPump {
public:
    ScriptedPort(FuzzedDataProvider &input, NullTimer &timer) : input_(input), timer_(timer) {}
    void Write(const std::string &bytes) override { Written += bytes; }
    bool PortOk() const override { return true; }
    std::string PortError() const override { return {}; }
    void WaitForNextEvent() override {
        if (input_.remaining_bytes() > 0) {
            const auto length = input_.ConsumeIntegralInRange<std::size_t>(1, 64);
            Exchange->ComThread1PacketReceived(input_.ConsumeBytesAsString(length));
        } else {
            Check(timer_.Armed); // a wait with nothing left to come must have a deadline
            Exchange->Timer1Timer();
        }
    }
    CommandExchange *Exchange = nullptr;
    std::string Written;

private:
    FuzzedDataProvider &input_;
    NullTimer &timer_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    NullTimer timer;
    ScriptedPort port(input, timer);
    MemoryTerminalView terminal;
    MemoryStatusLine status;
    HiddenProgressView window;
    TransferProgress progress(window);
    CommandExchange exchange(port, port, timer, terminal, status, progress);
    port.Exchange = &exchange;

    // Packets while no transfer runs go to the terminal view.
    const int terminalPackets = input.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < terminalPackets; ++i)
        exchange.ComThread1PacketReceived(input.ConsumeRandomLengthString(200));

    exchange.TransferInProgress = true;
    RadioImage image;
    image.ResetToDefaults();
    image.Editor.TabSet1 = EditorPanelState::ChannelsTab;
    progress.Prepare("fuzz", 1000);
    try {
        const std::string reply = exchange.QueryCommand("ID\r", 4, 20, "none");
        Check(reply.size() <= 20);
        Check(exchange.LastReply().find('\r') == std::string::npos);
        // After the identity check, replies must answer their command (or be "N" or "?").
        exchange.CheckReplies = input.ConsumeBool();
        const int slot = input.ConsumeIntegralInRange(0, ChannelTable::kSlotCount - 1);
        image.Channels.ReadSlot(exchange, slot);
        Check(image.Channels.At(slot).RxRecord.size() <= 100);
        Check(image.Channels.At(slot).Name.size() <= 20);
        image.Channels.ShowInEditor(slot);
        while (input.remaining_bytes() > 0)
            exchange.ExecuteCommand("AI 0\r");
    } catch (const FailureText &) {
    } catch (const std::runtime_error &) {
    }
    return 0;
}
