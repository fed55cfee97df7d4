/*
 * Carries out the edits that touch many channels at once: copying, clearing, closing gaps,
 * inserting, pasting, setting one field and sorting. Copy fills the table's CopyBuffer and
 * CopyCount, and Insert, Overwrite and PasteIntoFree take their rows from there, so they depend on
 * an earlier Copy. Every change to a slot goes through StoreRow, which leaves marking to the table
 * and refreshes the grid row. Ranges are slot indexes with both ends included. The regular
 * channels and the slots after them are kept apart, except in Sort, which takes its range as
 * given.
 */
#include "ChannelListOperations.h"

#include "FrequencyBands.h"

#include <algorithm>
#include <optional>

namespace quarn {

namespace {

// Slots 0 to kRegular - 1 are the regular channels; kRegular to kSlots - 1 are the others, such as
// L0 and U0.
constexpr int kRegular = ChannelTable::kRegularCount;
constexpr int kSlots = ChannelTable::kSlotCount;

// An index outside the table gives "?", so report texts can be built for a value that was refused.
const char *ToneText(int index) {
    return index >= 0 && index < static_cast<int>(ToneTable.size())
               ? ToneTable[static_cast<std::size_t>(index)]
               : "?";
}

const char *StepText(int index) {
    return index >= 0 && index < static_cast<int>(StepTable.size())
               ? StepTable[static_cast<std::size_t>(index)].text
               : "?";
}

// The band whose transmit frequencies a channel received on rx may use.
std::optional<FrequencyBand> BandFor(Hertz rx) {
    // The transmit band is preferred. A frequency outside it can still fall into one of the two
    // wider checks, and with no band at all the caller does not limit the transmit frequency.
    if (std::optional<FrequencyBand> band = TransmitBandOf(rx))
        return band;
    if (kVhfBand.Holds(rx))
        return kVhfBand;
    if (kUhfBand.Holds(rx))
        return kUhfBand;
    return std::nullopt;
}

// Characters pos.. of the record replaced by `text`; the record has its form's layout, so
// they exist. Written character by character: string::replace with a literal draws false
// -Wrestrict warnings from GCC 12 at -O3.
void Put(std::string &record, int pos, std::string_view text) {
    // Positions count from 1, so pos 13 is index 12. A position past the end throws from at()
    // instead of lengthening the record.
    for (std::size_t k = 0; k < text.size(); ++k)
        record.at(static_cast<std::size_t>(pos - 1) + k) = text[k];
}

// The tone number of a ToneTable item, as the record holds it; empty for no such item.
std::string ToneNumberText(int index) {
    // Checked here because the result is written over exactly two characters; the empty text tells
    // ApplyField to refuse the value.
    if (index < 0 || index >= static_cast<int>(ToneTable.size()))
        return {};
    return ZeroPadded(ToneIndexToNumber(index), 2);
}

// The channel's records with the value put into its field's characters, and nothing else
// changed: a value of another field stays as stored, also one the editor would show otherwise.
// Why the value does not fit, or empty.
std::string ApplyField(ChannelTable::Slot &slot, const ChannelFieldValue &v, Hertz rx,
                       char separator) {
    using Field = ChannelFieldValue::Field;
    std::string &rec = slot.RxRecord;
    const bool split = IsSplitRecord(rec);
    switch (v.Kind) {
    case Field::Tone:
    case Field::Ctcss: {
        // Turning one on turns the other off, as the editor's boxes do; turning one off keeps
        // the channel's frequency of it.
        const bool tone = v.Kind == Field::Tone;
        if (v.On) {
            const std::string number = ToneNumberText(v.ToneIndex);
            if (number.empty())
                return "no such tone";
            // Characters 19 and 21 are the on flags of tone and CTCSS, 24 and 28 the start of
            // their two-digit numbers. Turning tone on thus writes the number at 24, "0" at 21 and
            // then "1" at 19.
            Put(rec, tone ? 24 : 28, number);
            Put(rec, tone ? 21 : 19, "0");
        }
        Put(rec, tone ? 19 : 21, v.On ? "1" : "0");
        break;
    }
    case Field::Step: {
        const Hertz step = StepHertzOf(v.StepIndex);
        if (step <= 0)
            return "no such step";
        // The receive frequency must be a whole multiple of the step. 145512500 Hz passes with
        // 12500 Hz (11641 steps) but is refused with 5000 Hz, where 2500 Hz remain. The test above
        // also keeps a zero step out of this division.
        if (rx % step != 0)
            return "frequency " + FormatFrequencyMHz(rx, separator) +
                   " MHz is not on a step of " + StepText(v.StepIndex);
        Put(rec, 13, std::to_string(v.StepIndex));
        break;
    }
    case Field::Shift: {
        // The offset as the editor's offset edit holds it: in hundredths of a MHz.
        const Hertz offset = (v.Offset + 5000) / 10000 * 10000;
        // Choices 2 and 3 are plus and minus, 1 is simplex. The unrounded offset is tested for
        // being negative, because -4000 would round to 0 and slip through; the upper limit is what
        // nine digits can hold.
        if (v.ShiftChoice == 2 || v.ShiftChoice == 3) {
            if (v.Offset < 0 || offset > 999999999)
                return "no such offset";
            const Hertz tx = v.ShiftChoice == 2 ? rx + offset : rx - offset;
            // The transmit frequency is checked with the rounded offset, the one that gets stored:
            // 604999 Hz becomes 600000 and 605000 becomes 610000.
            const std::optional<FrequencyBand> band = BandFor(rx);
            if (band && !band->Holds(tx))
                return TransmitOutsideBandText(FormatFrequencyMHz(tx, separator), *band,
                                               separator);
        } else if (v.ShiftChoice != 1) {
            return "no such shift";
        }
        // The record counts from 0 where the choice counts from 1: simplex is 0, plus 1, minus 2.
        const std::string shift = std::to_string(v.ShiftChoice - 1);
        if (split) {
            // No longer a split channel: the normal form, with the offset chosen (none for
            // simplex), the channel's mode and lockout, and no transmit record.
            rec = std::string(RecordField(rec, 1, 30)) +
                  ZeroPadded(v.ShiftChoice == 1 ? 0 : offset, 9) + "," +
                  std::string(RecordField(rec, 32)) + "," + std::string(RecordField(rec, 34));
            slot.TxRecord.clear();
        } else if (v.ShiftChoice != 1) {
            // For a channel that is already in normal form, choosing simplex skips this, so its
            // stored offset survives and only the shift digit changes.
            Put(rec, 31, ZeroPadded(offset, 9));
        }
        // Written last, so that it also lands in a record just rebuilt from the split form.
        Put(rec, 15, shift);
        break;
    }
    case Field::Reverse:
        Put(rec, 17, v.On ? "1" : "0");
        break;
    case Field::Lockout:
        // The last character of either form. The form was determined before the switch, and this
        // case does not change it.
        Put(rec, split ? kSplitRecordLength : kNormalRecordLength, v.On ? "1" : "0");
        break;
    }
    return {};
}

} // namespace

std::string ChannelFieldValue::Text(char separator) const {
    const char *onOff = On ? "on" : "off";
    switch (Kind) {
    case Field::Tone:
        return On ? std::string("tone ") + ToneText(ToneIndex) : "tone off";
    case Field::Ctcss:
        return On ? std::string("CTCSS ") + ToneText(ToneIndex) : "CTCSS off";
    case Field::Step:
        return std::string("step ") + StepText(StepIndex);
    case Field::Shift:
        // Two decimals match the hundredths of a MHz to which ApplyField rounds the offset. Other
        // choices read as simplex.
        if (ShiftChoice == 2 || ShiftChoice == 3)
            return std::string(ShiftChoice == 2 ? "+shift " : "-shift ") +
                   FormatFixedMHz(Offset, 2, separator) + " MHz";
        return "simplex";
    case Field::Reverse:
        return std::string("reverse ") + onOff;
    case Field::Lockout:
        return std::string("lockout ") + onOff;
    }
    return {};
}

std::string SetFieldOutcome::Report(const ChannelFieldValue &value, char separator) const {
    // Channels that already had the value count as set. With 3 changed and 2 already right, the
    // text says 5 channels and adds "(2 had it already)".
    const int set = static_cast<int>(Changed.size()) + Already;
    if (set == 0 && Skipped.empty())
        return "Nothing set: the selected slots are empty.";
    // "Set step 12.5 kHz on 5 channels", but "Set lockout on for 5 channels".
    using Field = ChannelFieldValue::Field;
    const bool onOff = value.Kind == Field::Reverse || value.Kind == Field::Lockout ||
                       ((value.Kind == Field::Tone || value.Kind == Field::Ctcss) && !value.On);
    std::string text = "Set " + value.Text(separator) + (onOff ? " for " : " on ") +
                       std::to_string(set) + (set == 1 ? " channel" : " channels");
    if (Already > 0)
        text += " (" + std::to_string(Already) + " had it already)";
    if (!Skipped.empty()) {
        // The skipped slots are listed first and the reasons follow, each with its channel again,
        // as in "skipped 012, 013: 012 why; 013 why".
        std::vector<int> slots;
        std::string reasons;
        for (const auto &[slot, why] : Skipped) {
            slots.push_back(slot);
            reasons += (reasons.empty() ? "" : "; ") + ChannelTable::ChannelId(slot) + " " + why;
        }
        text += "; skipped ";
        for (std::size_t k = 0; k < slots.size(); ++k)
            text += (k ? ", " : "") + ChannelTable::ChannelId(slots[k]);
        text += ": " + reasons;
    }
    return text + ".";
}

int ChannelListOperations::ClipLast(int first, int last) {
    // A range that starts among the regular channels ends at the last of them. One that starts
    // behind them is returned unchanged, so callers still limit it to the table.
    return first < kRegular && last >= kRegular ? kRegular - 1 : last;
}

ChannelTable::Slot ChannelListOperations::EmptyRow() {
    return {std::string(DefaultRecord), "", ""};
}

void ChannelListOperations::StoreRow(int index, const ChannelTable::Slot &row) {
    // The row is stored before its grid text is refreshed, so that the grid shows the new content.
    // Storing an unchanged row is left to the table to recognise.
    table_.AssignIfChanged(index, row.RxRecord, row.Name, row.TxRecord);
    table_.UpdateGridRow(index);
}

void ChannelListOperations::Copy(int first, int last) {
    if (first < 0 || first >= kSlots)
        return;
    last = std::min(ClipLast(first, last), kSlots - 1);
    if (last < first)
        return;
    // Rows are copied as they are, empty ones included. An invalid range returns above and leaves
    // the earlier copy in place.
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
    // Rows behind the range move up and empty rows fill the end: removing 10 to 12 puts 13 into
    // 10, and the last three regular slots become empty. With last not below first, src stays
    // ahead of j, so each row is read before its slot is overwritten.
    int src = ClipLast(first, last) + 1;
    for (int j = first; j < kRegular; ++j, ++src)
        StoreRow(j, src < kRegular ? ChannelTable::Slot(table_.At(src)) : EmptyRow());
}

int ChannelListOperations::InsertDropCount(int p) const {
    if (p < 0 || p >= kRegular)
        return 0;
    int dropped = 0;
    // The rows pushed out are the last CopyCount regular slots, or all from p on if fewer remain.
    // Empty ones are not counted, as nothing is lost with them.
    for (int s = std::max(p, kRegular - table_.CopyCount); s < kRegular; ++s)
        if (!IsEmptyRecord(table_.At(s).RxRecord))
            ++dropped;
    return dropped;
}

void ChannelListOperations::Insert(int p) {
    if (p < 0 || p >= kRegular)
        return;
    // The whole new content from p to the last regular slot is collected before anything is
    // stored. Storing at once would overwrite rows that still have to move down.
    std::vector<ChannelTable::Slot> rows;
    for (int k = 0; k < table_.CopyCount && p + static_cast<int>(rows.size()) < kRegular; ++k)
        rows.push_back(table_.CopyBuffer[static_cast<std::size_t>(k)]);
    // Fills what the copied rows leave free with the old rows from p on; those that no longer fit
    // are dropped.
    for (int s = p; p + static_cast<int>(rows.size()) < kRegular; ++s)
        rows.push_back(table_.At(s));
    for (std::size_t j = 0; j < rows.size(); ++j)
        StoreRow(p + static_cast<int>(j), rows[j]);
}

void ChannelListOperations::Overwrite(int i) {
    if (i < 0 || i >= kSlots)
        return;
    // Pasting stops at the end of the group it started in, and copied rows beyond that are
    // ignored. Empty copied rows overwrite their targets too.
    const int limit = i >= kRegular ? kSlots : kRegular;
    for (int k = 0; k < table_.CopyCount && i < limit; ++k, ++i)
        StoreRow(i, table_.CopyBuffer[static_cast<std::size_t>(k)]);
}

SetFieldOutcome ChannelListOperations::SetField(int first, int last, const ChannelFieldValue &value,
                                                char separator) {
    SetFieldOutcome outcome;
    if (first < 0 || first >= kSlots)
        return outcome;
    last = std::min(ClipLast(first, last), kSlots - 1);
    for (int i = first; i <= last; ++i) {
        const ChannelTable::Slot slot = table_.At(i);
        if (IsEmptyRecord(slot.RxRecord))
            continue;
        const Hertz rx = RecordFrequency(slot.RxRecord);
        if (rx <= 0) {
            outcome.Skipped.emplace_back(i, "its frequency cannot be read");
            continue;
        }
        // ApplyField writes at fixed positions, so a record without the expected layout must be
        // turned away before it gets there.
        if (std::string why = RecordLayoutError(slot.RxRecord, RecordForm::Channel);
            !why.empty()) {
            outcome.Skipped.emplace_back(i, "cannot be shown (" + why + ")");
            continue;
        }
        // The value is tried on a copy, so a refusal leaves the stored slot untouched.
        ChannelTable::Slot set = slot;
        const std::string why = ApplyField(set, value, rx, separator);
        if (!why.empty()) {
            outcome.Skipped.emplace_back(i, why);
            continue;
        }
        // Equal records mean the channel had the value before. It is counted but neither stored
        // nor listed as changed.
        if (set.RxRecord == slot.RxRecord && set.TxRecord == slot.TxRecord) {
            ++outcome.Already;
            continue;
        }
        StoreRow(i, set);
        outcome.Changed.push_back(i);
    }
    return outcome;
}

std::vector<int> ChannelListOperations::FreeSlotsFor(int from, std::size_t rows) const {
    std::vector<int> slots;
    if (from < 0 || from >= kSlots || rows == 0)
        return slots;
    const int begin = from < kRegular ? 0 : kRegular;
    const int end = from < kRegular ? kRegular : kSlots;
    const int count = end - begin;
    for (int k = 0; k < count && slots.size() < rows; ++k) {
        // The search starts at from and wraps round within its group. With 200 regular channels
        // and from 198, it visits 198, 199, 000, 001 and so on, so the result need not be
        // ascending.
        const int i = begin + (from - begin + k) % count;
        if (IsEmptyRecord(table_.At(i).RxRecord))
            slots.push_back(i);
    }
    // All or nothing: too few free slots give an empty list, never a partial one.
    if (slots.size() < rows)
        slots.clear();
    return slots;
}

int ChannelListOperations::FreeSlotCount(int from) const {
    if (from < 0 || from >= kSlots)
        return 0;
    int count = 0;
    // Counts over the same group that FreeSlotsFor searches, wherever in it from lies.
    for (int i = from < kRegular ? 0 : kRegular; i < (from < kRegular ? kRegular : kSlots); ++i)
        if (IsEmptyRecord(table_.At(i).RxRecord))
            ++count;
    return count;
}

std::vector<int> ChannelListOperations::PlaceIntoFree(int from,
                                                      const std::vector<ChannelTable::Slot> &rows) {
    const std::vector<int> slots = FreeSlotsFor(from, rows.size());
    // The list is empty when the rows do not all fit, so nothing is stored then. Otherwise
    // slots[k] receives rows[k], and the returned order matches the rows.
    for (std::size_t k = 0; k < slots.size(); ++k)
        StoreRow(slots[k], rows[k]);
    return slots;
}

std::vector<ChannelTable::Slot> ChannelListOperations::CopiedChannels() const {
    std::vector<ChannelTable::Slot> rows;
    // The count is limited to the buffer's size before it is used as an index. Empty rows are left
    // out below, so gaps in the copied range take up no free slot.
    const int count = std::clamp(table_.CopyCount, 0, static_cast<int>(table_.CopyBuffer.size()));
    for (int k = 0; k < count; ++k) {
        const ChannelTable::Slot &row = table_.CopyBuffer[static_cast<std::size_t>(k)];
        if (!IsEmptyRecord(row.RxRecord))
            rows.push_back(row);
    }
    return rows;
}

std::vector<int> ChannelListOperations::PasteIntoFree(int from) {
    return PlaceIntoFree(from, CopiedChannels());
}

std::string ChannelListOperations::SlotListText(const std::vector<int> &slots) {
    std::string text;
    for (std::size_t k = 0; k < slots.size();) {
        std::size_t end = k;
        // Consecutive regular slots are joined into a run, the others are named one by one: slots
        // 3, 4, 5 and 9 become "003-005, 009".
        while (end + 1 < slots.size() && slots[end + 1] == slots[end] + 1 &&
               slots[end + 1] < kRegular)
            ++end;
        if (!text.empty())
            text += ", ";
        text += ChannelTable::ChannelId(slots[k]);
        // Appended piece by piece: "literal" + string draws false -Wrestrict warnings from
        // GCC 12 at -O3.
        if (end > k)
            text.append(1, '-').append(ChannelTable::ChannelId(slots[end]));
        k = end + 1;
    }
    return text;
}

std::string ChannelListOperations::NameKey(const std::string &name) {
    std::string key = name;
    for (char &c : key) {
        auto u = static_cast<unsigned char>(c);
        // Folds Latin-1 small letters to capitals, which lie 0x20 lower. 0xF7 is the division sign
        // and 0xFF has no capital in Latin-1, so both stay. The unsigned copy is needed because
        // char may be signed, which would make the upper range negative.
        if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
            c = static_cast<char>(u - 0x20);
    }
    return key;
}

void ChannelListOperations::Sort(int first, int last, SortKey key) {
    // A range reaching outside the table is refused here, not shortened as in the other
    // operations.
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
    // Selection sort: each pass finds the smallest remaining row and swaps it into place p. The
    // strict comparison keeps the earliest of equal rows as the candidate.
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
