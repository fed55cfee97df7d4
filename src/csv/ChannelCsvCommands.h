#pragma once

#include "ChannelCsv.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quarn {

class RadioImage;

// Where an import puts the channels of a file: in the slots of their Location column, or into
// the first empty slots from the current channel on (the Location column then only orders
// them), wrapping round at the end, as "Paste into free channels" places copied channels.
enum class CsvPlacement { AtLocations, IntoFreeChannels };

// What the CSV commands need from the window: their file dialogs, the status bar and the
// import summary. The window implements it with Qt; tests answer from a script.
class ChannelCsvHost {
public:
    virtual ~ChannelCsvHost() = default;
    virtual std::optional<std::string> AskCsvOpenFileName() = 0;
    virtual std::optional<std::string> AskCsvSaveFileName() = 0;
    virtual void SetStatusText(const std::string &text) = 0;
    // Shows what the import did, one line per row of the file.
    virtual void ShowImportSummary(const std::string &summary,
                                   const std::vector<std::string> &rows) = 0;
    // Asked once the file is chosen: where its channels go; nothing cancels the import. A
    // window that does not offer the choice imports at the file's locations.
    virtual std::optional<CsvPlacement> AskCsvPlacement() { return CsvPlacement::AtLocations; }
};

// "Export channels (CSV)…" and "Import channels (CSV)…" of the "&Files" menu. An export
// replaces the target only once the whole file is written; an import changes nothing unless
// the whole file reads. The main window owns one.
class ChannelCsvCommands {
public:
    ChannelCsvCommands(RadioImage &image, ChannelCsvHost &host) : image_(image), host_(host) {}

    void ExportCsv1Click();
    void ImportCsv1Click();
    // The two procedures without their dialogs.
    bool ExportFile(const std::string &path);
    bool ImportFile(const std::string &path, CsvPlacement placement = CsvPlacement::AtLocations);

    // Reads a whole file; false with the system's reason when it cannot.
    static bool ReadFile(const std::string &path, std::string &bytes, std::string &why);
    // Writes a whole file through a temporary file; false with the reason when it cannot.
    static bool WriteFile(const std::string &path, const std::string &bytes, std::string &why);

    // The path of the file the image came from (the window's current file), which an export
    // never replaces; unset or empty for none.
    std::function<std::string()> CurrentFile;

private:
    // Stores the plan's channels into the free slots from the current channel on, after the
    // editor's pending edit, as one undo step; the slots they went to, none when too few are
    // free (then nothing changes).
    std::vector<int> ImportIntoFree(CsvImportPlan &plan);

    RadioImage &image_;
    ChannelCsvHost &host_;
};

} // namespace quarn
