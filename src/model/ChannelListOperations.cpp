#include "ChannelListOperations.h"

#include <algorithm>

namespace quarn {

namespace {

constexpr int kRegular = ChannelTable::kRegularCount;
constexpr int kSlots = ChannelTable::kSlotCount;

} // namespace

int ChannelListOperations::ClipLast(int first, int last) {
    return first < kRegular && last >= kRegular ? kRegular - 1 : last;
}

ChannelTable::Slot ChannelListOperations::EmptyRow() {
    return {std::string(DefaultRecord), "", ""};
}

void ChannelListOperations::StoreRow(int index, const ChannelTable::Slot &row) {
    table_.AssignIfChanged(index, row.RxRecord, row.Name, row.TxRecord);
    table_.UpdateGridRow(index);
}

void ChannelListOperations::Copy(int first, int last) {
    if (first < 0 || first >= kSlots)
        return;
    last = std::min(ClipLast(first, last), kSlots - 1);
    if (last < first)
        return;
    for (int k = 0; first + k <= last; ++k)
        table_.CopyBuffer[static_cast<std::size_t>(k)] = table_.At(first + k);
    table_.CopyCount = last - first + 1;
}

void ChannelListOperations::ClearRange(int first, int last) {
    if (first < 0 || first >= kSlots)
        return;
    last = std::min(ClipLast(first, last), kSlots - 1);
    for (int i = first; i <= last; ++i)
        StoreRow(i, EmptyRow());
}

void ChannelListOperations::ShrinkRange(int first, int last) {
    if (first < 0 || first >= kRegular)
        return;
    int src = ClipLast(first, last) + 1;
    for (int j = first; j < kRegular; ++j, ++src)
        StoreRow(j, src < kRegular ? ChannelTable::Slot(table_.At(src)) : EmptyRow());
}

int ChannelListOperations::InsertDropCount(int p) const {
    if (p < 0 || p >= kRegular)
        return 0;
    int dropped = 0;
    for (int s = std::max(p, kRegular - table_.CopyCount); s < kRegular; ++s)
        if (!IsEmptyRecord(table_.At(s).RxRecord))
            ++dropped;
    return dropped;
}

void ChannelListOperations::Insert(int p) {
    if (p < 0 || p >= kRegular)
        return;
    std::vector<ChannelTable::Slot> rows;
    for (int k = 0; k < table_.CopyCount && p + static_cast<int>(rows.size()) < kRegular; ++k)
        rows.push_back(table_.CopyBuffer[static_cast<std::size_t>(k)]);
    for (int s = p; p + static_cast<int>(rows.size()) < kRegular; ++s)
        rows.push_back(table_.At(s));
    for (std::size_t j = 0; j < rows.size(); ++j)
        StoreRow(p + static_cast<int>(j), rows[j]);
}

void ChannelListOperations::Overwrite(int i) {
    if (i < 0 || i >= kSlots)
        return;
    const int limit = i >= kRegular ? kSlots : kRegular;
    for (int k = 0; k < table_.CopyCount && i < limit; ++k, ++i)
        StoreRow(i, table_.CopyBuffer[static_cast<std::size_t>(k)]);
}

std::string ChannelListOperations::NameKey(const std::string &name) {
    std::string key = name;
    for (char &c : key) {
        auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
            c = static_cast<char>(u - 0x20);
    }
    return key;
}

void ChannelListOperations::Sort(int first, int last, SortKey key) {
    if (first < 0 || last >= kSlots || first >= last)
        return;
    // Sort a copy, then store the rows: every slot whose content changed is marked like an
    // edit, so a changed-only upload sends the new order and the window knows it is unsaved.
    std::vector<ChannelTable::Slot> rows;
    for (int i = first; i <= last; ++i)
        rows.push_back(table_.At(i));
    auto less = [key](const ChannelTable::Slot &a, const ChannelTable::Slot &b) {
        if (key == SortKey::Name)
            return NameKey(a.Name) < NameKey(b.Name);
        return RecordFrequency(a.RxRecord) < RecordFrequency(b.RxRecord);
    };
    for (std::size_t p = 0; p + 1 < rows.size(); ++p) {
        std::size_t m = p;
        for (std::size_t b = p + 1; b < rows.size(); ++b)
            if (less(rows[b], rows[m]))
                m = b;
        std::swap(rows[p], rows[m]);
    }
    for (std::size_t j = 0; j < rows.size(); ++j)
        StoreRow(first + static_cast<int>(j), rows[j]);
}

} // namespace quarn
