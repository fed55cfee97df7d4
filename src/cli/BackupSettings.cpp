/*
 * Works out the backup folder and count from the environment and the text of Quarn.conf.
 * BaseFolder gives both lookups their root, and an empty root stops them before a path is built.
 * Count leaves the parsing to CountFromConfig, which needs no file.
 */
#include "BackupSettings.h"

#include "BackupFiles.h"
#include "MemoryRecord.h"
#include "SaveFileLines.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quarn {

namespace {

// An XDG base folder: the variable when it holds an absolute path, else HOME + fallback.
std::string BaseFolder(const char *variable, const char *fallback) {
    // A relative value such as "data" is passed over like an unset one, and HOME is held to the
    // same test.
    const char *value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + fallback;
    return {};
}

} // namespace

std::string BackupSettings::Folder() {
    const std::string base = BaseFolder("XDG_DATA_HOME", "/.local/share");
    return base.empty() ? base : base + "/Bovanti/Quarn/backups";
}

int BackupSettings::Count() {
    const std::string base = BaseFolder("XDG_CONFIG_HOME", "/.config");
    if (base.empty())
        return kDefaultBackupCount;
    // A file that does not open yields no text, which CountFromConfig answers with the default.
    std::ifstream in(base + "/Bovanti/Quarn.conf", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return CountFromConfig(text.str());
}

int BackupSettings::CountFromConfig(const std::string &text) {
    std::istringstream lines(text);
    std::string line, group;
    while (std::getline(lines, line)) {
        line = TrimLine(line);
        if (!line.empty() && line.front() == '[') {
            group = line;
            continue;
        }
        const auto equals = line.find('=');
        if (group != "[Settings]" || equals == std::string::npos ||
            TrimLine(line.substr(0, equals)) != "BackupCount")
            continue;
        // "0" gives 1 and "2000000" gives 1000000; "abc" is passed over, so a later BackupCount
        // line can still count.
        if (auto count = ParseInteger(TrimLine(line.substr(equals + 1))))
            return static_cast<int>(std::clamp<std::int64_t>(*count, 1, 1000000));
    }
    return kDefaultBackupCount;
}

} // namespace quarn
