#include "BackupFiles.h"

#include "AtomicFile.h"
#include "InputFile.h"

#include "Files.h"
#include "Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace quarn {

namespace {

// The record holds a line per backup kept; far below this even at the largest count.
constexpr std::size_t kMaxOrderFileBytes = 1u << 20;

bool Digits(const std::string &text, std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i)
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

int Number(const std::string &text, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

std::string Reason(int err) {
    return std::strerror(err);
}

bool IsFolder(const std::string &path) {
    platform::FileStatus st;
    return platform::StatusOf(path, st, true) == 0 && st.Kind == platform::FileKind::Folder;
}

// Creates the folder and its missing parents; the folders made here are the user's alone.
bool MakeFolders(const std::string &folder, std::string &error) {
    for (const std::string &path : platform::FolderChain(folder)) {
        if (IsFolder(path))
            continue;
        if (const int err = platform::MakeFolder(path); err != 0 && err != EEXIST) {
            error = "cannot create " + path + " (" + Reason(err) + ")";
            return false;
        }
    }
    if (!IsFolder(folder)) {
        error = folder + " is not a folder";
        return false;
    }
    return true;
}

// Every program that keeps backups in the folder holds this lock while it works there. Where
// the system has no such locks the work goes on without one: names are still taken
// exclusively.
using FolderLock = platform::FolderLock;

void SyncFolder(const std::string &folder) {
    platform::SyncFolder(folder);
}

// Writes all bytes, syncs them to the disk and closes the file: 0, or why not (an errno).
int FinishFile(int fd, const std::string &bytes) {
    int err = platform::WriteAll(fd, bytes.data(), bytes.size());
    if (err == 0)
        err = platform::FlushToDisk(fd);
    if (const int closed = platform::CloseFile(fd); closed != 0 && err == 0)
        err = closed;
    return err;
}

// A new file in the folder with the bytes, under a temporary name: its path, or empty with the
// error set.
std::string WriteTemporary(const std::string &folder, const std::string &bytes,
                           std::string &error) {
    int fd = -1;
    std::string temp;
    if (const int err = platform::CreateTemporaryFile(folder, fd, temp); err != 0) {
        error = "cannot create a file in " + folder + " (" + Reason(err) + ")";
        return {};
    }
    if (const int err = FinishFile(fd, bytes); err != 0) {
        platform::RemoveFile(temp);
        error = "writing " + temp + " failed (" + Reason(err) + ")";
        return {};
    }
    return temp;
}

// Whether link() failed because the file system has no hard links.
bool NoHardLinks(int err) {
#if EOPNOTSUPP != ENOTSUP
    if (err == EOPNOTSUPP)
        return true;
#endif
    return err == EPERM || err == ENOTSUP || err == ENOSYS;
}

// Gives the complete file at temp the name path unless something holds that name: 0, EEXIST
// when the name is taken, or another errno.
int TakeName(const std::string &temp, const std::string &path, const std::string &bytes) {
    const int linked = platform::LinkFile(temp, path);
    if (linked == 0)
        return 0;
    if (!NoHardLinks(linked))
        return linked;
    // Without hard links (and on Windows) the file is written again under its name, created
    // only if nobody holds the name.
    int fd = -1;
    if (const int err = platform::CreateNewFile(path, fd); err != 0)
        return err;
    if (const int err = FinishFile(fd, bytes); err != 0) {
        platform::RemoveFile(path);
        return err;
    }
    return 0;
}

std::string FileNameOf(const std::string &path) {
    return platform::FileNameOf(path);
}

// The backup names on the record, oldest first; none when there is no record or it cannot be
// read as one.
std::vector<std::string> ReadOrder(const std::string &folder) {
    std::string bytes, why;
    if (!ReadInputFile(platform::JoinPath(folder, kBackupOrderFile), kMaxOrderFileBytes, bytes,
                       why))
        return {};
    return ParseBackupOrder(bytes);
}

// Replaces the record with the names, oldest first.
bool WriteOrder(const std::string &folder, const std::vector<std::string> &names,
                std::string &error) {
    std::string text;
    for (const std::string &name : names)
        text += name + "\n";
    const std::string temp = WriteTemporary(folder, text, error);
    if (temp.empty())
        return false;
    const std::string path = platform::JoinPath(folder, kBackupOrderFile);
    if (const int err = platform::RenameOver(temp, path); err != 0) {
        error = "cannot write " + path + " (" + Reason(err) + ")";
        platform::RemoveFile(temp);
        return false;
    }
    return true;
}

// The backups in the folder, oldest first, in the order described in the header: first those
// that are not on the record, then those that are, in the record's order.
struct RankedFolder {
    std::vector<BackupEntry> Entries;
    std::size_t Unrecorded = 0; // how many at the front are not on the record
    std::size_t OnRecord = 0;   // names the record holds, whether their files are there or not

    std::size_t Recorded() const { return Entries.size() - Unrecorded; }
};

RankedFolder RankedBackups(const std::string &folder) {
    RankedFolder ranked;
    std::vector<BackupEntry> &entries = ranked.Entries;
    std::vector<std::string> fileNames;
    if (platform::ListFolder(folder, fileNames) != 0)
        return ranked;
    for (const std::string &fileName : fileNames) {
        auto name = ParseBackupFileName(fileName);
        if (!name)
            continue;
        const std::string path = platform::JoinPath(folder, fileName);
        platform::FileStatus st;
        if (platform::StatusOf(path, st, false) != 0 || st.Kind != platform::FileKind::Regular)
            continue;
        entries.push_back({path, *name});
    }

    // A record's names are matched only against what the folder holds: a name on the record
    // whose file is gone, or is no longer a file, counts for nothing.
    std::unordered_map<std::string, std::size_t> position;
    const std::vector<std::string> order = ReadOrder(folder);
    ranked.OnRecord = order.size();
    for (std::size_t i = 0; i < order.size(); ++i)
        position[order[i]] = i + 1; // 0: not on the record
    auto rank = [&](const BackupEntry &entry) {
        auto found = position.find(FileNameOf(entry.Path));
        return found == position.end() ? std::size_t{0} : found->second;
    };
    std::sort(entries.begin(), entries.end(), [&](const BackupEntry &a, const BackupEntry &b) {
        const std::size_t ra = rank(a), rb = rank(b);
        if (ra != rb)
            return ra < rb;
        if (a.Name.OlderThan(b.Name) || b.Name.OlderThan(a.Name))
            return a.Name.OlderThan(b.Name);
        return a.Name.Model < b.Name.Model;
    });
    ranked.Unrecorded = static_cast<std::size_t>(
        std::find_if(entries.begin(), entries.end(),
                     [&](const BackupEntry &entry) { return rank(entry) != 0; }) -
        entries.begin());
    return ranked;
}

// How many of `recorded` backups Quarn kept go so that `keep` stay (at least one always stays).
std::size_t BeyondTheCount(std::size_t recorded, int keep) {
    const std::size_t stay = static_cast<std::size_t>(std::max(keep, 1));
    return recorded > stay ? recorded - stay : 0;
}

// Removes the oldest `count` of the recorded backups (from `first` on in the entries); the
// names of those that could not be removed are added to `stillThere`, oldest first. A file
// already gone is neither.
std::vector<std::string> RemoveRecorded(const std::vector<BackupEntry> &entries, std::size_t first,
                                        std::size_t count, std::vector<std::string> &stillThere) {
    std::vector<std::string> removed;
    for (std::size_t i = first; i < first + count; ++i) {
        const int err = platform::RemoveFile(entries[i].Path);
        if (err == 0)
            removed.push_back(entries[i].Path);
        else if (err != ENOENT)
            stillThere.push_back(FileNameOf(entries[i].Path));
    }
    return removed;
}

} // namespace

bool BackupName::OlderThan(const BackupName &other) const {
    return std::tie(Date, Time, Sequence) < std::tie(other.Date, other.Time, other.Sequence);
}

const char *BackupKindText(BackupKind kind) {
    return kind == BackupKind::BeforeWrite ? "before write" : "read";
}

namespace {
constexpr const char *kBeforeWriteTag = "_before-write";
} // namespace

std::string BackupFileName(const std::tm &local, char model, int sequence, BackupKind kind) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d_%02d-%02d-%02d_%c", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  model);
    std::string name = text;
    if (kind == BackupKind::BeforeWrite)
        name.append(kBeforeWriteTag);
    // Appended piece by piece: "literal" + string draws false -Wrestrict warnings from GCC 12
    // at -O3.
    if (sequence > 1)
        name.append(1, '-').append(std::to_string(sequence));
    return name.append(".d7s");
}

std::optional<BackupName> ParseBackupFileName(const std::string &fileName) {
    // 2026-12-15_17-02-33_A.d7s, or with -n after the model letter
    const std::string suffix = ".d7s";
    if (fileName.size() < 25 || fileName.compare(fileName.size() - 4, 4, suffix) != 0)
        return std::nullopt;
    const std::string &n = fileName;
    if (!Digits(n, 0, 4) || n[4] != '-' || !Digits(n, 5, 2) || n[7] != '-' || !Digits(n, 8, 2) ||
        n[10] != '_' || !Digits(n, 11, 2) || n[13] != '-' || !Digits(n, 14, 2) || n[16] != '-' ||
        !Digits(n, 17, 2) || n[19] != '_' || (n[20] != 'A' && n[20] != 'E'))
        return std::nullopt;
    // Only a moment the clock can show (a leap second included).
    const int year = Number(n, 0, 4), month = Number(n, 5, 2), day = Number(n, 8, 2);
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        Number(n, 11, 2) > 23 || Number(n, 14, 2) > 59 || Number(n, 17, 2) > 60)
        return std::nullopt;
    BackupName name;
    name.Date = n.substr(0, 10);
    name.Time = n.substr(11, 2) + ":" + n.substr(14, 2) + ":" + n.substr(17, 2);
    name.Model = n[20];
    std::string rest = n.substr(21, n.size() - 21 - suffix.size());
    if (rest.compare(0, std::string_view(kBeforeWriteTag).size(), kBeforeWriteTag) == 0) {
        name.Kind = BackupKind::BeforeWrite;
        rest.erase(0, std::string_view(kBeforeWriteTag).size());
    }
    if (!rest.empty()) {
        if (rest.size() < 2 || rest.size() > 4 || rest[0] != '-' || rest[1] == '0' ||
            !Digits(rest, 1, rest.size() - 1))
            return std::nullopt;
        name.Sequence = Number(rest, 1, rest.size() - 1);
        if (name.Sequence < 2)
            return std::nullopt;
    }
    return name;
}

std::vector<std::string> ParseBackupOrder(const std::string &bytes) {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only a backup's bare name: a path, a cut line or anything else names nothing.
        if (ParseBackupFileName(line) && seen.insert(line).second)
            names.push_back(std::move(line));
        at = end + 1;
    }
    return names;
}

std::vector<BackupEntry> ListBackups(const std::string &folder) {
    std::vector<BackupEntry> entries = std::move(RankedBackups(folder).Entries);
    std::reverse(entries.begin(), entries.end());
    return entries;
}

std::optional<BackupEntry> NewestBackup(const std::string &folder, char model, BackupKind kind) {
    for (BackupEntry &entry : ListBackups(folder))
        if (entry.Name.Model == model && entry.Name.Kind == kind)
            return std::move(entry);
    return std::nullopt;
}

std::optional<BackupEntry> BackupWithBytes(const std::string &folder, const std::string &bytes) {
    if (folder.empty())
        return std::nullopt;
    for (BackupEntry &entry : ListBackups(folder)) {
        // Only a file of the same size is read; one byte more is allowed to the read so that a
        // file grown since is seen to differ.
        platform::FileStatus status;
        if (platform::StatusOf(entry.Path, status, true) != 0 || status.Size != bytes.size())
            continue;
        std::string held, why;
        if (ReadInputFile(entry.Path, bytes.size() + 1, held, why) && held == bytes)
            return std::move(entry);
    }
    return std::nullopt;
}

std::vector<std::string> PruneBackups(const std::string &folder, int keep) {
    FolderLock lock(folder);
    const RankedFolder ranked = RankedBackups(folder);
    const std::size_t remove = BeyondTheCount(ranked.Recorded(), keep);
    std::vector<std::string> names;
    const std::vector<std::string> removed =
        RemoveRecorded(ranked.Entries, ranked.Unrecorded, remove, names);
    // The record then names what stays (and what could not be removed), and no file that is
    // gone: a file given such a name later was not kept by Quarn.
    if (!removed.empty() || ranked.OnRecord != ranked.Recorded()) {
        for (std::size_t i = ranked.Unrecorded + remove; i < ranked.Entries.size(); ++i)
            names.push_back(FileNameOf(ranked.Entries[i].Path));
        std::string error;
        WriteOrder(folder, names, error);
        SyncFolder(folder);
    }
    return removed;
}

BackupResult StoreBackup(const std::string &folder, const std::string &bytes, char model,
                         std::time_t now, int keep, BackupKind kind) {
    BackupResult result;
    // The rule for links of every output, before a folder is made behind one.
    if (const platform::LinkResolution links = platform::ResolveLinks(folder);
        !links.ForeignLink.empty()) {
        result.Error = ForeignLinkRefusal(links);
        return result;
    }
    if (!MakeFolders(folder, result.Error))
        return result;
    FolderLock lock(folder);
    RankedFolder ranked = RankedBackups(folder);
    for (auto entry = ranked.Entries.rbegin(); entry != ranked.Entries.rend(); ++entry) {
        if (entry->Name.Model != model || entry->Name.Kind != kind)
            continue;
        std::string old, why;
        if (ReadInputFile(entry->Path, bytes.size() + 1, old, why) && old == bytes) {
            result.Result = BackupResult::Outcome::Unchanged;
            result.Path = entry->Path;
            return result;
        }
        break;
    }

    const std::string temp = WriteTemporary(folder, bytes, result.Error);
    if (temp.empty())
        return result;
    std::tm local{};
    platform::LocalTime(now, local);
    std::string path;
    int err = EEXIST;
    for (int sequence = 1; sequence <= kMaxBackupSequence && err == EEXIST; ++sequence) {
        path = platform::JoinPath(folder, BackupFileName(local, model, sequence, kind));
        err = TakeName(temp, path, bytes);
    }
    platform::RemoveFile(temp);
    if (err == EEXIST) {
        result.Error = "too many backups in the same second";
        return result;
    }
    if (err != 0) {
        result.Error = "cannot create " + path + " (" + Reason(err) + ")";
        return result;
    }

    // The new backup is the newest of those Quarn kept; what is beyond the count of them goes,
    // oldest first, once the record says so. Backups that are not on the record are neither
    // counted nor removed.
    std::vector<BackupEntry> &entries = ranked.Entries;
    entries.push_back({path, *ParseBackupFileName(FileNameOf(path))});
    const std::size_t remove = BeyondTheCount(entries.size() - ranked.Unrecorded, keep);
    std::vector<std::string> names;
    for (std::size_t i = ranked.Unrecorded + remove; i < entries.size(); ++i)
        names.push_back(FileNameOf(entries[i].Path));
    if (!WriteOrder(folder, names, result.Error)) {
        // A backup off the record would never go: none rather than one that stays for ever.
        platform::RemoveFile(path);
        SyncFolder(folder);
        return result;
    }
    std::vector<std::string> stillThere;
    RemoveRecorded(entries, ranked.Unrecorded, remove, stillThere);
    if (!stillThere.empty()) {
        // Those stay the oldest on the record, to go with a later read.
        stillThere.insert(stillThere.end(), names.begin(), names.end());
        std::string error;
        WriteOrder(folder, stillThere, error);
    }
    SyncFolder(folder);
    result.Result = BackupResult::Outcome::Kept;
    result.Path = path;
    return result;
}

} // namespace quarn
