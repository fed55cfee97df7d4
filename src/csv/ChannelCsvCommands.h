#pragma once

#include "ChannelCsv.h"

#include <optional>
#include <string>
#include <vector>

namespace quarn {

class RadioImage;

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
    bool ImportFile(const std::string &path);

    // Reads a whole file; false with the system's reason when it cannot.
    static bool ReadFile(const std::string &path, std::string &bytes, std::string &why);
    // Writes a whole file through a temporary file; false with the reason when it cannot.
    static bool WriteFile(const std::string &path, const std::string &bytes, std::string &why);

private:
    RadioImage &image_;
    ChannelCsvHost &host_;
};

} // namespace quarn
