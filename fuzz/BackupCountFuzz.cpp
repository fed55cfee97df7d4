// Fuzzes the BackupCount setting: the settings file's reader (as Qt's INI reader reads it) and
// the count's own rule. Properties: the count kept is always from 1 to kMaxBackupCount; a
// value is taken exactly when it is a whole number in those limits (blanks around it aside),
// and else the default is kept and the note names the value with its control characters
// escaped and cut short.
#include "BackupSettings.h"
#include "FuzzCheck.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

using namespace quarn;
using fuzz::Check;

namespace {

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The number the value stands for, when it is a whole number of digits (blanks around it
// aside, leading zeros allowed); 0 when it is none, or too large to matter.
long long WholeNumber(std::string_view value) {
    while (!value.empty() && Blank(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && Blank(value.back()))
        value.remove_suffix(1);
    if (value.empty())
        return 0;
    long long number = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
        if (number > 1000000)
            number = 1000000;
    }
    return number;
}

void CheckSetting(const BackupCountSetting &setting, const std::optional<std::string> &value) {
    Check(setting.Keep >= 1 && setting.Keep <= kMaxBackupCount);
    if (!value) {
        Check(setting.Keep == kDefaultBackupCount && setting.Note.empty());
        return;
    }
    const long long number = WholeNumber(*value);
    if (number >= 1 && number <= kMaxBackupCount) {
        Check(setting.Keep == number);
        Check(setting.Note.empty());
        return;
    }
    Check(setting.Keep == kDefaultBackupCount);
    Check(!setting.Note.empty() && setting.Note.size() < 400);
    for (char c : setting.Note) {
        const auto code = static_cast<unsigned char>(c);
        Check(code >= 0x20 && code != 0x7f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);

    // The input as the setting's value, and as a whole settings file.
    CheckSetting(ParseBackupCount(bytes), bytes);
    const std::optional<std::string> value =
        BackupSettings::IniValue(bytes, "Settings", "BackupCount");
    CheckSetting(BackupSettings::CountFromConfig(bytes), value);
    return 0;
}
