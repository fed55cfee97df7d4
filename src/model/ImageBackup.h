#pragma once

#include "BackupFiles.h"
#include "BackupSettings.h"
#include "RadioModel.h"

#include <ctime>
#include <string>
#include <vector>

namespace quarn {

class RadioImage;

// The radio image as backups and compares need it: its save-file bytes, a file's bytes read
// into a separate image, and the backup of a completed read. The window and quarnctl both
// use these, so they keep and find backups the same way.

// The image's save file as bytes. Unlike a save, UnsavedChanges stays as it was: a backup is
// not the user's file.
std::string ImageBytes(RadioImage &image);

// Reads a whole save file into the image; nothing changes unless every line reads. Returns
// an empty text on success, else why not ("line 7 cannot be read").
std::string LoadImageBytes(const std::string &bytes, RadioImage &image);
// The same for a file on disk; a missing or unreadable file gives its reason.
std::string LoadImageFile(const std::string &path, RadioImage &image);

// Keeps the image (just read completely from the radio) as the newest backup of its model.
BackupResult BackUpImage(RadioImage &image, const std::string &folder, int keep, std::time_t now,
                         BackupKind kind = BackupKind::Read);
// The same with the count as the settings give it; the result's Note says when the setting was
// refused.
BackupResult BackUpImage(RadioImage &image, const std::string &folder,
                         const BackupCountSetting &count, std::time_t now,
                         BackupKind kind = BackupKind::Read);

// Loads the newest backup of a read of the model into the image; false (and the image as it
// was) when there is none that loads.
bool LoadNewestRead(const std::string &folder, RadioModelId model, RadioImage &image);

// The sentence that says where the backup went, or why none was kept, followed by the result's
// Note.
std::string BackupReport(const BackupResult &result);

// For the question before Write radio, All: how many channels and settings the write changes
// against the newest backup of the image's model ("Against the newest backup of this model,
// read 2026-12-15 17:02:33, the write changes 12 channels and 3 settings."); empty when there
// is no backup of the model that loads.
std::string WriteAllNote(const RadioImage &image, const std::string &folder);

// One backup as the "Open backup" list shows it.
struct BackupListing {
    BackupEntry Entry;
    int ChannelsInUse = -1; // -1: the file does not load
};
// The folder's backups, newest first, with their channels in use.
std::vector<BackupListing> BackupCatalog(const std::string &folder);

} // namespace quarn
