// Saves, loads and backups through the platform layer only, with nothing of one system in the
// test itself, so that this program runs on every system (also under wine).
#include "AtomicFile.h"
#include "BackupFiles.h"
#include "BackupSettings.h"
#include "InputFile.h"
#include "Paths.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace quarn;
using quarn::platform::test::TestFolder;

namespace {

// CR LF, lone LF and CR, Ctrl+Z and a zero byte: what a text-mode stream would change or stop
// at.
std::string AwkwardBytes() {
    // Built in pieces for two reasons: a zero byte inside a literal would end the string there,
    // and "\x1a" directly followed by "3" would be read as one longer hex escape.
    std::string bytes = "0\r\n1\n2\r";
    bytes += '\x1a';
    bytes += "3\r\n";
    bytes += '\0';
    bytes += "\xff\xfe last\r\n\x1a";
    return bytes;
}

std::string ReadBack(const std::string &path) {
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void. A
    // failed read is recorded and the test goes on.
    std::string bytes, why;
    EXPECT_TRUE(ReadInputFile(path, kMaxSaveFileBytes, bytes, why)) << path << ": " << why;
    return bytes;
}

std::vector<std::string> NamesIn(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(TestFolder::FsPath(folder)))
        names.push_back(TestFolder::Utf8(entry.path().filename()));
    // A directory iterator promises no order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

class PortableFileTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works without its folder.
    void SetUp() override { ASSERT_TRUE(folder_.Made()); }
    TestFolder folder_;
};

TEST_F(PortableFileTest, ASaveReplacesAnExistingLongerFileWithExactlyItsBytes) {
    const std::string path = folder_.Path("radio.d7s");
    std::string why;
    // The first file has 5002 bytes and the second 22, so a writer that did not cut the old
    // content would leave a tail of x's.
    ASSERT_TRUE(WriteWholeFile(path, std::string(5000, 'x') + "\r\n", why)) << why;
    ASSERT_TRUE(WriteWholeFile(path, AwkwardBytes(), why)) << why;
    EXPECT_EQ(ReadBack(path), AwkwardBytes());
    EXPECT_EQ(NamesIn(folder_.Path()), std::vector<std::string>{"radio.d7s"})
        << "no temporary file is left";
}

TEST_F(PortableFileTest, TheAtomicWritersStreamIsBinary) {
    const std::string path = folder_.Path("stream.d7s");
    AtomicFile file(path);
    ASSERT_TRUE(file.Open()) << file.ErrorText();
    EXPECT_FALSE(file.TargetExisted());
    // The temporary file has to lie beside its target, since a rename cannot cross file systems.
    EXPECT_EQ(platform::FolderOf(file.TemporaryPath()), folder_.Path());
    const std::string bytes = AwkwardBytes();
    // The length is passed explicitly, so the zero byte is written too; with an element size of 1
    // the result counts bytes.
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()), bytes.size());
    ASSERT_TRUE(file.Commit()) << file.ErrorText();
    EXPECT_EQ(ReadBack(path), bytes);
}

TEST_F(PortableFileTest, AReadOnlyTargetIsRefusedAndKept) {
    const std::string path = folder_.Path("locked.d7s");
    std::string why;
    ASSERT_TRUE(WriteWholeFile(path, "old\r\n", why)) << why;
    // Only the write bits go, so the file can still be read back below.
    std::filesystem::permissions(TestFolder::FsPath(path),
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    // On POSIX systems a rename over a file needs rights on the folder, not on the file, so the
    // refusal has to come from a look at the target itself.
    EXPECT_FALSE(WriteWholeFile(path, "new\r\n", why));
    EXPECT_EQ(why, std::strerror(EACCES));
    EXPECT_EQ(ReadBack(path), "old\r\n");
}

TEST_F(PortableFileTest, BackupsAreKeptInTheirFolderUnderFreeNames) {
    // Neither of these two levels exists yet; StoreBackup has to make both.
    const std::string folder =
        platform::JoinPath(platform::JoinPath(folder_.Path(), "Bovanti"), "backups");
    std::tm moment{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 mean December 2026. The fields are
    // local time, as is the name of the backup, so the expected name holds in any time zone.
    moment.tm_year = 126;
    moment.tm_mon = 11;
    moment.tm_mday = 15;
    moment.tm_hour = 17;
    moment.tm_min = 2;
    moment.tm_sec = 33;
    moment.tm_isdst = -1;
    const std::time_t now = std::mktime(&moment);
    ASSERT_NE(now, static_cast<std::time_t>(-1));

    // The three calls share one moment, so only the content decides what happens.
    const BackupResult first = StoreBackup(folder, AwkwardBytes(), 'A', now, 50);
    ASSERT_EQ(first.Result, BackupResult::Outcome::Kept) << first.Error;
    EXPECT_EQ(platform::FileNameOf(first.Path), "2026-12-15_17-02-33_A.d7s");
    EXPECT_EQ(platform::FolderOf(first.Path), folder);
    EXPECT_EQ(ReadBack(first.Path), AwkwardBytes());

    // Equal bytes from the same model as the newest backup give the existing path back and add no
    // file.
    const BackupResult same = StoreBackup(folder, AwkwardBytes(), 'A', now, 50);
    EXPECT_EQ(same.Result, BackupResult::Outcome::Unchanged);
    EXPECT_EQ(same.Path, first.Path);

    // Other bytes need a file of their own; the plain name is taken, so this one gets "-2".
    const BackupResult second = StoreBackup(folder, "other\r\n", 'A', now, 50);
    ASSERT_EQ(second.Result, BackupResult::Outcome::Kept) << second.Error;
    EXPECT_EQ(platform::FileNameOf(second.Path), "2026-12-15_17-02-33_A-2.d7s");

    // Date and time are equal, yet the "-2" file must come first as the newer one.
    const std::vector<BackupEntry> listed = ListBackups(folder);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].Path, second.Path);
    EXPECT_EQ(listed[1].Path, first.Path);

    // Pruning to one returns the paths it removed, here the older backup.
    const std::vector<std::string> removed = PruneBackups(folder, 1);
    EXPECT_EQ(removed, std::vector<std::string>{first.Path});
    EXPECT_EQ(ListBackups(folder).size(), 1u);
}

// The backups folder on each system, from the same rule the window and quarnctl use.
TEST(BackupFolderTest, TheBackupsFolderIsInTheApplicationDataOfEachSystem) {
    using platform::HostSystem;
    // The environment is plain data, so the rules of all three systems can be checked on any one
    // of them. Several fields are filled at once, so each system must pick its own: macOS uses
    // Home although XdgDataHome is set.
    platform::UserEnvironment environment;
    environment.Home = "/home/u";
    environment.XdgDataHome = "/data";
    environment.RoamingAppData = "C:\\Users\\u\\AppData\\Roaming";
    EXPECT_EQ(BackupSettings::FolderOn(HostSystem::Linux, environment),
              "/data/Bovanti/Quarn/backups");
    // The separators follow the system asked for, not the one the test runs on.
    EXPECT_EQ(BackupSettings::FolderOn(HostSystem::Windows, environment),
              "C:\\Users\\u\\AppData\\Roaming\\Bovanti\\Quarn\\backups");
    EXPECT_EQ(BackupSettings::FolderOn(HostSystem::MacOS, environment),
              "/home/u/Library/Application Support/Bovanti/Quarn/backups");
    // Without any variables the answer is an empty string, not a relative path.
    EXPECT_EQ(BackupSettings::FolderOn(HostSystem::Windows, {}), "");
    // The Linux rule of old, unchanged.
    EXPECT_EQ(BackupSettings::FolderFor("/data", "/home/u"),
              BackupSettings::FolderOn(HostSystem::Linux, environment));
}

} // namespace
