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

// The radio's two call channels, "144" and "440", each a record with the transmit record of a
// split channel. Only model A has them on the radio: with model E the table keeps its values
// and goes to and from save files, but is neither read, written nor edited. The radio image
// owns exactly one.
class CallChannelTable {
public:
    static constexpr int kEntryCount = 2;
    static constexpr std::array<const char *, kEntryCount> kGridLabels = {"144", "440"};

    struct Entry {
        std::string Record;
        std::string TxRecord;
        bool operator==(const Entry &) const = default;
    };

    explicit CallChannelTable(ImageState &state);

    static Entry DefaultEntry(int index);
    void ResetToDefaults();
    // The defaults; marks, CurrentIndex and UnsavedChanges stay.
    void ResetEntry(int index);
    // Transfer steps: 2 with model A, none with model E.
    int CommandCount() const;
    bool Available() const { return state_.RadioModel == kModelA; }

    const Entry &At(int index) const { return entries_.at(static_cast<std::size_t>(index)); }
    bool ChangeMark(int index) const { return marks_.at(static_cast<std::size_t>(index)); }
    std::string GridLabel(int index) const {
        return kGridLabels.at(static_cast<std::size_t>(index));
    }
    const std::string &GridText(int index) const {
        return gridText_.at(static_cast<std::size_t>(index));
    }

    void UpdateGridRow(int index);
    void AssignIfChanged(int index, const std::string &record, const std::string &txRecord);
    void ShowInEditor(int index);
    // Stores the editor into the current entry while the Call list is shown (model A); a
    // record or transmit record whose controls are as shown stays as stored.
    void CollectFromEditor();
    // Each value of a call channel the program does not know, "call channel 144 tone number
    // 02", in list order.
    std::vector<std::string> UnknownValues() const;
    // The Clear button: the current entry gets its defaults and is shown; a change marks it.
    void ClearEntry();

    void ReadFromRadio(RadioLink &link, const ReadSelection &only = {});
    ReadSelection WrittenSteps(bool all) const;
    void WriteToRadio(RadioLink &link, bool all);

    void LoadFromFile(SaveFileReader &reader);
    // Reads the section's 4 lines and returns what stores them.
    std::function<void()> ParseFile(SaveFileReader &reader);
    void SaveToFile(SaveFileWriter &writer);

    int CurrentIndex = -1;

    // The undo history's view of the list: each entry with its change mark, in list order.
    using UndoEntry = MarkedEntry<Entry>;
    std::vector<UndoEntry> UndoEntries() const;
    // Puts one entry and its mark back as they were and refreshes its grid row.
    void RestoreUndoEntry(std::size_t index, const UndoEntry &entry);

private:
    void SetMark(int index);
    // The editor's note on what it would not keep of the current entry.
    void UpdateKeptNote();

    ImageState &state_;
    std::array<Entry, kEntryCount> entries_;
    std::array<bool, kEntryCount> marks_{};
    std::array<std::string, kEntryCount> gridText_;
};

} // namespace quarn
