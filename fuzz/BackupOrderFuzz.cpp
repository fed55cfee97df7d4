// Fuzzes the backups folder's record of the order its backups were kept in, and the reading of
// a backup's file name. Properties: every name taken from a record is a backup's name, a bare
// name that cannot leave the folder (no separator, no control character, no "." or ".."); the
// names taken write back as a record that reads the same; and a name that parses is exactly
// the name made from its parts.
#include "BackupFiles.h"
#include "FuzzCheck.h"
#include "Paths.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

using namespace quarn;
using fuzz::Check;

namespace {

using platform::PathStyle;

bool IsBareName(const std::string &name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x20 || code == 0x7f || platform::IsPathSeparator(c, PathStyle::Posix) ||
            platform::IsPathSeparator(c, PathStyle::Windows) || c == ':')
            return false;
    }
    return true;
}

// The name made again from what parsing it gave.
std::string NameFromParts(const BackupName &name) {
    std::tm local{};
    local.tm_year = std::stoi(name.Date.substr(0, 4)) - 1900;
    local.tm_mon = std::stoi(name.Date.substr(5, 2)) - 1;
    local.tm_mday = std::stoi(name.Date.substr(8, 2));
    local.tm_hour = std::stoi(name.Time.substr(0, 2));
    local.tm_min = std::stoi(name.Time.substr(3, 2));
    local.tm_sec = std::stoi(name.Time.substr(6, 2));
    return BackupFileName(local, name.Model, name.Sequence, name.Kind);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);

    const std::vector<std::string> names = ParseBackupOrder(bytes);
    std::string record;
    for (const std::string &name : names) {
        Check(IsBareName(name));
        Check(platform::FileNameOf(name) == name);
        const auto parsed = ParseBackupFileName(name);
        Check(parsed.has_value());
        Check(parsed->Sequence >= 1 && parsed->Sequence <= kMaxBackupSequence);
        Check(parsed->Model == 'A' || parsed->Model == 'E');
        Check(NameFromParts(*parsed) == name);
        record += name + "\n";
    }
    Check(ParseBackupOrder(record) == names);

    // The whole input as one file name.
    if (const auto parsed = ParseBackupFileName(bytes)) {
        Check(IsBareName(bytes));
        Check(NameFromParts(*parsed) == bytes);
    }
    return 0;
}
