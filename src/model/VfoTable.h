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

// The radio's four VFOs ("118", "144", "S144", "440"): each with its record, the limits of its
// program VFO in whole MHz and an output power. The power belongs to the radio's two bands, so
// only the "144" and "440" entries send and read theirs. Reads and writes the VFOs over the
// radio link, stores them in save files, gives the VFO grid its rows and moves one entry at a
// time into and out of the memory editor. The radio image owns exactly one.
class VfoTable {
public:
    static constexpr int kEntryCount = 4;
    // The argument of VR, VW and PV for each entry.
    static constexpr std::array<int, kEntryCount> kVfoNumbers = {1, 2, 3, 6};
    static constexpr std::array<const char *, kEntryCount> kGridLabels = {"118", "144", "S144",
                                                                          "440"};
    // The power list's items; the stored power is the item index.
    static constexpr std::array<const char *, 3> kPowerItems = {"High", "Low", "EL"};
    // The program VFO limits are whole MHz in a three-digit field; the radio sends them as
    // five digits, so a limit up to 99999 is a value, the radio's own past 999.
    static constexpr int kMaxLimitMHz = 999;
    static constexpr int kMaxRadioLimit = 99999;
    // The PC reply is one digit: power items past "EL" up to 8 are the radio's own.
    static constexpr int kMaxRadioPower = 8;

    struct Entry {
        std::string Record;
        int UpperLimit = 0;
        int LowerLimit = 0;
        int Power = 0;
        bool operator==(const Entry &) const = default;
    };

    explicit VfoTable(ImageState &state);

    // The power list index as the PC command takes it, and the PC reply's value as an index.
    static int PowerToRadio(int power);
    static int PowerFromRadio(int value);
    // Only these entries carry a band's power: "144" (band 0) and "440" (band 1).
    static bool HasBandPower(int index) { return index == 1 || index == 3; }
    // Whether the program knows a limit or a power; one it does not know is the radio's own,
    // kept as it is and never sent.
    static bool KnownLimit(int mhz) { return mhz >= 0 && mhz <= kMaxLimitMHz; }
    static bool KnownPower(int power) {
        return power >= 0 && power < static_cast<int>(kPowerItems.size());
    }

    void ResetToDefaults();
    // The defaults of the model selected now; marks, CurrentIndex and UnsavedChanges stay.
    void ResetEntry(int index);
    Entry DefaultEntry(int index) const;
    int CommandCount() const { return 6; }

    const Entry &At(int index) const { return entries_.at(static_cast<std::size_t>(index)); }
    bool ChangeMark(int index) const { return marks_.at(static_cast<std::size_t>(index)); }
    std::string GridLabel(int index) const {
        return kGridLabels.at(static_cast<std::size_t>(index));
    }
    const std::string &GridText(int index) const {
        return gridText_.at(static_cast<std::size_t>(index));
    }

    void UpdateGridRow(int index);
    void AssignIfChanged(int index, const std::string &record, int power, int upper, int lower);
    void ShowInEditor(int index);
    // Stores the editor into the current entry while the VFO list is shown; a record whose
    // controls are as shown stays as stored. A limit that is not a number raises
    // ConversionError before anything is stored.
    void CollectFromEditor();
    // Each value of a VFO the program does not know, in list order: a record's field
    // ("VFO 144 mode 2") or form ("VFO 118 record of 43 characters"), program VFO limits
    // past three digits ("PV 1,01000,01300"), a power past the list ("PC 0,9").
    std::vector<std::string> UnknownValues() const;
    // The values the last upload left to the radio because the radio cannot be sent them as
    // they are; their entries keep their marks.
    const std::vector<std::string> &LeftAlone() const { return leftAlone_; }
    // The Clear button: the current entry gets its defaults and is shown; a change marks it,
    // so a changed-only upload sends the cleared VFO.
    void ClearEntry();

    // Read steps: the six entries (record and limits), then the two band powers.
    void ReadFromRadio(RadioLink &link, const ReadSelection &only = {});
    ReadSelection WrittenSteps(bool all) const;
    void WriteToRadio(RadioLink &link, bool all);

    void LoadFromFile(SaveFileReader &reader);
    // Reads the section's 16 lines and returns what stores them.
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
    // Why the entry's record (its form), limits or power cannot be sent as they are, as
    // UnknownValues names them; empty when they can.
    std::string RecordNotSendable(int index) const;
    std::string LimitsNotSendable(int index) const;
    std::string PowerNotSendable(int index) const;
    // The editor's note on what it would not keep of the current entry.
    void UpdateKeptNote();

    ImageState &state_;
    std::array<Entry, kEntryCount> entries_;
    std::array<bool, kEntryCount> marks_{};
    std::array<std::string, kEntryCount> gridText_;
    std::vector<std::string> leftAlone_;
};

} // namespace quarn
