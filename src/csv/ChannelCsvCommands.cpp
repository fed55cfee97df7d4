#include "ChannelCsvCommands.h"

#include "AtomicFile.h"
#include "CsvTable.h"
#include "InputFile.h"
#include "RadioImage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quarn {

bool ChannelCsvCommands::ReadFile(const std::string &path, std::string &bytes, std::string &why) {
    return ReadInputFile(path, kMaxCsvFileBytes, bytes, why);
}

bool ChannelCsvCommands::WriteFile(const std::string &path, const std::string &bytes,
                                   std::string &why) {
    AtomicFile file(path);
    if (!file.Open()) {
        why = file.ErrorText();
        return false;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) {
        why = std::strerror(errno);
        file.Discard();
        return false;
    }
    if (!file.Commit()) {
        why = file.ErrorText();
        return false;
    }
    return true;
}

void ChannelCsvCommands::ExportCsv1Click() {
    host_.SetStatusText("");
    if (auto path = host_.AskCsvSaveFileName())
        ExportFile(*path);
}

void ChannelCsvCommands::ImportCsv1Click() {
    host_.SetStatusText("");
    if (auto path = host_.AskCsvOpenFileName())
        ImportFile(*path);
}

bool ChannelCsvCommands::ExportFile(const std::string &path) {
    // A file name can hold anything, control characters included: shown escaped.
    const std::string shown = EscapeControlCharacters(path);
    image_.Channels.CollectFromEditor();
    int rows = 0;
    const std::string text = ChannelCsv::Export(image_.Channels, &rows);
    std::string why;
    if (!WriteFile(path, text, why)) {
        host_.SetStatusText("Export failed: " + why + "; " + shown + " was left unchanged.");
        return false;
    }
    host_.SetStatusText("Exported " + std::to_string(rows) +
                        (rows == 1 ? " channel" : " channels") + " to " + shown + ".");
    return true;
}

bool ChannelCsvCommands::ImportFile(const std::string &path) {
    const std::string shown = EscapeControlCharacters(path);
    std::string bytes, why;
    if (!ReadFile(path, bytes, why)) {
        host_.SetStatusText("Could not open " + shown + ". " + why + ".");
        return false;
    }
    CsvImportPlan plan;
    try {
        plan = ChannelCsv::PlanImport(bytes, image_.RadioModel);
    } catch (const CsvFormatError &e) {
        host_.SetStatusText("Could not import " + shown + ": " + e.what() +
                            ". Nothing was changed.");
        return false;
    }
    ChannelCsv::Apply(plan, image_);
    // The file's name without its folder; escaped like every name shown.
    const int stored = static_cast<int>(plan.Stores.size());
    const auto slash = path.find_last_of('/');
    host_.SetStatusText(
        "Imported " + std::to_string(stored) +
        (stored == 1 ? " channel from " : " channels from ") +
        EscapeControlCharacters(slash == std::string::npos ? path : path.substr(slash + 1)) + " (" +
        std::to_string(plan.Skipped) + " skipped).");
    host_.ShowImportSummary(plan.Summary(), plan.Report);
    return true;
}

} // namespace quarn
