/*
 * Runs the CSV export and import commands between the channel table and files on disk, with each
 * outcome reported through the host. The click handlers ask for paths and placement, then hand
 * over to ExportFile or ImportFile, which need no dialogs. An import first turns the bytes into a
 * plan without touching the image; the plan then goes either to the slots it names or, through
 * ImportIntoFree, to empty ones. A refused or failed step sets a status text and returns false.
 */
#include "ChannelCsvCommands.h"

#include "AtomicFile.h"
#include "ChannelListOperations.h"
#include "CsvTable.h"
#include "Files.h"
#include "InputFile.h"
#include "Paths.h"
#include "RadioImage.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quarn {

bool ChannelCsvCommands::ReadFile(const std::string &path, std::string &bytes, std::string &why) {
    return ReadInputFile(path, kMaxCsvFileBytes, bytes, why);
}

bool ChannelCsvCommands::WriteFile(const std::string &path, const std::string &bytes,
                                   std::string &why) {
    return WriteWholeFile(path, bytes, why);
}

void ChannelCsvCommands::ExportCsv1Click() {
    // Cleared before the dialog opens, so cancelling does not leave the message of an earlier
    // command standing.
    host_.SetStatusText("");
    if (auto path = host_.AskCsvSaveFileName())
        ExportFile(*path);
}

void ChannelCsvCommands::ImportCsv1Click() {
    host_.SetStatusText("");
    const std::optional<std::string> path = host_.AskCsvOpenFileName();
    if (!path)
        return;
    if (const std::optional<CsvPlacement> placement = host_.AskCsvPlacement())
        ImportFile(*path, *placement);
}

bool ChannelCsvCommands::ExportFile(const std::string &path) {
    // A file name can hold anything, control characters included: shown escaped.
    const std::string shown = EscapeControlCharacters(path);
    // CurrentFile may be unset, and calling an empty std::function throws, hence the test. The
    // check comes before CollectFromEditor, so a refused export leaves the table alone.
    if (const std::string refusal = ExportOverCurrentFile(path, CurrentFile ? CurrentFile() : "");
        !refusal.empty()) {
        host_.SetStatusText(refusal);
        return false;
    }
    // Takes in what is still being typed in the editor, so that the export includes it.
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

bool ChannelCsvCommands::ImportFile(const std::string &path, CsvPlacement placement) {
    const std::string shown = EscapeControlCharacters(path);
    std::string bytes, why;
    if (!ReadFile(path, bytes, why)) {
        host_.SetStatusText("Could not open " + shown + ". " + why + ".");
        return false;
    }
    CsvImportPlan plan;
    try {
        // Planning comes before any change to the image, so a CsvFormatError can simply be
        // reported with nothing to roll back.
        plan = ChannelCsv::PlanImport(bytes, image_.RadioModel);
    } catch (const CsvFormatError &e) {
        host_.SetStatusText("Could not import " + shown + ": " + e.what() +
                            ". Nothing was changed.");
        return false;
    }
    // The file's name without its folder; escaped like every name shown.
    const std::string name = EscapeControlCharacters(platform::FileNameOf(path));
    const int stored = static_cast<int>(plan.Stores.size());
    const std::string channels = std::to_string(stored) + (stored == 1 ? " channel" : " channels");
    std::string where;
    // ImportIntoFree returns an empty list when there is too little room. A plan with nothing to
    // store would look the same, so it takes the other branch and still gets its summary.
    if (placement == CsvPlacement::IntoFreeChannels && stored > 0) {
        const std::vector<int> placed = ImportIntoFree(plan);
        if (placed.empty()) {
            // Counts from the same start as ImportIntoFree, with a negative CurrentIndex taken as
            // 0.
            const int room = ChannelListOperations(image_.Channels)
                                 .FreeSlotCount(std::max(image_.Channels.CurrentIndex, 0));
            host_.SetStatusText("Could not import " + name + " into free channels: " + channels +
                                " to store, but only " + std::to_string(room) +
                                (room == 1 ? " empty slot is" : " empty slots are") +
                                " left. Nothing was changed.");
            return false;
        }
        where = " into " + ChannelListOperations::SlotListText(placed);
    } else {
        ChannelCsv::Apply(plan, image_);
    }
    host_.SetStatusText("Imported " + channels + " from " + name + where + " (" +
                        std::to_string(plan.Skipped) + " skipped).");
    host_.ShowImportSummary(plan.Summary(), plan.Report);
    return true;
}

std::vector<int> ChannelCsvCommands::ImportIntoFree(CsvImportPlan &plan) {
    std::vector<ChannelTable::Slot> rows;
    for (const CsvImportPlan::Store &store : plan.Stores)
        rows.push_back(store.Slot);
    ChannelListOperations ops(image_.Channels);
    const int from = std::max(image_.Channels.CurrentIndex, 0);
    // Tested before either undo action opens, so a lack of room leaves the pending edit
    // uncollected and the history as it was.
    if (ops.FreeSlotsFor(from, rows.size()).empty())
        return {};
    {
        // The editor's pending edit is a step of its own, so undoing the import keeps it.
        UndoHistory::Action edit(image_.History, "Edit");
        image_.CollectEditorEntry();
    }
    std::vector<int> placed;
    {
        UndoHistory::Action import(image_.History, "Import CSV");
        placed = ops.PlaceIntoFree(from, rows);
    }
    image_.ShowEditorEntry();
    // The report says where each row went: the rows stored are reported in store order.
    std::size_t k = 0;
    // k moves on only when a line names the slot of store k, so lines of skipped rows pass
    // unchanged. With stores for slots 5 and 9 placed in 20 and 21, the line for 5 is rewritten to
    // 20, then the search turns to 9.
    for (std::string &line : plan.Report) {
        if (k >= placed.size())
            break;
        const std::string old = ": stored in " + ChannelTable::ChannelId(plan.Stores[k].Index);
        const std::size_t at = line.find(old);
        if (at == std::string::npos)
            continue;
        line.replace(at, old.size(), ": stored in " + ChannelTable::ChannelId(placed[k]));
        // Overwritten only after the old text was built from it; the plan then agrees with the
        // report that ImportFile shows.
        plan.Stores[k].Index = placed[k];
        ++k;
    }
    return placed;
}

} // namespace quarn
