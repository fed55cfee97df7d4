#pragma once

#include "AprsSettingsBlock.h"
#include "CallChannelTable.h"
#include "ChannelTable.h"
#include "DtmfTable.h"
#include "ImageState.h"
#include "RadioSettingsBlock.h"
#include "SstvSettingsBlock.h"
#include "UndoHistory.h"
#include "VfoTable.h"

#include <functional>
#include <string>
#include <vector>

namespace quarn {

// The program's whole image of the radio: every section, the radio model and the flags the
// sections share. The fixed section orders of reset, transfer and save file live here as
// tables, so a section joins all of them in one place. Owned by the main window.
class RadioImage : public ImageState {
public:
    RadioImage();
    RadioImage(const RadioImage &) = delete;
    RadioImage &operator=(const RadioImage &) = delete;

    ChannelTable Channels{*this};
    VfoTable Vfos{*this};
    CallChannelTable CallChannels{*this};
    DtmfTable Dtmf{*this};
    RadioSettingsBlock RadioSettings{*this};
    AprsSettingsBlock AprsSettings{*this};
    SstvSettingsBlock SstvSettings{*this};

    // Undo and redo of the changes made from the window. Every section joins it in
    // JoinUndoSections(); downloads, uploads, loads and the start-up reset clear it.
    UndoHistory History{UnsavedChanges};

    // One section's part of a download or upload.
    struct TransferSection {
        std::string Name;
        std::function<int()> CommandCount;
        std::function<void(RadioLink &, const ReadSelection &only)> ReadFromRadio;
        std::function<void(RadioLink &, bool all)> WriteToRadio;
        // The read steps whose values a write, all or changed only, sends: what a backup
        // before the write and a check after it read.
        std::function<ReadSelection(bool all)> WrittenSteps;
    };
    // The sections a transfer walks for the current model, in transfer order.
    std::vector<TransferSection> TransferSections();
    int TransferStepCount();

    // One section's lines in a save file.
    struct FileSection {
        std::string Name;
        std::function<std::function<void()>(SaveFileReader &)> Parse;
        std::function<void(SaveFileWriter &)> Save;
    };
    std::vector<FileSection> FileSections();

    // Resets every section in start-up order.
    void ResetToDefaults();

    // Shows the stored values of the editor's current entry again, for the list the editor
    // shows; pending editor values are dropped. A transfer ends with it whatever its end, so
    // that values the editor showed before cannot be stored over what the radio gave.
    void ShowEditorEntry();
    // Stores the editor's values into the current entry of the list the editor shows.
    void CollectEditorEntry();

    // Reads every section's lines from the file. Nothing changes unless every line reads and
    // nothing but blank lines follows the complete image: the first failure raises its error
    // (FileError carries the line number). On success each
    // section takes its values, the channel of the grid's current row is shown and
    // UnsavedChanges is cleared.
    void LoadAllSections(ByteSource &source);
    // The first half of a load: reads and checks every line and returns what stores them, so
    // a caller can do its own preparation between a file that reads and the first change.
    std::function<void()> ParseAllSections(ByteSource &source);
    // Opens, reads and checks a save file (a regular file of a sane size) as ParseAllSections
    // does. When it does not load, the result is empty and error holds the whole message, the
    // same for the window and the command line: "Could not open <path>. <reason>." or "Could
    // not load <path>: line N: <what it holds and what was expected>. Nothing was changed."
    std::function<void()> ParseFile(const std::string &path, std::string &error);
    // Writes every section's lines, then clears UnsavedChanges. A failed line raises FileError.
    void SaveAllSections(SaveFileWriter &writer);

    // After an upload: names the settings that were not sent because the radio cannot take
    // their values (they keep their marks), and the values left to the radio because the
    // program does not know them; empty when everything went.
    std::string UploadNote() const;

    // Every value the image holds that the program does not know, as the radio names it
    // ("CNT 17"): shown by its control's rule, kept as it is and never sent until the user
    // chooses a value.
    std::vector<std::string> UnknownValues() const;
    // Says once, after a read (fromRadio) or a load, which such values the image holds; empty
    // when none.
    std::string UnknownValuesNote(bool fromRadio) const;

private:
    // A section joins the undo history with its UndoEntry type, UndoEntries() and
    // RestoreUndoEntry(index, entry).
    template <typename Section> void JoinUndo(Section &section) {
        using Entry = typename Section::UndoEntry;
        History.Join<Entry>(
            [&section] { return section.UndoEntries(); },
            [&section](std::size_t i, const Entry &e) { section.RestoreUndoEntry(i, e); });
    }
    void JoinUndoSections();
};

} // namespace quarn
