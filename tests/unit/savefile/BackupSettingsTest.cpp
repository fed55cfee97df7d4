/*
 * Checks how a backup count is read from settings text and how the backup folder and settings file
 * paths are worked out. The table tests trace each row, so a failure names its input. Settings
 * text and path inputs are passed as arguments, so no real settings file is opened; Folder() takes
 * none, so its test changes HOME and XDG_DATA_HOME for the whole process and puts them back.
 */
#include "BackupSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace quarn;

namespace {

// Callers pass the value with its quotes. The limits and the 50 are spelled out in the text, so a
// changed default or range must be changed here and in the table below too.
std::string Refused(const std::string &shown) {
    return "BackupCount " + shown +
           " is not a number from 1 to 10000, so the newest 50 backups are kept.";
}

// Each line as it stands in Quarn.conf: the count taken and what is said about it. The window
// reads the same lines through Qt's settings to the same result (BackupWindowsTest).
TEST(BackupSettingsTest, BackupCountIsReadAsTheSettingsFileHoldsIt) {
    struct Case {
        const char *line;
        int keep;
        std::string note;
    };
    // An absent or commented-out key gives 50 with an empty note, while a key that is present but
    // empty is refused and noted. 4294967295 must be refused, not wrapped into range. For \x07 the
    // note holds the four visible characters, not a raw control byte.
    const Case cases[] = {
        {"BackupCount=10", 10, ""},
        {"BackupCount=\"10\"", 10, ""},
        {"BackupCount=10 ; note", 10, ""},
        {"BackupCount = 10\t;note", 10, ""},
        {"BackupCount=\" 7 \"", 7, ""},
        {"BackupCount=1", 1, ""},
        {"BackupCount=10000", 10000, ""},
        // Leading zeros are part of a whole number, however many.
        {"BackupCount=007", 7, ""},
        {"BackupCount=0000000005", 5, ""},
        {"BackupCount=000000000000000010000", 10000, ""},
        {"BackupCount=00000000000", 50, Refused("\"00000000000\"")},
        {"BackupCount=000000000010001", 50, Refused("\"000000000010001\"")},
        {"BackupCount=0", 50, Refused("\"0\"")},
        {"BackupCount=-3", 50, Refused("\"-3\"")},
        {"BackupCount=4294967295", 50, Refused("\"4294967295\"")},
        {"BackupCount=10001", 50, Refused("\"10001\"")},
        {"BackupCount=abc", 50, Refused("\"abc\"")},
        {"BackupCount=", 50, Refused("\"\"")},
        {"BackupCount=10 20", 50, Refused("\"10 20\"")},
        {"BackupCount=10, 20", 50, Refused("\"10, 20\"")},
        {"BackupCount=\\x07", 50, Refused("\"\\x07\"")},
        {";BackupCount=10", 50, ""},
        {"Other=10", 50, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // The section header is needed: a key that stands before any section is not found.
        const BackupCountSetting count =
            BackupSettings::CountFromConfig(std::string("[Settings]\n") + c.line + "\n");
        EXPECT_EQ(count.Keep, c.keep);
        EXPECT_EQ(count.Note, c.note);
    }
    EXPECT_EQ(ParseBackupCount(std::nullopt).Keep, kDefaultBackupCount);
    EXPECT_EQ(ParseBackupCount(std::nullopt).Note, "");
}

TEST(BackupSettingsTest, IniValuesAreReadAsQtReadsThem) {
    struct Case {
        const char *text;
        std::optional<std::string> value;
    };
    // The last duplicate wins, so 7 then 8 gives 8, and section and key names are case-sensitive.
    // %43 in a key is "C", \x30 in a value is "0", and a backslash at a line end joins 1 and 0
    // into 10. List items lose their quotes and are joined again with a comma and a blank.
    const Case cases[] = {
        {"[Settings]\nBackupCount=7\n", "7"},
        {"[ Settings ] ; a comment\r\n  BackupCount  =  7  \r\n", "7"},
        {"[Settings]\nBackupCount=7\nBackupCount=8\n", "8"},
        {"[Settings]\nBackupCount=7\n[Other]\nBackupCount=9\n", "7"},
        {"[Positions]\nBackupCount=7\n", std::nullopt},
        {"BackupCount=7\n", std::nullopt},
        {"[settings]\nBackupCount=7\n", std::nullopt},
        {"[Settings]\nbackupcount=7\n", std::nullopt},
        {"[Settings]\nBackup%43ount=7\n", "7"},
        {"[Settings]\nBackupCount=\"1\"0 ;x\n", "10 "}, // quoted: blanks stay
        {"[Settings]\nBackupCount=\"a;b\" ; c\n", "a;b"},
        {"[Settings]\nBackupCount=7=8\n", "7=8"},
        {"[Settings]\nBackupCount=1\\x30\n", "10"},
        {"[Settings]\nBackupCount=\\;7\n", "7"},
        {"[Settings]\nBackupCount=1\\\n0\n", "10"},
        {"[Settings]\nBackupCount=1, \"2\" ,3\n", "1, 2, 3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BackupSettings::IniValue(c.text, "Settings", "BackupCount"), c.value);
    }
}

// The window and quarnctl keep backups in one folder: XDG_DATA_HOME only when it is an absolute
// path, else HOME's .local/share.
TEST(BackupSettingsTest, TheBackupFolderFollowsOneRule) {
    struct Case {
        // Null stands for an unset variable, distinct from one set to an empty string.
        const char *dataHome;
        const char *home;
        std::string folder;
    };
    // An empty result means no folder could be found: a relative HOME is refused, not resolved
    // against the working directory. HOME isn't needed when the data path is absolute.
    const Case cases[] = {
        {"/data", "/home/u", "/data/Bovanti/Quarn/backups"},
        {"/data/", "/home/u", "/data/Bovanti/Quarn/backups"},
        {"relative/data", "/home/u", "/home/u/.local/share/Bovanti/Quarn/backups"},
        {"", "/home/u", "/home/u/.local/share/Bovanti/Quarn/backups"},
        {nullptr, "/home/u", "/home/u/.local/share/Bovanti/Quarn/backups"},
        {nullptr, "relative", ""},
        {"relative", nullptr, ""},
        {"/data", nullptr, "/data/Bovanti/Quarn/backups"},
    };
    for (const Case &c : cases) {
        // Null must be replaced before it reaches std::string, which can't be built from it.
        SCOPED_TRACE(std::string(c.dataHome ? c.dataHome : "(unset)") + " " +
                     (c.home ? c.home : "(unset)"));
        EXPECT_EQ(BackupSettings::FolderFor(c.dataHome, c.home), c.folder);
    }

    // Folder() reads the environment.
    const char *savedData = std::getenv("XDG_DATA_HOME");
    const char *savedHome = std::getenv("HOME");
    // The values are copied because setenv may invalidate what getenv returned. After this the
    // pointers are only compared with null.
    const std::string data = savedData ? savedData : "", home = savedHome ? savedHome : "";
    ::setenv("HOME", "/home/u", 1);
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    // EXPECT, unlike ASSERT, carries on after a failure, so the variables are still restored at
    // the end.
    EXPECT_EQ(BackupSettings::Folder(), "/home/u/.local/share/Bovanti/Quarn/backups");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(BackupSettings::Folder(), "/home/u/.local/share/Bovanti/Quarn/backups");
    ::setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(BackupSettings::Folder(), "/data/Bovanti/Quarn/backups");
    // A variable that was unset is removed again, not left set to an empty string.
    savedData ? ::setenv("XDG_DATA_HOME", data.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

// quarnctl reads the file the window's settings use.
TEST(BackupSettingsTest, TheSettingsFileIsWhereQtLooks) {
    EXPECT_EQ(BackupSettings::ConfigFileFor("/cfg", "/home/u"), "/cfg/Bovanti/Quarn.conf");
    // Unlike the data folder, a relative config path is kept as given.
    EXPECT_EQ(BackupSettings::ConfigFileFor("rel/cfg", "/home/u"), "rel/cfg/Bovanti/Quarn.conf");
    EXPECT_EQ(BackupSettings::ConfigFileFor("", "/home/u"), "/home/u/.config/Bovanti/Quarn.conf");
    EXPECT_EQ(BackupSettings::ConfigFileFor(nullptr, "/home/u"),
              "/home/u/.config/Bovanti/Quarn.conf");
}

} // namespace
