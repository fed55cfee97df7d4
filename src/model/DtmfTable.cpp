/*
 * Holds the DTMF memories, each a code and a name, and three radio options, and moves them between
 * the editor, the radio link, save files and the undo history. A changed memory gets a change
 * mark, which lets WriteToRadio send only what differs; sending it clears the mark. An option also
 * carries a known flag and, if the radio answered with a value outside the list, that reply as
 * kept text. Only a known option is ever sent. Save files and undo entries cover the memories, not
 * the options.
 */
#include "DtmfTable.h"

#include <algorithm>

#include "InputFile.h"

#include "Errors.h"
#include "MemoryRecord.h"
#include "TextFit.h"

#include <memory>

namespace quarn {

namespace {

std::string TwoDigits(int index) {
    return ZeroPadded(index, 2);
}

// An option's reply value as a list index; anything the list does not have is refused, so no
// option ever holds a value its control cannot show.
// An option's reply is a number; one past the known items is the radio's own value, kept as
// it came. Anything else is a damaged reply.
int OptionNumber(const std::string &reply, int count, std::string &kept) {
    const int value = IntegerOrThrow(reply);
    // The caller passes kept in empty, so it stays empty exactly when the value is in the list.
    // The number is returned in either case, and the caller must fit it to its control.
    if (value < 0 || value >= count)
        kept = reply;
    return value;
}

// Indexed by Option, so the order here must follow the values of that enum. The progress steps
// after the memories use the same numbering.
const char *const kOptionCommands[] = {"TSP", "TXH", "PT"};

} // namespace

DtmfTable::DtmfTable(ImageState &state) : state_(state) {}

void DtmfTable::ResetToDefaults() {
    for (int i = 0; i < kMemoryCount; ++i) {
        memories_[static_cast<std::size_t>(i)] = {};
        marks_[static_cast<std::size_t>(i)] = false;
        UpdateGridRow(i);
    }
    // Grid row 1 stands for memory 0. Row 0 would give -1, which ShowInEditor and
    // CollectFromEditor take as no memory.
    CurrentIndex = state_.Editor.DtmfGridRow - 1;
    ResetOptions();
}

void DtmfTable::UpdateGridRow(int index) {
    if (state_.Observer)
        state_.Observer->DtmfRowChanged(index);
}

void DtmfTable::SetMark(int index) {
    marks_[static_cast<std::size_t>(index)] = true;
    state_.UnsavedChanges = true;
}

// Both texts and CurrentIndex are set before the observer hears of it, so a collect started from
// there compares the editor with the right memory.
void DtmfTable::ShowInEditor(int index) {
    if (index < 0)
        return;
    const Memory &memory = At(index);
    state_.Editor.Controls.DTMFEdit = memory.Code;
    state_.Editor.Controls.DTMFNameEdit = memory.Name;
    CurrentIndex = index;
    if (state_.Observer)
        state_.Observer->EditorChanged();
}

// Compares code and name one by one and marks the memory only on a difference, so looking at a
// memory does not cause a write. The texts are stored as typed; fitting them to the radio is left
// to WriteToRadio.
void DtmfTable::CollectFromEditor() {
    if (!state_.Editor.DtmfShown() || CurrentIndex < 0)
        return;
    const EditorControls &editor = state_.Editor.Controls;
    Memory &memory = memories_.at(static_cast<std::size_t>(CurrentIndex));
    if (memory.Code != editor.DTMFEdit) {
        memory.Code = editor.DTMFEdit;
        SetMark(CurrentIndex);
    }
    if (memory.Name != editor.DTMFNameEdit) {
        memory.Name = editor.DTMFNameEdit;
        SetMark(CurrentIndex);
    }
    UpdateGridRow(CurrentIndex);
}

void DtmfTable::ClearEntry() {
    state_.Editor.Controls.DTMFEdit.clear();
    state_.Editor.Controls.DTMFNameEdit.clear();
    // Storing through the normal collect marks a memory that had content, so a write of changes
    // only also sends the emptied texts.
    CollectFromEditor();
    if (state_.Observer)
        state_.Observer->EditorChanged();
}

void DtmfTable::OptionsChanged() {
    if (state_.Observer)
        state_.Observer->DtmfOptionsChanged();
}

void DtmfTable::MarkOption(Option option) {
    optionMarks_[option] = true;
    state_.UnsavedChanges = true;
}

void DtmfTable::SetTxSpeed(int index) {
    if (txSpeed_ == index)
        return;
    txSpeed_ = index;
    MarkOption(TxSpeedOption);
    OptionsChanged();
}

void DtmfTable::SetTxHold(bool on) {
    if (txHold_ == on)
        return;
    txHold_ = on;
    MarkOption(TxHoldOption);
    OptionsChanged();
}

void DtmfTable::UserSetTxSpeed(int index) {
    // Done before the setter, which returns early when the item is already shown. After a reset,
    // choosing speed 0 changes no value but still makes the option known, so a full write sends
    // it.
    optionKnown_[TxSpeedOption] = true;
    optionKept_[TxSpeedOption].clear();
    SetTxSpeed(index);
}

void DtmfTable::UserSetTxHold(bool on) {
    optionKnown_[TxHoldOption] = true;
    optionKept_[TxHoldOption].clear();
    SetTxHold(on);
}

void DtmfTable::UserSetPause(int index) {
    optionKnown_[PauseOption] = true;
    optionKept_[PauseOption].clear();
    if (pause_ == index)
        return;
    pause_ = index;
    MarkOption(PauseOption);
    OptionsChanged();
}

// The radio group and the check box report a stored change like a click.
void DtmfTable::StoreTxSpeed(int index) {
    SetTxSpeed(index);
}

void DtmfTable::StoreTxHold(bool on) {
    SetTxHold(on);
}

// The drop-down list reports only the user's choice.
void DtmfTable::StorePause(int index) {
    if (pause_ == index)
        return;
    // Sets no change mark, unlike the two stores above. An index of -1 stands for a list without a
    // choice.
    pause_ = index;
    OptionsChanged();
}

void DtmfTable::ResetOptions() {
    StoreTxSpeed(0);
    StoreTxHold(false);
    StorePause(2);
    // Must come after the stores, which can set marks through SetTxSpeed and SetTxHold. With the
    // known flags cleared, these defaults are not sent to a radio that was never asked for its own
    // values.
    optionMarks_ = {};
    optionKnown_ = {};
    optionKept_ = {};
}

void DtmfTable::ReadFromRadio(RadioLink &link, const ReadSelection &only) {
    for (int i = 0; i < kMemoryCount; ++i) {
        if (!Selected(only, static_cast<std::size_t>(i)))
            continue;
        const std::string n = TwoDigits(i);
        // Code and name arrive before the memory changes.
        std::string code = link.QueryCommand("DM " + n + "\r", 7, 100, "");
        // The start position grows with the command: DMN is one letter longer than DM, hence 8
        // instead of 7.
        std::string name = link.QueryCommand("DMN " + n + "\r", 8, 100, "");
        Memory &memory = memories_[static_cast<std::size_t>(i)];
        memory.Code = std::move(code);
        memory.Name = std::move(name);
        UpdateGridRow(i);
        link.StepProgress();
    }
    // The read may have replaced the memory on show. Without this the editor would keep the old
    // texts, and the next collect would store them over the new ones.
    ShowInEditor(state_.Editor.DtmfGridRow - 1);

    // A value past the known ones shows by the control's rule (the radio group's last item,
    // the flag off, the list without a choice) and stays unknown, so it is never sent back.
    auto read = [&](Option option, const char *query, int start, int count) {
        // The options follow the memories in the step numbering, so option 0 is step kMemoryCount.
        // WrittenSteps fills its selection in the same layout.
        if (!Selected(only, static_cast<std::size_t>(kMemoryCount + option)))
            return;
        std::string kept;
        const int value =
            OptionNumber(link.QueryCommand(std::string(query) + "\r", start, 1, "0"), count, kept);
        switch (option) {
        case TxSpeedOption:
            StoreTxSpeed(std::clamp(value, 0, count - 1));
            break;
        case TxHoldOption:
            StoreTxHold(value == 1);
            break;
        case PauseOption:
            StorePause(value >= 0 && value < count ? value : -1);
            break;
        }
        // Cleared after the store, since StoreTxSpeed and StoreTxHold mark a changed value like a
        // click. For a speed reply of 5 with two items, the control shows item 1, kept holds "5"
        // and the option stays unknown.
        optionMarks_[option] = false;
        optionKept_[option] = kept;
        optionKnown_[option] = kept.empty();
        link.StepProgress();
    };
    // The last argument is the number of known items: 0 to 1 for TSP and TXH, 0 to 6 for PT.
    read(TxSpeedOption, "TSP", 5, 2);
    read(TxHoldOption, "TXH", 5, 2);
    read(PauseOption, "PT", 4, 7);
}

// Gives command and kept reply, such as "TSP 5". An option that was not read has no kept text and
// is not listed.
std::vector<std::string> DtmfTable::UnknownValues() const {
    std::vector<std::string> values;
    for (int option = 0; option < 3; ++option)
        if (!optionKept_.at(static_cast<std::size_t>(option)).empty())
            values.push_back(std::string(kOptionCommands[option]) + " " +
                             optionKept_.at(static_cast<std::size_t>(option)));
    return values;
}

// Applies the same conditions as WriteToRadio, to the marks as they stand: an edit still in the
// editor counts only once it is collected.
ReadSelection DtmfTable::WrittenSteps(bool all) const {
    ReadSelection steps(kMemoryCount + 3, false);
    for (int i = 0; i < kMemoryCount; ++i)
        steps[static_cast<std::size_t>(i)] = all || ChangeMark(i);
    for (int option = 0; option < 3; ++option)
        steps[static_cast<std::size_t>(kMemoryCount + option)] =
            optionKnown_[static_cast<std::size_t>(option)] &&
            (all || optionMarks_[static_cast<std::size_t>(option)]);
    return steps;
}

void DtmfTable::WriteToRadio(RadioLink &link, bool all) {
    CollectFromEditor();
    fitted_.clear();
    for (int i = 0; i < kMemoryCount; ++i) {
        if (all || ChangeMark(i)) {
            const Memory &memory = At(i);
            const std::string n = TwoDigits(i);
            const FittedText code = FitText(kDtmfCodeFit, memory.Code);
            const FittedText name = FitText(kDtmfNameFit, memory.Name);
            // Remembers which memories went out altered by the fitting. The stored texts keep
            // their full form.
            if (code.Changed() || name.Changed())
                fitted_.push_back(i);
            link.ExecuteCommand("DM " + n + "," + code.Text + "\r");
            link.ExecuteCommand("DMN " + n + "," + name.Text + "\r");
            // Cleared only after both commands: if one of them throws, the mark stays and the next
            // write sends the memory again.
            marks_[static_cast<std::size_t>(i)] = false;
        }
        // Counted for skipped memories too, so a write takes the same number of steps whatever is
        // marked.
        link.StepProgress();
    }
    // An option the program does not know (not read, not chosen since start-up; files do not
    // hold them) is never sent: the radio keeps its own value.
    leftAlone_.clear();
    auto send = [&](Option option, const std::string &command) {
        if (optionKnown_[option] && (all || OptionMark(option))) {
            link.ExecuteCommand(command + "\r");
            optionMarks_[option] = false;
        } else if (all) {
            // Only a full write reports what it left out: "TSP 5" for a kept reply, just "TSP" for
            // an option without one.
            const std::string &kept = optionKept_[option];
            leftAlone_.push_back(std::string(kOptionCommands[option]) +
                                 (kept.empty() ? "" : " " + kept));
        }
        link.StepProgress();
    };
    send(TxSpeedOption, "TSP " + std::to_string(txSpeed_));
    send(TxHoldOption, txHold_ ? "TXH 1" : "TXH 0");
    send(PauseOption, "PT " + std::to_string(pause_));
}

// Reads all texts into a separate array, so a reader that throws midway leaves the table
// untouched. The returned function shares ownership of that array and uses this table, which must
// still exist when it is called.
std::function<void()> DtmfTable::ParseFile(SaveFileReader &reader) {
    auto loaded = std::make_shared<std::array<Memory, kMemoryCount>>();
    for (Memory &memory : *loaded) {
        memory.Code = reader.ReadText();
        memory.Name = reader.ReadText();
    }
    return [this, loaded] {
        for (int i = 0; i < kMemoryCount; ++i) {
            const Memory &memory = (*loaded)[static_cast<std::size_t>(i)];
            Memory &stored = memories_[static_cast<std::size_t>(i)];
            // Only a memory that differs is marked. The editor keeps its old texts, so
            // ShowInEditor has to run before the next collect, which could otherwise store them
            // over the loaded memory.
            if (stored != memory) {
                stored = memory;
                SetMark(i);
            }
            UpdateGridRow(i);
        }
    };
}

void DtmfTable::LoadFromFile(SaveFileReader &reader) {
    ParseFile(reader)();
}

void DtmfTable::SaveToFile(SaveFileWriter &writer) {
    // Code before name, in memory order: ParseFile relies on exactly this sequence.
    for (const Memory &memory : memories_) {
        writer.WriteText(memory.Code);
        writer.WriteText(memory.Name);
    }
}

std::vector<DtmfTable::UndoEntry> DtmfTable::UndoEntries() const {
    return MarkedEntries(memories_, marks_);
}

void DtmfTable::RestoreUndoEntry(std::size_t index, const UndoEntry &entry) {
    RestoreMarkedEntry(memories_, marks_, index, entry);
    // Refreshes the row only; the editor is not reloaded here.
    UpdateGridRow(static_cast<int>(index));
}

} // namespace quarn
