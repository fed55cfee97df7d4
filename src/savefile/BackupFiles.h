#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace quarn {

// The folder of automatic backups: every completed read of the radio is kept there as a save
// file named by the read's local date and time and the radio model,
// "2026-12-15_17-02-33_A.d7s". When that name is taken, the backup gets "-2", "-3", ... after
// the model letter. These functions name, list, skip and prune; they know nothing of what a
// save file holds.
//
// Names say when a read happened by the clock of that moment, and clocks go wrong: one that ran
// ahead once, or was set back, leaves names later than every read to come. So the order of the
// backups is the order in which Quarn kept them, written down in the folder's record file
// (kBackupOrderFile: one file name a line, oldest first), never the order of their names:
// - a backup on the record is newer than every backup that is not, and of two on the record
//   the later line is the newer;
// - backups that are not on the record (copied in by hand, or from before the record existed,
//   or the record was removed) are the oldest, ordered among themselves by their names.
// A new backup therefore is always the newest, and pruning removes backups in the order they
// were kept, whatever their names say. Only backups on the record are counted and pruned: a
// file Quarn did not keep is listed and opened like any backup but never removed, so a record
// that is missing or damaged (a line that is not a backup's bare name counts for nothing) can
// only leave more files in place, and a name on the record matches only a file in the folder
// itself. Storing and pruning hold an exclusive lock on the folder
// (platform::FolderLock), so that two programs keeping backups at once each see the other's
// record; the new file itself is created under a name nobody holds (a hard link that fails
// when the name is taken; on Windows a file created only when the name is free), so even
// without the lock no backup replaces another.
//
// A backup is a regular file whose name parses as a backup's name (a date and time that can
// be); nothing else in the folder is ever listed, pruned or replaced: links, folders, and
// look-alikes such as "2026-12-15_17-02-33_A.d7s.bak" stay as they are.

// The record of the order the backups were kept in, inside the backups folder.
inline constexpr const char *kBackupOrderFile = ".backup-order";

// What a backup keeps: a completed read of the radio, or the radio as it was before a write
// changed it ("2027-01-04_10-42-05_A_before-write.d7s"). Both are counted and pruned alike.
enum class BackupKind { Read, BeforeWrite };

// "read" or "before write", as the lists of backups name the kind.
const char *BackupKindText(BackupKind kind);

struct BackupName {
    std::string Date; // "2026-12-15"
    std::string Time; // "17:02:33"
    char Model = 'A';
    int Sequence = 1; // 1 for the plain name, n for "-n"
    BackupKind Kind = BackupKind::Read;

    // Orders by the name alone: date, time, then sequence. Only backups that are not on the
    // record are ordered so.
    bool OlderThan(const BackupName &other) const;
};

struct BackupEntry {
    std::string Path;
    BackupName Name;
};

// The most backups one second can hold ("-999").
inline constexpr int kMaxBackupSequence = 999;

// "2026-12-15_17-02-33_A.d7s" for the given local time and model letter; sequence 1 gives the
// plain name, n > 1 adds "-n". A backup before a write has "_before-write" before the "-n".
std::string BackupFileName(const std::tm &local, char model, int sequence = 1,
                           BackupKind kind = BackupKind::Read);

// The parts of a backup's file name; nothing for a name that is not one: another form, a date
// or time that cannot be ("2026-13-40", "25-61-00"), a sequence beyond kMaxBackupSequence.
std::optional<BackupName> ParseBackupFileName(const std::string &fileName);

// The backups in the folder, newest first in the order they were kept. An absent folder has
// none.
std::vector<BackupEntry> ListBackups(const std::string &folder);

// The newest backup of the model and kind, if any.
std::optional<BackupEntry> NewestBackup(const std::string &folder, char model,
                                        BackupKind kind = BackupKind::Read);

// The newest backup in the folder that holds exactly these bytes, if any: a file saved from a
// read (quarnctl read's output, say) is the image of that read's backup.
std::optional<BackupEntry> BackupWithBytes(const std::string &folder, const std::string &bytes);

// The backup names a record's text holds, oldest first, each once: every line (LF or CR LF
// ended) that is a backup's bare file name; other lines are passed over.
std::vector<std::string> ParseBackupOrder(const std::string &bytes);

// Removes the oldest of the backups on the record so that at most `keep` of them stay (at
// least one always stays); backups not on the record are left alone. Returns the paths
// removed; files that cannot be removed stay and are not counted.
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
    // Something to say besides the outcome (a setting that was not taken); may be empty.
    std::string Note;
};

// Keeps the bytes as the newest backup of the model and kind in the folder (created, private to the
// user, when missing), then prunes the backups on the record to `keep`; the backup just kept
// is never pruned. The file is
// complete and on the disk before it takes its name, and it takes a name nobody holds: the
// first of the plain name, "-2", "-3", ... that is free. Bytes equal to the model's newest
// backup are not stored again. Kept is reported only for a file that is in the folder and on
// the record.
BackupResult StoreBackup(const std::string &folder, const std::string &bytes, char model,
                         std::time_t now, int keep, BackupKind kind = BackupKind::Read);

// The default number of backups kept.
inline constexpr int kDefaultBackupCount = 50;

} // namespace quarn
