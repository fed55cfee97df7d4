#pragma once

#include "HostSystem.h"

#include <optional>
#include <string>

namespace quarn::platform {

// Where a system keeps a user's data and settings: the places Qt uses for the window's
// QStandardPaths::AppDataLocation and QSettings("Bovanti", "Quarn"), so that quarnctl finds
// what the window keeps. The rules are pure functions of the system and its environment, so all
// three are tested on any system; the host's values come from the functions at the end.

// What the rules read; an empty text stands for a variable that is not set.
struct UserEnvironment {
    std::string Home;           // HOME
    std::string XdgDataHome;    // XDG_DATA_HOME
    std::string XdgConfigHome;  // XDG_CONFIG_HOME
    std::string RoamingAppData; // Windows: the roaming application data folder (%APPDATA%)
};

// The program's own data folder: on Linux $XDG_DATA_HOME when absolute, else $HOME/.local/share
// (HOME absolute), + "/Bovanti/Quarn"; on Windows the roaming application data folder +
// "\Bovanti\Quarn"; on macOS $HOME/Library/Application Support/Bovanti/Quarn. Empty when the
// environment gives no such folder.
std::string AppDataFolderFor(HostSystem system, const UserEnvironment &environment);

// Where the window's settings are kept.
struct SettingsLocation {
    enum class Store {
        IniFile,     // Where is the file, read as Qt reads INI files
        Registry,    // Where is the key below HKEY_CURRENT_USER; groups are its subkeys
        Preferences, // Where is the preferences domain; "group/key" is stored as "group.key"
    };
    Store Kind = Store::IniFile;
    std::string Where;

    bool operator==(const SettingsLocation &) const = default;
};

// On Linux $XDG_CONFIG_HOME (as it is, as Qt takes it) or else $HOME/.config, +
// "/Bovanti/Quarn.conf"; on Windows the key "Software\Bovanti\Quarn"; on macOS the domain
// "com.bovanti.Quarn".
SettingsLocation SettingsLocationFor(HostSystem system, const UserEnvironment &environment);

// The host's environment: its variables, and on Windows the roaming folder as the shell names
// it (%APPDATA% when the shell does not say).
UserEnvironment HostEnvironment();

// The value of group/key in the system's own settings store (Registry or Preferences): text as
// it is, a whole number in decimal. Nothing when there is no such value, when its type is none
// of those, or for an IniFile location (which the caller reads itself).
std::optional<std::string> ReadStoredSetting(const SettingsLocation &location,
                                             const std::string &group, const std::string &key);

} // namespace quarn::platform
