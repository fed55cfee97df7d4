/*
 * Gathers the change marks of an image from its lists and settings blocks, once as a count for the
 * user and once as a plain vector for comparison. The count leaves out what the selected model
 * does not transfer, the vector does not. Both walk the same sources, so a new list or block has
 * to be added to both.
 */
#include "ChangeMarks.h"

#include "RadioImage.h"

namespace quarn {

namespace {

// A row can be marked and still not be transferred; such a row is not counted.
int CountBlock(const SettingsBlock &block) {
    int n = 0;
    for (int row = 0; row < block.RowCount(); ++row)
        if (block.ChangeMark(row) && block.Transferred(row))
            ++n;
    return n;
}

std::string Counted(int n, const char *one, const char *many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

ChangeMarkCount ChangeMarkCount::Of(const RadioImage &image) {
    ChangeMarkCount count;
    for (int i = 0; i < ChannelTable::kSlotCount; ++i)
        count.Entries += image.Channels.ChangeMark(i) ? 1 : 0;
    for (int i = 0; i < VfoTable::kEntryCount; ++i)
        count.Entries += image.Vfos.ChangeMark(i) ? 1 : 0;
    // Model E has no call channels to send.
    if (image.CallChannels.CommandCount() > 0)
        for (int i = 0; i < CallChannelTable::kEntryCount; ++i)
            count.Entries += image.CallChannels.ChangeMark(i) ? 1 : 0;
    for (int i = 0; i < DtmfTable::kMemoryCount; ++i)
        count.Entries += image.Dtmf.ChangeMark(i) ? 1 : 0;
    // The DTMF options count as settings, although they live in the same table as the memories
    // counted above.
    for (auto option : {DtmfTable::TxSpeedOption, DtmfTable::TxHoldOption, DtmfTable::PauseOption})
        count.Settings += image.Dtmf.OptionMark(option) ? 1 : 0;
    count.Settings += CountBlock(image.RadioSettings) + CountBlock(image.AprsSettings) +
                      CountBlock(image.SstvSettings);
    return count;
}

// Two results can be compared position by position because the order is fixed. The call channels
// are included even when the model has none to send.
std::vector<bool> ChangeMarkState(const RadioImage &image) {
    std::vector<bool> marks;
    for (int i = 0; i < ChannelTable::kSlotCount; ++i)
        marks.push_back(image.Channels.ChangeMark(i));
    for (int i = 0; i < VfoTable::kEntryCount; ++i)
        marks.push_back(image.Vfos.ChangeMark(i));
    for (int i = 0; i < CallChannelTable::kEntryCount; ++i)
        marks.push_back(image.CallChannels.ChangeMark(i));
    for (int i = 0; i < DtmfTable::kMemoryCount; ++i)
        marks.push_back(image.Dtmf.ChangeMark(i));
    for (auto option : {DtmfTable::TxSpeedOption, DtmfTable::TxHoldOption, DtmfTable::PauseOption})
        marks.push_back(image.Dtmf.OptionMark(option));
    // The three blocks have different types, so the list type has to be spelled out to hold them
    // as base pointers.
    for (const SettingsBlock *block : std::initializer_list<const SettingsBlock *>{
             &image.RadioSettings, &image.AprsSettings, &image.SstvSettings})
        for (int row = 0; row < block->RowCount(); ++row)
            marks.push_back(block->ChangeMark(row));
    return marks;
}

// Both parts appear as soon as one is above zero: 1 and 0 give "1 entry and 0 settings marked".
std::string ChangeMarkCount::Text() const {
    if (Entries == 0 && Settings == 0)
        return "No changes marked";
    return Counted(Entries, "entry", "entries") + " and " +
           Counted(Settings, "setting", "settings") + " marked";
}

} // namespace quarn
