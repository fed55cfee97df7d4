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

// The radio's ten DTMF memories (a code and a name each) and the three DTMF options: TX speed,
// TX hold and pause. The memories are edited in the memory editor and stored in save files;
// the options are edited on the "DTMF" page of the "Radio" tab and travel only to and from
// the radio. The radio image owns exactly one.
//
// Each option remembers the kind of control that shows it. The radio group (TX speed) and the
// check box (TX hold) report every change of their value, so a value the program stores into
// them counts as an edit: it sets the option's mark and UnsavedChanges. The drop-down list
// (pause) reports only the user's choice, so a store leaves both alone. The User* calls are
// the user's edits, the Store* calls the program's.
class DtmfTable {
public:
    static constexpr int kMemoryCount = 10;
    static constexpr std::array<const char *, 2> kTxSpeedItems = {"Fast", "Slow"};
    static constexpr std::array<const char *, 7> kPauseItems = {
        "100 ms", "250 ms", "500 ms", "750 ms", "1000 ms", "1500 ms", "2000 ms"};

    enum Option { TxSpeedOption = 0, TxHoldOption = 1, PauseOption = 2 };

    struct Memory {
        std::string Code;
        std::string Name;
        bool operator==(const Memory &) const = default;
    };

    explicit DtmfTable(ImageState &state);

    // Empties every memory and clears its mark; CurrentIndex follows the grid's current row.
    // Also stores the options' start-up defaults with their marks clear.
    void ResetToDefaults();
    int CommandCount() const { return kMemoryCount + 3; }

    const Memory &At(int index) const { return memories_.at(static_cast<std::size_t>(index)); }
    bool ChangeMark(int index) const { return marks_.at(static_cast<std::size_t>(index)); }
    // Column 1 and column 2 of the memory's grid row: its number and its code.
    static std::string GridLabel(int index) { return std::to_string(index); }
    const std::string &GridText(int index) const { return At(index).Code; }

    void UpdateGridRow(int index);
    void ShowInEditor(int index);
    // Stores DTMFEdit and DTMFNameEdit, as the editor holds them (a typed text is fitted when
    // it is typed), into the current memory while the DTMF list is shown; a changed text
    // marks the memory.
    void CollectFromEditor();
    // The Clear button: empties both edits and stores them.
    void ClearEntry();

    // The options. TX speed: 0 "Fast", 1 "Slow"; pause: 0-6, "100 ms" to "2000 ms".
    int TxSpeed() const { return txSpeed_; }
    bool TxHold() const { return txHold_; }
    int Pause() const { return pause_; }
    bool OptionMark(Option option) const { return optionMarks_.at(option); }
    // Whether the option's value was read from the radio or chosen by the user since
    // start-up. Only such a value is sent by an upload of everything.
    bool OptionKnown(Option option) const { return optionKnown_.at(option); }
    // The user's edits: a change sets the option's mark and UnsavedChanges.
    void UserSetTxSpeed(int index);
    void UserSetTxHold(bool on);
    void UserSetPause(int index);
    // The program's stores (reset, radio read): by the control kinds above.
    void StoreTxSpeed(int index);
    void StoreTxHold(bool on);
    void StorePause(int index);
    // The start-up defaults ("Fast", off, "500 ms") with all three marks clear; none of them
    // is known.
    void ResetOptions();

    // Read steps: the ten memories, then the three options.
    void ReadFromRadio(RadioLink &link, const ReadSelection &only = {});
    ReadSelection WrittenSteps(bool all) const;
    // Sends each code and name fitted to what the radio keeps (TextFit): a memory from a file
    // or the radio is shown as it is but never sent in a form the radio cannot keep.
    void WriteToRadio(RadioLink &link, bool all);
    // The numbers of the memories the last upload sent fitted.
    const std::vector<int> &Fitted() const { return fitted_; }

    // The options whose radio value the program does not know, as the radio names them
    // ("TSP 3"): shown by the control's rule, never sent until the user chooses one.
    std::vector<std::string> UnknownValues() const;
    // The options the last upload of everything left to the radio because their values are
    // not known (never read or chosen, or values the program does not know): "TSP", "PT 9".
    const std::vector<std::string> &LeftAlone() const { return leftAlone_; }

    void LoadFromFile(SaveFileReader &reader);
    // Reads the section's 20 lines and returns what stores them. The options are not in files.
    std::function<void()> ParseFile(SaveFileReader &reader);
    void SaveToFile(SaveFileWriter &writer);

    int CurrentIndex = 0;

    // The undo history's view of the list: each entry with its change mark, in list order.
    using UndoEntry = MarkedEntry<Memory>;
    std::vector<UndoEntry> UndoEntries() const;
    // Puts one entry and its mark back as they were and refreshes its grid row.
    void RestoreUndoEntry(std::size_t index, const UndoEntry &entry);

private:
    void SetMark(int index);
    void MarkOption(Option option);
    void SetTxSpeed(int index);
    void SetTxHold(bool on);
    void OptionsChanged();

    ImageState &state_;
    std::array<Memory, kMemoryCount> memories_;
    std::array<bool, kMemoryCount> marks_{};
    int txSpeed_ = 0;
    bool txHold_ = false;
    int pause_ = 2;
    std::array<bool, 3> optionMarks_{};
    std::array<bool, 3> optionKnown_{};
    std::array<std::string, 3> optionKept_{}; // the radio's value when past the known ones
    std::vector<std::string> leftAlone_;
    std::vector<int> fitted_;
};

} // namespace quarn
