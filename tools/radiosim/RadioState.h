#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::radiosim {

enum class Model { A, E };

// One memory channel as the radio keeps it. An empty receive record is an empty channel; a
// channel is split when it has a transmit record.
struct MemorySlot {
    std::string rx;
    std::string tx;
    std::string name;

    bool Empty() const { return rx.empty(); }
};

// Everything the virtual radio remembers: memory channels, VFOs, call channels, DTMF memories
// and all settings. Values are addressed by the radio's own read command ("MR 0,0,005", "BC",
// "BEL 1", "PV 6") and held as the text that follows the reply's prefix, so reading a value
// back gives exactly what was written. Owned by the simulator's main and by tests.
class RadioState {
public:
    static constexpr int kSlotCount = 220;

    enum class Status {
        Ok,
        NoValue,  // the radio has nothing there (empty channel, channel not split)
        Unknown,  // no such value on this model
        BadValue, // the value does not have the value's shape
    };

    struct Lookup {
        Status status = Status::Unknown;
        std::string value;
    };

    explicit RadioState(Model model);

    Model GetModel() const { return model_; }

    Lookup Get(std::string_view key) const;
    // Writing a receive record makes a channel non-split (its transmit record follows in a
    // separate write); a receive record with frequency zero empties the channel.
    Status Set(std::string_view key, std::string_view value);
    // Empties a memory channel: receive record, transmit record and name.
    Status EraseSlot(std::string_view channelId);

    const MemorySlot &Slot(int index) const { return slots_.at(static_cast<std::size_t>(index)); }
    int UsedSlotCount() const;

    // The state as "key=value" lines; Load accepts the same lines (and '#' comments, blank
    // lines) on top of the start-up state and reports the first bad line.
    std::string Dump() const;
    bool Load(std::string_view text, std::string &error);

    // "000" to "199", then L0, U0, L1, U1, ... U9 for 200 to 219.
    static std::string ChannelId(int index);
    // The slot index of a channel id, or -1.
    static int SlotIndex(std::string_view channelId);
    // The radio's VFO numbers, in the order the state keeps them.
    static constexpr std::array<int, 4> kVfoNumbers = {1, 2, 3, 6};

private:
    enum class Cell {
        SlotRx,
        SlotTx,
        SlotName,
        VfoRecord,
        VfoLimits,
        Power,
        CallRx,
        CallTx,
        DtmfCode,
        DtmfName,
        Setting,
    };
    struct CellRef {
        Cell cell;
        int index;
    };
    struct VfoEntry {
        std::string record;
        std::string limits;
    };
    struct CallChannel {
        std::string rx;
        std::string tx;
    };
    struct DtmfMemory {
        std::string code;
        std::string name;
    };

    bool Resolve(std::string_view key, CellRef &ref) const;
    bool SettingExists(std::size_t index) const;
    void DumpSettings(std::string &out, bool linkGroup) const;

    Model model_;
    std::array<MemorySlot, kSlotCount> slots_;
    std::array<VfoEntry, 4> vfos_;
    std::array<std::string, 2> powers_;
    std::array<CallChannel, 2> calls_;
    std::array<DtmfMemory, 10> dtmf_;
    std::vector<std::string> settings_;
};

} // namespace quarn::radiosim
