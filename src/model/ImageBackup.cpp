/*
 * Turns a radio image into save-file text and back, and builds the backup features on that.
 * BackUpImage serializes the image and hands the bytes to StoreBackup; the loading functions go
 * through LoadImageFile and LoadImageBytes, where an empty string means success and other text is
 * the reason for failure. WriteAllNote and BackupCatalog load backups into images of their own, so
 * the caller's image is not overwritten.
 */
#include "ImageBackup.h"

#include "ImageCompare.h"
#include "InputFile.h"
#include "MemoryRecord.h"
#include "RadioImage.h"
#include "SaveFileLines.h"

namespace quarn {

std::string ImageBytes(RadioImage &image) {
    // Saving the sections here only produces text, so the flag is put back afterwards: a backup
    // must not change whether the user's work counts as saved.
    const bool unsaved = image.UnsavedChanges;
    StringLineSink sink;
    SaveFileWriter writer(sink);
    image.SaveAllSections(writer);
    image.UnsavedChanges = unsaved;
    return sink.Text();
}

std::string LoadImageBytes(const std::string &bytes, RadioImage &image) {
    // Parsing only yields the function that stores the values. It runs after the complete text has
    // been parsed, so a parse error returns before that function is called.
    std::function<void()> store;
    try {
        StringByteSource source(bytes);
        store = image.ParseAllSections(source);
    } catch (const FileError &e) {
        return e.Reason().empty() ? "line " + std::to_string(e.LineNumber()) + " cannot be read"
                                  : e.Reason();
    } catch (const std::exception &e) {
        return e.what();
    }
    store();
    return {};
}

std::string LoadImageFile(const std::string &path, RadioImage &image) {
    // Read as every load reads a file: in binary mode, and only a regular file of a save
    // file's size.
    std::string bytes, why;
    if (!ReadInputFile(path, kMaxSaveFileBytes, bytes, why))
        return why;
    return LoadImageBytes(bytes, image);
}

BackupResult BackUpImage(RadioImage &image, const std::string &folder, int keep, std::time_t now,
                         BackupKind kind) {
    if (folder.empty()) {
        BackupResult result;
        result.Error = "there is no folder for backups";
        return result;
    }
    std::string bytes;
    try {
        bytes = ImageBytes(image);
    } catch (const std::exception &e) {
        BackupResult result;
        result.Error = e.what();
        return result;
    }
    return StoreBackup(folder, bytes, ModelLetter(image.RadioModel), now, keep, kind);
}

// Takes the number to keep from the setting and carries the setting's note along, which
// BackupReport appends to its sentence.
BackupResult BackUpImage(RadioImage &image, const std::string &folder,
                         const BackupCountSetting &count, std::time_t now, BackupKind kind) {
    BackupResult result = BackUpImage(image, folder, count.Keep, now, kind);
    result.Note = count.Note;
    return result;
}

std::string BackupReport(const BackupResult &result) {
    std::string report;
    switch (result.Result) {
    case BackupResult::Outcome::Kept:
        report = "Backup kept in " + result.Path + ".";
        break;
    case BackupResult::Outcome::Unchanged:
        report = "Same as the newest backup " + result.Path + "; not stored again.";
        break;
    case BackupResult::Outcome::Failed:
        report = "No backup was kept: " + result.Error + ".";
        break;
    }
    return result.Note.empty() ? report : report + " " + result.Note;
}

bool LoadNewestRead(const std::string &folder, RadioModelId model, RadioImage &image) {
    if (folder.empty())
        return false;
    auto newest = NewestBackup(folder, ModelLetter(model));
    if (!newest)
        return false;
    // The model is held in the image and again in the editor's controls, and both are set before
    // the load so that they agree while records are shown. A file that fails to load returns false
    // with the model already changed.
    image.RadioModel = model;
    image.Editor.Controls.Model = model;
    return LoadImageFile(newest->Path, image).empty();
}

// Returns an empty text whenever there is nothing to compare with: no folder, no backup for this
// model, or one that cannot be loaded.
std::string WriteAllNote(const RadioImage &image, const std::string &folder) {
    if (folder.empty())
        return {};
    auto newest = NewestBackup(folder, ModelLetter(image.RadioModel));
    if (!newest)
        return {};
    RadioImage backup;
    backup.RadioModel = image.RadioModel;
    backup.ResetToDefaults();
    if (!LoadImageFile(newest->Path, backup).empty())
        return {};
    const ImageDifferences d = CompareImages(backup, image, {.OnlyTransferred = true});
    auto count = [](int n, const char *one, const char *many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    const std::string against = "Against the newest backup of this model, read " +
                                newest->Name.Date + " " + newest->Name.Time + ", the write ";
    if (d.Same())
        return against + "changes nothing.";
    // One channel and three settings give "changes 1 channel and 3 settings."
    return against + "changes " + count(d.ChannelCount(), "channel", "channels") + " and " +
           count(d.SettingCount(), "setting", "settings") + ".";
}

std::vector<BackupListing> BackupCatalog(const std::string &folder) {
    std::vector<BackupListing> listing;
    for (BackupEntry &entry : ListBackups(folder)) {
        // The count starts at -1 and keeps that value for a backup that cannot be loaded, so 0
        // means a readable backup without channels in use. The entry has been moved from, so its
        // path is read through the item.
        BackupListing item{std::move(entry), -1};
        RadioImage image;
        if (LoadImageFile(item.Entry.Path, image).empty()) {
            item.ChannelsInUse = 0;
            for (int i = 0; i < ChannelTable::kSlotCount; ++i)
                if (!IsEmptyRecord(image.Channels.At(i).RxRecord))
                    ++item.ChannelsInUse;
        }
        listing.push_back(std::move(item));
    }
    return listing;
}

} // namespace quarn
