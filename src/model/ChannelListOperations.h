#pragma once

#include "ChannelTable.h"

namespace quarn {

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

    // The sort key of a name: upper case (Latin-1 letters too), compared bytewise.
    static std::string NameKey(const std::string &name);

private:
    void StoreRow(int index, const ChannelTable::Slot &row);

    ChannelTable &table_;
};

} // namespace quarn
