#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace quarn {

// The folder of automatic backups: every completed read of the radio is kept there as a save
// file named by the read's local date and time and the radio model,
// "2026-12-15_17-02-33_A.d7s". A second backup within the same second gets "-2", "-3", ...
// after the model letter. These functions name, list, skip and prune; they know nothing of
// what a save file holds.

struct BackupName {
    std::string Date; // "2026-12-15"
    std::string Time; // "17:02:33"
    char Model = 'A';
    int Sequence = 1; // 1 for the plain name, n for "-n"

    // Orders oldest first: date, time, then sequence.
    bool OlderThan(const BackupName &other) const;
};

struct BackupEntry {
    std::string Path;
    BackupName Name;
};

// "2026-12-15_17-02-33_A.d7s" for the given local time and model letter; sequence 1 gives the
// plain name, n > 1 adds "-n".
std::string BackupFileName(const std::tm &local, char model, int sequence = 1);

// The parts of a backup's file name; nothing for a name that is not one (other files in the
// folder are left alone by every function here).
std::optional<BackupName> ParseBackupFileName(const std::string &fileName);

// The backups in the folder, newest first. An absent folder has none.
std::vector<BackupEntry> ListBackups(const std::string &folder);

// The newest backup of the model, if any.
std::optional<BackupEntry> NewestBackup(const std::string &folder, char model);

// Removes the oldest backups so that at most `keep` stay (at least one always stays). Returns
// the paths removed; files that cannot be removed stay and are not counted.
std::vector<std::string> PruneBackups(const std::string &folder, int keep);

// What StoreBackup did.
struct BackupResult {
    enum class Outcome {
        Kept,      // a new backup file was written (Path)
        Unchanged, // the same bytes as the model's newest backup (Path): nothing written
        Failed,    // nothing written; Error says why
    };
    Outcome Result = Outcome::Failed;
    std::string Path;
    std::string Error;
};

// Keeps the bytes as the newest backup of the model, written through the atomic writer into
// the folder (created, private to the user, when missing), then prunes to `keep`. Bytes equal
// to the model's newest backup are not stored again.
BackupResult StoreBackup(const std::string &folder, const std::string &bytes, char model,
                         std::time_t now, int keep);

// The default number of backups kept.
inline constexpr int kDefaultBackupCount = 50;

} // namespace quarn
