/*
 * Checks where the application's data folder and its settings lie on each system, and how a stored
 * setting is read. The first two tests pass a system and a made-up environment to the rules, so
 * the answers for all three systems are checked on any host. The later ones turn to the real host:
 * the registry test writes values, reads them back and deletes its key, and the last test asks for
 * the folder that the actual environment gives.
 */
#include "UserFolders.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace quarn::platform;

namespace {

const char *Name(HostSystem system) {
    switch (system) {
    case HostSystem::Linux:
        return "xdg";
    case HostSystem::Windows:
        return "windows";
    case HostSystem::MacOS:
        return "macos";
    }
    // Reached only by a value outside the enumerators. With no default label, compilers can warn
    // when a new system has no case.
    return "?";
}

// Four arguments of one type: home, data, config, roaming. A swapped pair still compiles, so the
// table rows must keep to this order.
UserEnvironment Environment(const char *home, const char *dataHome, const char *configHome,
                            const char *roaming) {
    UserEnvironment environment;
    environment.Home = home;
    environment.XdgDataHome = dataHome;
    environment.XdgConfigHome = configHome;
    environment.RoamingAppData = roaming;
    return environment;
}

// The folder Qt's QStandardPaths::AppDataLocation gives for organization Bovanti and
// application Quarn on each system.
TEST(UserFoldersTest, TheDataFolderIsWhereQtKeepsTheApplicationsData) {
    constexpr HostSystem X = HostSystem::Linux, W = HostSystem::Windows, M = HostSystem::MacOS;
    const char *const roaming = "C:\\Users\\u\\AppData\\Roaming";
    struct Case {
        HostSystem system;
        UserEnvironment environment;
        std::string folder;
    };
    // On Linux the XDG data folder wins over home if it is absolute; rel/data is passed over and
    // /home/u/.local/share is used. Closing separators don't count, so /data// acts as /data. On
    // Windows the parts are joined with a backslash, while slashes already in the folder stay.
    // C:AppData is treated like AppData, since it counts from the drive's current folder.
    const Case cases[] = {
        {X, Environment("/home/u", "", "", ""), "/home/u/.local/share/Bovanti/Quarn"},
        {X, Environment("/home/u/", "", "", ""), "/home/u/.local/share/Bovanti/Quarn"},
        {X, Environment("/home/u", "/data", "", ""), "/data/Bovanti/Quarn"},
        {X, Environment("/home/u", "/data//", "", ""), "/data/Bovanti/Quarn"},
        {X, Environment("/home/u", "rel/data", "", ""), "/home/u/.local/share/Bovanti/Quarn"},
        {X, Environment("", "/data", "", ""), "/data/Bovanti/Quarn"},
        {X, Environment("rel", "", "", ""), ""},
        {X, Environment("", "", "", roaming), ""},
        {W, Environment("", "", "", roaming), "C:\\Users\\u\\AppData\\Roaming\\Bovanti\\Quarn"},
        {W, Environment("", "", "", "C:\\Users\\u\\AppData\\Roaming\\"),
         "C:\\Users\\u\\AppData\\Roaming\\Bovanti\\Quarn"},
        {W, Environment("", "", "", "C:/Users/u/AppData/Roaming"),
         "C:/Users/u/AppData/Roaming\\Bovanti\\Quarn"},
        {W, Environment("", "", "", "\\\\server\\profiles\\u"),
         "\\\\server\\profiles\\u\\Bovanti\\Quarn"},
        {W, Environment("", "", "", "D:\\"), "D:\\Bovanti\\Quarn"},
        // HOME and the XDG folders mean nothing there; a relative folder is no folder.
        {W, Environment("/home/u", "/data", "", ""), ""},
        {W, Environment("", "", "", "AppData"), ""},
        {W, Environment("", "", "", "C:AppData"), ""},
        {M, Environment("/Users/u", "", "", ""),
         "/Users/u/Library/Application Support/Bovanti/Quarn"},
        {M, Environment("/Users/u/", "/data", "", ""),
         "/Users/u/Library/Application Support/Bovanti/Quarn"},
        {M, Environment("", "/data", "", ""), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(Name(c.system)) + " home=" + c.environment.Home + " data=" +
                     c.environment.XdgDataHome + " roaming=" + c.environment.RoamingAppData);
        EXPECT_EQ(AppDataFolderFor(c.system, c.environment), c.folder);
    }
}

// Where QSettings("Bovanti", "Quarn") keeps the window's settings in its native format.
TEST(UserFoldersTest, TheSettingsAreWhereQtKeepsThem) {
    using Store = SettingsLocation::Store;
    struct Case {
        HostSystem system;
        UserEnvironment environment;
        SettingsLocation location;
    };
    // The config folder follows another rule than the data folder above: a relative one is used as
    // it stands. The Windows and macOS rows set it too, which shows that it has no effect there.
    // The registry name is a key path without its hive, and the macOS one is a preferences domain,
    // not the path of a file.
    const Case cases[] = {
        {HostSystem::Linux,
         Environment("/home/u", "", "", ""),
         {Store::IniFile, "/home/u/.config/Bovanti/Quarn.conf"}},
        {HostSystem::Linux,
         Environment("/home/u", "", "/cfg/", ""),
         {Store::IniFile, "/cfg/Bovanti/Quarn.conf"}},
        // Qt takes a relative XDG_CONFIG_HOME as it is, and the root when there is no home.
        {HostSystem::Linux,
         Environment("/home/u", "", "rel/cfg", ""),
         {Store::IniFile, "rel/cfg/Bovanti/Quarn.conf"}},
        {HostSystem::Linux,
         Environment("", "", "", ""),
         {Store::IniFile, "/.config/Bovanti/Quarn.conf"}},
        {HostSystem::Windows,
         Environment("", "", "/cfg", "C:\\x"),
         {Store::Registry, "Software\\Bovanti\\Quarn"}},
        {HostSystem::MacOS,
         Environment("/Users/u", "", "/cfg", ""),
         {Store::Preferences, "com.bovanti.Quarn"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(Name(c.system)) + " config=" + c.environment.XdgConfigHome);
        EXPECT_EQ(SettingsLocationFor(c.system, c.environment), c.location);
    }
}

TEST(UserFoldersTest, AnIniFileIsNoStoreOfTheSystem) {
    EXPECT_EQ(ReadStoredSetting({SettingsLocation::Store::IniFile, "/nowhere/Quarn.conf"},
                                "Settings", "BackupCount"),
              std::nullopt);
}

// QSettings keeps text as REG_SZ and whole numbers as REG_DWORD; both read as text. The test
// writes a key of its own beside the program's.
TEST(UserFoldersTest, TheRegistryGivesTextAndNumbers) {
#ifndef _WIN32
    GTEST_SKIP() << "the registry is Windows's own; the pure rules above cover where it is";
#else
    const SettingsLocation location{SettingsLocation::Store::Registry,
                                    "Software\\Bovanti\\QuarnPlatformTest"};
    // The group, the second argument of ReadStoredSetting, is a subkey below the location's name,
    // and the value is looked up in it.
    const wchar_t *const key = L"Software\\Bovanti\\QuarnPlatformTest\\Settings";
    const wchar_t text[] = L"12 \u00e4";
    // Above 2,147,483,647: read as a signed 32-bit number it would come out as -294967296.
    const DWORD number = 4000000000u;
    // The size is in bytes and takes in the closing null, as REG_SZ data should: five characters
    // of two bytes, so 10.
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, key, L"Text", REG_SZ, text, sizeof text),
              ERROR_SUCCESS);
    ASSERT_EQ(
        ::RegSetKeyValueW(HKEY_CURRENT_USER, key, L"Number", REG_DWORD, &number, sizeof number),
        ERROR_SUCCESS);
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, key, L"Binary", REG_BINARY, "ab", 2),
              ERROR_SUCCESS);
    EXPECT_EQ(ReadStoredSetting(location, "Settings", "Text"), "12 \xc3\xa4");
    EXPECT_EQ(ReadStoredSetting(location, "Settings", "Number"), "4000000000");
    // A type that is neither text nor a number reads like a missing value.
    EXPECT_EQ(ReadStoredSetting(location, "Settings", "Binary"), std::nullopt);
    EXPECT_EQ(ReadStoredSetting(location, "Settings", "Missing"), std::nullopt);
    EXPECT_EQ(ReadStoredSetting(location, "Other", "Text"), std::nullopt);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Bovanti\\QuarnPlatformTest");
#endif
}

// The host's own rule gives a folder where the system names one.
TEST(UserFoldersTest, TheHostNamesItsDataFolder) {
    const UserEnvironment environment = HostEnvironment();
    const bool named = kHostSystem == HostSystem::Windows
                           ? !environment.RoamingAppData.empty()
                           : !environment.Home.empty() || !environment.XdgDataHome.empty();
    // The values come from the machine that runs the test, and a bare build environment may set
    // none of them; that is a skip, not a failure.
    if (!named)
        GTEST_SKIP() << "this environment names no home or application data folder";
    EXPECT_NE(AppDataFolderFor(kHostSystem, environment), "");
}

} // namespace
