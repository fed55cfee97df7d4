#pragma once

#include "ImageState.h"
#include "MarkedEntry.h"
#include "RadioLink.h"
#include "SaveFileLines.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace quarn {

// The radio's 220 memory channels (000-199, then L0, U0, L1, ... U9) with their change marks.
// Reads and writes them over the radio link, stores them in save files, gives the channel
// grid its rows and moves one slot at a time into and out of the memory editor. The radio
// image owns exactly one.
class ChannelTable {
public:
    static constexpr int kSlotCount = 220;
    static constexpr int kRegularCount = 200;

    struct Slot {
        std::string RxRecord;
        std::string TxRecord;
        std::string Name;
        bool operator==(const Slot &) const = default;
    };

    explicit ChannelTable(ImageState &state);

    static std::string ChannelId(int index);

    void ResetToDefaults();
    int CommandCount() const { return kSlotCount; }

    const Slot &At(int index) const { return slots_.at(static_cast<std::size_t>(index)); }
    bool ChangeMark(int index) const { return marks_.at(static_cast<std::size_t>(index)); }
    // Column 1 and column 2 of the slot's grid row.
    std::string GridLabel(int index) const { return ChannelId(index); }
    const std::string &GridText(int index) const
    {
        return gridText_.at(static_cast<std::size_t>(index));
    }

    void UpdateGridRow(int index);
    void AssignIfChanged(int index, const std::string &rxRecord, const std::string &name,
                         const std::string &txRecord);
    // Puts the slot into the editor and makes it current. A record that cannot be shown (a
    // letter in a field that escaped the layout check) leaves the editor empty and not
    // editable, with the reason in the editor state; nothing of it is stored back. A value the
    // editor shows only approximately leaves it editable, with a note in the editor state.
    void ShowInEditor(int index);
    // Stores the editor into the current slot. Of the receive record, the transmit record and
    // the name, each part whose controls are as shown stays as stored, so a slot changes only
    // where the user changed it. Leaving an empty channel that was only looked at keeps its
    // stored record: the empty editor builds a different step digit, which would otherwise
    // mark a channel nobody changed. The Clear button stores the empty editor on purpose
    // (storeEmptyAsShown), so a cleared slot is written as an erase.
    void CollectFromEditor(bool storeEmptyAsShown = false);
    // Each value of a slot the program does not know, "channel 005 shift 3", in slot order.
    std::vector<std::string> UnknownValues() const;

    void ReadFromRadio(RadioLink &link, const ReadSelection &only = {});
    // The read steps (one per slot) whose values a write, all or changed only, sends.
    ReadSelection WrittenSteps(bool all) const;
    void ReadSlot(RadioLink &link, int index);
    void WriteToRadio(RadioLink &link, bool all);
    void WriteSlot(RadioLink &link, int index, bool all);

    void LoadFromFile(SaveFileReader &reader);
    // Reads the section's lines and returns what stores them: a load checks every line of the
    // file before any section takes a value.
    std::function<void()> ParseFile(SaveFileReader &reader);
    void SaveToFile(SaveFileWriter &writer);

    // The undo history's view of the table: each slot with its change mark, in slot order.
    using UndoEntry = MarkedEntry<Slot>;
    std::vector<UndoEntry> UndoEntries() const;
    // Puts one slot and its mark back as they were and refreshes its grid row.
    void RestoreUndoEntry(std::size_t index, const UndoEntry &entry);

    int CurrentIndex = -1;
    std::vector<Slot> CopyBuffer = std::vector<Slot>(kSlotCount);
    int CopyCount = 0;

private:
    void SetMark(int index);
    // The editor's note on what it would not keep of the current slot.
    void UpdateKeptNote();

    ImageState &state_;
    std::array<Slot, kSlotCount> slots_;
    std::array<bool, kSlotCount> marks_{};
    std::array<std::string, kSlotCount> gridText_;
};

} // namespace quarn
