#pragma once

#include "BackupFiles.h"
#include "UserFolders.h"

#include <optional>
#include <string>

namespace quarn {

// How many backups stay: the BackupCount setting's number, or the default and a sentence that
// says why the setting's value was not taken.
struct BackupCountSetting {
    int Keep = kDefaultBackupCount;
    std::string Note; // empty unless the settings hold a value that was refused
};

// The largest BackupCount taken.
inline constexpr int kMaxBackupCount = 10000;

// The one reading of the BackupCount setting, for the window and quarnctl alike. The value is
// the setting's text as the settings file gives it once read (quotes and comments gone);
// nullopt when there is no such setting, which means the default. A value that is not a whole
// number from 1 to kMaxBackupCount (blanks around it aside) is refused: the default is used and
// the Note names the value.
BackupCountSetting ParseBackupCount(const std::optional<std::string> &value);

// Where backups go and how many stay, worked out without Qt so that the window and quarnctl
// share one rule, the folders being those Qt uses on each system (platform/UserFolders.h):
// - the folder is the program's data folder + "backups": on Linux $XDG_DATA_HOME when it is an
//   absolute path, else $HOME/.local/share (HOME absolute), + "/Bovanti/Quarn/backups" (a
//   relative XDG_DATA_HOME is ignored, as the XDG base folders ask); on Windows
//   %APPDATA%\Bovanti\Quarn\backups; on macOS ~/Library/Application Support/Bovanti/Quarn/backups;
// - the count is BackupCount in the Settings group of the window's settings, which quarnctl
//   finds and reads as the window's QSettings("Bovanti", "Quarn") does: on Linux the file
//   $XDG_CONFIG_HOME (as it is) or else $HOME/.config, + "/Bovanti/Quarn.conf", a value with
//   its quotes, escapes and `;` comment read as Qt's INI reader reads them; on Windows the
//   registry value HKEY_CURRENT_USER\Software\Bovanti\Quarn\Settings\BackupCount; on macOS
//   the preferences key "Settings.BackupCount" of com.bovanti.Quarn.
class BackupSettings {
public:
    // Empty when the environment gives no folder.
    static std::string Folder();
    // The Linux rule with the given XDG_DATA_HOME and HOME.
    static std::string FolderFor(const char *dataHome, const char *home);
    // The rule of any system.
    static std::string FolderOn(platform::HostSystem system,
                                const platform::UserEnvironment &environment);

    // The settings file's path; empty where the settings are no file (Windows, macOS).
    static std::string ConfigFile();
    // The Linux rule with the given XDG_CONFIG_HOME and HOME.
    static std::string ConfigFileFor(const char *configHome, const char *home);

    // The count in the settings file (the default when there is none or it cannot be read).
    static BackupCountSetting Count();
    // The count in a settings file's text.
    static BackupCountSetting CountFromConfig(const std::string &text);

    // The upload's before-write backup and its check after the write: the window's Radio menu
    // items "Back up the radio before writing" and "Check after writing", stored as
    // BackUpBeforeWrite and CheckAfterWrite in the Settings group; both on unless set off.
    static constexpr const char *kBackUpBeforeWriteKey = "BackUpBeforeWrite";
    static constexpr const char *kCheckAfterWriteKey = "CheckAfterWrite";
    static bool Flag(const char *key, bool fallback);
    // A stored flag's text as Qt writes a bool ("true", "false"; also 1 and 0); anything else
    // is the fallback.
    static bool FlagFromValue(const std::optional<std::string> &value, bool fallback);

    // The value of `key` in the `[group]` of an INI text as Qt's INI reader gives it: the last
    // of several, blanks around it dropped, quotes taken away (what they enclose kept as it
    // is), backslash escapes read, the line cut at a `;` outside quotes, the parts of a list
    // (commas outside quotes) joined by ", ". Nothing when the group has no such key.
    static std::optional<std::string> IniValue(const std::string &text, const std::string &group,
                                               const std::string &key);
};

} // namespace quarn
