#pragma once

#include "ChannelTable.h"
#include "RadioModel.h"

#include <string>
#include <utility>
#include <vector>

namespace quarn {

// One field to set on many channels at once, with its value.
struct ChannelFieldValue {
    enum class Field { Tone, Ctcss, Step, Shift, Reverse, Lockout };
    Field Kind = Field::Tone;
    // Tone, Ctcss, Reverse, Lockout: on or off. Turning tone or CTCSS on turns the other off,
    // as the editor does; turning one off keeps the channel's frequency of it.
    bool On = false;
    int ToneIndex = 7;   // Tone, Ctcss turned on: the item of ToneTable
    int StepIndex = 0;   // Step: the item of StepTable
    int ShiftChoice = 1; // Shift: the editor's offset choice, 1 Simplex, 2 +Shift, 3 -Shift
    Hertz Offset = 0;    // Shift with +Shift or -Shift

    // "step 12.5 kHz", "tone 88.5 Hz", "CTCSS off", "+shift 0.60 MHz", "simplex", "lockout on".
    std::string Text(char separator) const;
};

// What setting a field on a range of slots did.
struct SetFieldOutcome {
    std::vector<int> Changed;                         // slots that took the value
    int Already = 0;                                  // filled slots that held it already
    std::vector<std::pair<int, std::string>> Skipped; // slots the value does not fit, and why

    // The status bar's report: "Set step 12.5 kHz on 5 channels; skipped 003, 017: 003 ...;
    // 017 ...".
    std::string Report(const ChannelFieldValue &value, char separator) const;
};

// The whole-channel operations of the channel list on slot ranges: copy into the table's copy
// buffer, clear or close a cut range, insert or paste the copied rows, and sort a range. Every
// slot they change is stored like an edit (its change mark and UnsavedChanges set where a text
// differs). The editor's list commands drive them with the grid's selection.
class ChannelListOperations {
public:
    enum class SortKey { Name, Frequency };

    explicit ChannelListOperations(ChannelTable &table) : table_(table) {}

    // A range that starts among the regular channels never reaches into the L/U slots.
    static int ClipLast(int first, int last);
    // The receive record, transmit record and name of an empty channel.
    static ChannelTable::Slot EmptyRow();

    // Slots first..last (clipped) into the copy buffer; CopyCount becomes their number.
    void Copy(int first, int last);
    // Stores an empty row into slots first..last (clipped).
    void ClearRange(int first, int last);
    // Closes the gap of the cut range first..last (clipped) by moving the regular channels
    // after it up; the freed slots at the end of 000-199 become empty. Nothing for a range
    // that starts among the L/U slots.
    void ShrinkRange(int first, int last);
    // How many filled channels an Insert at slot p would push past 199.
    int InsertDropCount(int p) const;
    // The copied rows go in at slot p and the channels from p on move down by CopyCount;
    // rows past 199 are dropped. Nothing for an L/U slot.
    void Insert(int p);
    // The copied rows overwrite the slots from i on, up to 199 (or U9 from an L/U slot).
    void Overwrite(int i);
    // Selection sort of slots first..last (no clipping) by the key, smallest first; among
    // equal keys the first met wins each pass, so equal keys may change their order.
    void Sort(int first, int last, SortKey key);

    // Sets one field on the filled channels of slots first..last (clipped): only that field's
    // characters of the record change (and, for tone or CTCSS turned on, the other's flag; for
    // a shift on a split channel, its form and transmit record), so every other value stays as
    // stored, also one the editor would show otherwise. Empty slots are not touched. A channel
    // the value does not fit is left as it is and named: a step its receive frequency is not a
    // multiple of, a shift that puts the transmit frequency outside the band of the receive
    // frequency, or a record without the radio's layout.
    SetFieldOutcome SetField(int first, int last, const ChannelFieldValue &value,
                             char separator);

    // The first empty slots, one for each row, from slot `from` on, wrapping round at the end:
    // among 000-199 from a regular slot, among the L/U slots from one of those. Empty when
    // there are fewer empty slots than rows; then nothing is placed.
    std::vector<int> FreeSlotsFor(int from, std::size_t rows) const;
    // The empty slots of the part FreeSlotsFor(from, ...) searches.
    int FreeSlotCount(int from) const;
    // Stores the rows into FreeSlotsFor(from, rows.size()) and returns those slots (none when
    // they do not fit).
    std::vector<int> PlaceIntoFree(int from, const std::vector<ChannelTable::Slot> &rows);
    // The copied rows in use, in their order: an empty slot among them is no channel to paste.
    std::vector<ChannelTable::Slot> CopiedChannels() const;
    // The copied channels in use, placed so; the empty slots among the copied rows are left
    // out.
    std::vector<int> PasteIntoFree(int from);

    // Slots as a list of ids, runs of regular slots joined: "005, 010-012, L0".
    static std::string SlotListText(const std::vector<int> &slots);

    // The sort key of a name: upper case (Latin-1 letters too), compared bytewise.
    static std::string NameKey(const std::string &name);

private:
    void StoreRow(int index, const ChannelTable::Slot &row);

    ChannelTable &table_;
};

} // namespace quarn
