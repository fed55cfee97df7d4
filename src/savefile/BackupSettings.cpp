/*
 * Works out where backups go and reads the settings that govern them, with no Qt code. Each lookup
 * first asks the platform layer where the settings live. If that is an INI file, its text is read
 * and searched by a small parser that follows Qt's reading rules; otherwise the platform layer
 * hands over the stored value. Either way the text, or its absence, ends in one shared interpreter
 * for counts and one for flags, so every store obeys the same rules. Nothing is cached here: each
 * lookup goes to the store again.
 */
#include "BackupSettings.h"

#include "InputFile.h"

#include "Paths.h"
#include "UserFolders.h"

#include <string_view>
#include <vector>

namespace quarn {

namespace {

// A settings file is a few hundred bytes; anything this large is not one.
constexpr std::size_t kMaxConfigBytes = 1u << 20;

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The result is a view into the caller's text, so that text has to outlive it.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && Blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && Blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Returns -1 for anything that is not a hex digit; callers use that as the test for where an
// escape ends.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A character given by its code (an escape's value), as UTF-8.
void AppendCode(std::string &text, unsigned code) {
    // Only the low 16 bits count, so three UTF-8 bytes are enough for any code that gets here.
    code &= 0xFFFF;
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        // Two bytes carry 5 and 6 bits: code 0xE9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A key or group name: blanks around it dropped, %XX escapes read.
std::string UnescapeKey(std::string_view text) {
    // Trimming comes before the escapes are read, so a blank written as %20 at either end stays
    // part of the name.
    text = Trim(text);
    std::string key;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A % without two hex digits after it is kept as a plain character: "a%20b" becomes "a b",
        // while "50%" stays "50%".
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            key += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            key += text[i];
        }
    }
    return key;
}

// The text after a key's "=", read as Qt's INI reader reads a value.
std::string UnescapeValue(std::string_view text) {
    std::vector<std::string> parts;
    std::string value;
    bool inQuotes = false, quoted = false;
    std::size_t i = 0;
    // Blanks at the end of an unquoted value go, but not those an escape or quotes gave.
    std::size_t keep = 0;
    // Moving keep up to the present length protects everything collected so far from chop, which
    // removes blanks only beyond that mark.
    auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        keep = value.size();
    };
    auto chop = [&] {
        // A part that held quotes keeps its end as it stands, so "20 " in quotes does not lose its
        // blank.
        if (quoted)
            return;
        while (value.size() > keep && (value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
    };
    skipBlanks();
    while (i < text.size()) {
        const char c = text[i++];
        if (c == '\\') {
            // A lone backslash at the very end of the text has nothing to escape and is dropped.
            if (i >= text.size())
                break;
            const char e = text[i++];
            switch (e) {
            case 'a':
                value += '\a';
                break;
            case 'b':
                value += '\b';
                break;
            case 'f':
                value += '\f';
                break;
            case 'n':
                value += '\n';
                break;
            case 'r':
                value += '\r';
                break;
            case 't':
                value += '\t';
                break;
            case 'v':
                value += '\v';
                break;
            case '"':
            case '\'':
            case '\\':
            case '?':
                value += e;
                break;
            case 'x': {
                unsigned code = 0;
                bool any = false;
                // Takes as many hex digits as follow, not just two: \x41b is the single code
                // 0x41B, not "A" and then "b". Without any digit the escape adds nothing.
                while (i < text.size() && HexValue(text[i]) >= 0) {
                    code = (code << 4) + static_cast<unsigned>(HexValue(text[i++]));
                    any = true;
                }
                if (any)
                    AppendCode(value, code);
                break;
            }
            case '\n':
            case '\r':
                // The value goes on in the next line.
                if (i < text.size() && (text[i] == '\n' || text[i] == '\r') && text[i] != e)
                    ++i;
                break;
            default:
                if (e >= '0' && e <= '7') {
                    // Octal runs on in the same way: \101 is 1, then 8, then 65, the letter A.
                    unsigned code = static_cast<unsigned>(e - '0');
                    while (i < text.size() && text[i] >= '0' && text[i] <= '7')
                        code = code * 8 + static_cast<unsigned>(text[i++] - '0');
                    AppendCode(value, code);
                }
                // Any other escape stands for nothing.
                break;
            }
            // Whatever an escape produced is now protected from chop: in a value ending in \x20
            // and two typed blanks, only the typed ones go.
            keep = value.size();
        } else if (c == '"') {
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
        } else if (c == ',' && !inQuotes) {
            // A comma outside quotes ends one part of a list. The value is cleared before
            // skipBlanks runs so that keep starts at 0 for the next part, and quoted is reset so
            // that quotes in one part do not stop the trimming of another.
            chop();
            parts.push_back(std::move(value));
            value.clear();
            quoted = false;
            skipBlanks();
        } else {
            value += c;
        }
    }
    chop();
    if (parts.empty())
        return value;
    // Joining makes a list visible to the caller as one text: 5,0 comes back as "5, 0", which
    // ParseBackupCount then refuses because of the comma.
    std::string joined;
    for (const std::string &part : parts)
        joined += part + ", ";
    return joined + value;
}

// Null, as getenv gives for an unset variable, becomes an empty string, since a std::string must
// not be built from a null pointer.
platform::UserEnvironment XdgEnvironment(const char *dataHome, const char *configHome,
                                         const char *home) {
    platform::UserEnvironment environment;
    environment.XdgDataHome = dataHome ? dataHome : "";
    environment.XdgConfigHome = configHome ? configHome : "";
    environment.Home = home ? home : "";
    return environment;
}

// An empty data folder stays empty instead of turning into a relative "backups" path, so callers
// can tell that there is no folder.
std::string BackupsIn(const std::string &dataFolder, platform::PathStyle style) {
    return dataFolder.empty() ? std::string() : platform::JoinPath(dataFolder, "backups", style);
}

} // namespace

BackupCountSetting ParseBackupCount(const std::optional<std::string> &value) {
    BackupCountSetting setting;
    if (!value)
        return setting;
    std::string_view digits = Trim(*value);
    // Leading zeros say nothing of the number: only the digits after them count to its size.
    const std::size_t first = digits.find_first_not_of('0');
    // "007" is cut to "7", and "000" to a single "0", which the range check below then refuses.
    if (first != std::string_view::npos && first > 0)
        digits.remove_prefix(first);
    else if (first == std::string_view::npos && !digits.empty())
        digits = digits.substr(0, 1); // all zeros: zero
    // Nine digits make at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow. Zeros are already gone, so "0000000000050" still passes as 50.
    bool number = !digits.empty() && digits.size() <= 9;
    int count = 0;
    for (char c : digits) {
        // Signs, points and inner blanks are refused here too, so "+5" and "1e3" are not numbers.
        if (c < '0' || c > '9') {
            number = false;
            break;
        }
        if (number)
            count = count * 10 + (c - '0');
    }
    if (number && count >= 1 && count <= kMaxBackupCount) {
        setting.Keep = count;
        return setting;
    }
    // Keep still holds the default at this point. The message quotes the value as it was stored,
    // before trimming and the removal of zeros.
    setting.Note = "BackupCount " + QuoteForMessage(*value) + " is not a number from 1 to " +
                   std::to_string(kMaxBackupCount) + ", so the newest " +
                   std::to_string(kDefaultBackupCount) + " backups are kept.";
    return setting;
}

std::string BackupSettings::Folder() {
    return FolderOn(platform::kHostSystem, platform::HostEnvironment());
}

std::string BackupSettings::FolderFor(const char *dataHome, const char *home) {
    return FolderOn(platform::HostSystem::Linux, XdgEnvironment(dataHome, nullptr, home));
}

std::string BackupSettings::FolderOn(platform::HostSystem system,
                                     const platform::UserEnvironment &environment) {
    // The separator style follows the system asked about, not the one the program runs on, so a
    // Windows path can be worked out on Linux.
    const platform::PathStyle style = system == platform::HostSystem::Windows
                                          ? platform::PathStyle::Windows
                                          : platform::PathStyle::Posix;
    return BackupsIn(platform::AppDataFolderFor(system, environment), style);
}

std::string BackupSettings::ConfigFile() {
    const platform::SettingsLocation location =
        platform::SettingsLocationFor(platform::kHostSystem, platform::HostEnvironment());
    // Where is a file path only for the INI store; for the other kinds the caller gets an empty
    // string.
    return location.Kind == platform::SettingsLocation::Store::IniFile ? location.Where : "";
}

std::string BackupSettings::ConfigFileFor(const char *configHome, const char *home) {
    return platform::SettingsLocationFor(platform::HostSystem::Linux,
                                         XdgEnvironment(nullptr, configHome, home))
        .Where;
}

BackupCountSetting BackupSettings::Count() {
    const platform::SettingsLocation location =
        platform::SettingsLocationFor(platform::kHostSystem, platform::HostEnvironment());
    if (location.Kind != platform::SettingsLocation::Store::IniFile)
        return ParseBackupCount(platform::ReadStoredSetting(location, "Settings", "BackupCount"));
    std::string text, why;
    // A file that cannot be read gives the default count with an empty Note: the reason in why is
    // not passed on.
    if (!ReadInputFile(location.Where, kMaxConfigBytes, text, why))
        return {};
    return CountFromConfig(text);
}

bool BackupSettings::FlagFromValue(const std::optional<std::string> &value, bool fallback) {
    if (!value)
        return fallback;
    const std::string_view text = Trim(*value);
    // The match is exact and minds case: "TRUE" or "yes" gives the fallback, not true.
    if (text == "true" || text == "1")
        return true;
    if (text == "false" || text == "0")
        return false;
    return fallback;
}

bool BackupSettings::Flag(const char *key, bool fallback) {
    const platform::SettingsLocation location =
        platform::SettingsLocationFor(platform::kHostSystem, platform::HostEnvironment());
    if (location.Kind != platform::SettingsLocation::Store::IniFile)
        return FlagFromValue(platform::ReadStoredSetting(location, "Settings", key), fallback);
    std::string text, why;
    if (!ReadInputFile(location.Where, kMaxConfigBytes, text, why))
        return fallback;
    return FlagFromValue(IniValue(text, "Settings", key), fallback);
}

BackupCountSetting BackupSettings::CountFromConfig(const std::string &text) {
    return ParseBackupCount(IniValue(text, "Settings", "BackupCount"));
}

// Walks the text once, logical line by logical line, remembering the current group. It does not
// stop at the first match, so a later line with the same key wins, even when its group is opened a
// second time.
std::optional<std::string> BackupSettings::IniValue(const std::string &text,
                                                    const std::string &group,
                                                    const std::string &key) {
    std::optional<std::string> found;
    std::string section;
    std::size_t i = 0;
    const std::size_t size = text.size();
    while (i < size) {
        while (i < size && Blank(text[i]))
            ++i;
        if (i >= size)
            break;
        if (text[i] == ';') {
            // A comment line, or the rest of a line after its value.
            while (i < size && text[i] != '\n' && text[i] != '\r')
                ++i;
            continue;
        }
        // A line ends at a line break or a ';' outside quotes; an escaped character never
        // ends it.
        const std::size_t start = i;
        std::size_t equals = std::string::npos;
        bool inQuotes = false;
        while (i < size) {
            const char c = text[i];
            // Inside quotes a line break or ';' is ordinary text, so a quote that is never closed
            // carries the line on to the end of the text.
            if ((c == '\n' || c == '\r' || c == ';') && !inQuotes)
                break;
            ++i;
            if (c == '=' && equals == std::string::npos) {
                // i has already moved past the character, hence the - 1. Only the first '=' splits
                // the line; later ones belong to the value.
                equals = i - 1;
            } else if (c == '"') {
                inQuotes = !inQuotes;
            } else if (c == '\\' && i < size) {
                // The escaped character is stepped over unseen, so \" does not toggle inQuotes. A
                // CR LF pair after a backslash is taken whole, matching how UnescapeValue
                // continues a value on the next line.
                const char next = text[i++];
                if (i < size &&
                    ((next == '\n' && text[i] == '\r') || (next == '\r' && text[i] == '\n')))
                    ++i;
            }
        }
        const std::string_view line(text.data() + start, i - start);
        // The line is never empty here: its first character is neither blank nor ';', so the loop
        // above took at least that one, and front() is valid.
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            // "[Settings]" has its bracket at 9, so 8 characters from 1 on are the name. Without a
            // closing bracket the rest of the line is the name, and text after the bracket is
            // ignored.
            section = UnescapeKey(line.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            continue;
        }
        // Lines without '=' and those of other groups are passed over. Before the first header,
        // section is empty.
        if (equals == std::string::npos || section != group)
            continue;
        // equals counts from the start of the text, so start is taken off: in
        // "[Settings]\nBackupCount=20" start is 11 and equals 22, giving an 11-character key and a
        // value from position 12 of the line.
        if (UnescapeKey(line.substr(0, equals - start)) == key)
            found = UnescapeValue(line.substr(equals - start + 1));
    }
    return found;
}

} // namespace quarn
