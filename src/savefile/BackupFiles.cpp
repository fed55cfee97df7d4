#include "BackupFiles.h"

#include "AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace quarn {

namespace {

bool Digits(const std::string &text, std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i)
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

bool ReadWhole(const std::string &path, std::string &bytes) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char chunk[8192];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, n);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// Creates the folder and its missing parents; the folders made here are the user's alone.
bool MakeFolders(const std::string &folder, std::string &error) {
    std::string path;
    std::size_t at = 0;
    while (at != std::string::npos) {
        const std::size_t slash = folder.find('/', at + 1);
        path = folder.substr(0, slash);
        at = slash;
        struct stat st {};
        if (path.empty() || (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
            continue;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create " + path + " (" + std::strerror(errno) + ")";
            return false;
        }
    }
    struct stat folderStat {};
    if (::stat(folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode)) {
        error = folder + " is not a folder";
        return false;
    }
    return true;
}

} // namespace

bool BackupName::OlderThan(const BackupName &other) const {
    return std::tie(Date, Time, Sequence) < std::tie(other.Date, other.Time, other.Sequence);
}

std::string BackupFileName(const std::tm &local, char model, int sequence) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d_%02d-%02d-%02d_%c", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  model);
    std::string name = text;
    if (sequence > 1)
        name += "-" + std::to_string(sequence);
    return name + ".d7s";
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
    BackupName name;
    name.Date = n.substr(0, 10);
    name.Time = n.substr(11, 2) + ":" + n.substr(14, 2) + ":" + n.substr(17, 2);
    name.Model = n[20];
    const std::string rest = n.substr(21, n.size() - 21 - suffix.size());
    if (!rest.empty()) {
        if (rest.size() < 2 || rest.size() > 6 || rest[0] != '-' || rest[1] == '0' ||
            !Digits(rest, 1, rest.size() - 1))
            return std::nullopt;
        name.Sequence = std::stoi(rest.substr(1));
        if (name.Sequence < 2)
            return std::nullopt;
    }
    return name;
}

std::vector<BackupEntry> ListBackups(const std::string &folder) {
    std::vector<BackupEntry> entries;
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return entries;
    while (const dirent *item = ::readdir(dir)) {
        const std::string fileName = item->d_name;
        auto name = ParseBackupFileName(fileName);
        if (!name)
            continue;
        const std::string path = folder + "/" + fileName;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        entries.push_back({path, *name});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const BackupEntry &a, const BackupEntry &b) { return b.Name.OlderThan(a.Name); });
    return entries;
}

std::optional<BackupEntry> NewestBackup(const std::string &folder, char model) {
    for (BackupEntry &entry : ListBackups(folder))
        if (entry.Name.Model == model)
            return std::move(entry);
    return std::nullopt;
}

std::vector<std::string> PruneBackups(const std::string &folder, int keep) {
    std::vector<std::string> removed;
    const std::vector<BackupEntry> entries = ListBackups(folder);
    const std::size_t stay = static_cast<std::size_t>(std::max(keep, 1));
    for (std::size_t i = stay; i < entries.size(); ++i)
        if (::unlink(entries[i].Path.c_str()) == 0)
            removed.push_back(entries[i].Path);
    return removed;
}

BackupResult StoreBackup(const std::string &folder, const std::string &bytes, char model,
                         std::time_t now, int keep) {
    BackupResult result;
    if (auto newest = NewestBackup(folder, model)) {
        std::string old;
        if (ReadWhole(newest->Path, old) && old == bytes) {
            result.Result = BackupResult::Outcome::Unchanged;
            result.Path = newest->Path;
            return result;
        }
    }
    if (!MakeFolders(folder, result.Error))
        return result;
    std::tm local{};
    ::localtime_r(&now, &local);
    std::string path;
    for (int sequence = 1;; ++sequence) {
        path = folder + "/" + BackupFileName(local, model, sequence);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            break;
        if (sequence >= 1000) {
            result.Error = "too many backups in the same second";
            return result;
        }
    }
    AtomicFile file(path);
    if (!file.Open()) {
        result.Error = file.ErrorText();
        return result;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) {
        result.Error = std::string("writing failed: ") + std::strerror(errno);
        file.Discard();
        return result;
    }
    if (!file.Commit()) {
        result.Error = file.ErrorText();
        return result;
    }
    result.Result = BackupResult::Outcome::Kept;
    result.Path = path;
    PruneBackups(folder, keep);
    return result;
}

} // namespace quarn
