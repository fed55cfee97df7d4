#include "BackupFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace quarn;
namespace fs = std::filesystem;

namespace {

class BackupFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quarn-backups-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        folder_ = (root_ / "Bovanti" / "Quarn" / "backups").string();
    }
    void TearDown() override { fs::remove_all(root_); }

    static std::time_t At(int hour, int minute, int second) {
        std::tm local{};
        local.tm_year = 2026 - 1900;
        local.tm_mon = 11;
        local.tm_mday = 15;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        local.tm_isdst = -1;
        return std::mktime(&local);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Slurp(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path root_;
    std::string folder_;
};

TEST(BackupNameTest, NamesCarryDateTimeModelAndSequence) {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 5;
    local.tm_hour = 7;
    local.tm_min = 2;
    local.tm_sec = 3;
    EXPECT_EQ(BackupFileName(local, 'A'), "2026-12-05_07-02-03_A.d7s");
    EXPECT_EQ(BackupFileName(local, 'E', 2), "2026-12-05_07-02-03_E-2.d7s");
}

TEST(BackupNameTest, ParsesOnlyBackupNames) {
    struct Case {
        const char *name;
        bool valid;
        const char *date, *time;
        char model;
        int sequence;
    };
    const Case cases[] = {
        {"2026-12-15_17-02-33_A.d7s", true, "2026-12-15", "17:02:33", 'A', 1},
        {"2026-12-15_17-02-33_E-12.d7s", true, "2026-12-15", "17:02:33", 'E', 12},
        {"2026-12-15_17-02-33_X.d7s", false, "", "", 0, 0},
        {"2026-12-15_17-02-33_A-1.d7s", false, "", "", 0, 0},
        {"2026-12-15_17-02-33_A-02.d7s", false, "", "", 0, 0},
        {"2026-12-15_17-02-33_A.d7s~", false, "", "", 0, 0},
        {"2026-12-15 17-02-33_A.d7s", false, "", "", 0, 0},
        {"radio.d7s", false, "", "", 0, 0},
        {".quarn-AbC123", false, "", "", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto name = ParseBackupFileName(c.name);
        ASSERT_EQ(name.has_value(), c.valid);
        if (!name)
            continue;
        EXPECT_EQ(name->Date, c.date);
        EXPECT_EQ(name->Time, c.time);
        EXPECT_EQ(name->Model, c.model);
        EXPECT_EQ(name->Sequence, c.sequence);
    }
}

TEST_F(BackupFilesTest, KeepsANewReadAndSkipsTheSameContentAgain) {
    const BackupResult first = StoreBackup(folder_, "image one\r\n", 'A', At(17, 2, 33), 50);
    ASSERT_EQ(first.Result, BackupResult::Outcome::Kept) << first.Error;
    EXPECT_EQ(first.Path, folder_ + "/2026-12-15_17-02-33_A.d7s");
    EXPECT_EQ(Slurp(first.Path), "image one\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(folder_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the folder is the user's alone";

    const BackupResult again = StoreBackup(folder_, "image one\r\n", 'A', At(17, 5, 0), 50);
    EXPECT_EQ(again.Result, BackupResult::Outcome::Unchanged);
    EXPECT_EQ(again.Path, first.Path);

    // The same bytes from the other model, and changed bytes, are new backups; so is a read
    // that goes back to an older backup's content (only the newest counts).
    EXPECT_EQ(StoreBackup(folder_, "image one\r\n", 'E', At(17, 6, 0), 50).Result,
              BackupResult::Outcome::Kept);
    EXPECT_EQ(StoreBackup(folder_, "image two\r\n", 'A', At(17, 7, 0), 50).Result,
              BackupResult::Outcome::Kept);
    EXPECT_EQ(StoreBackup(folder_, "image one\r\n", 'A', At(17, 8, 0), 50).Result,
              BackupResult::Outcome::Kept);
    // Two different reads within one second both stay.
    const BackupResult sameSecond = StoreBackup(folder_, "image three\r\n", 'A', At(17, 8, 0), 50);
    EXPECT_EQ(sameSecond.Path, folder_ + "/2026-12-15_17-08-00_A-2.d7s");
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"2026-12-15_17-02-33_A.d7s", "2026-12-15_17-06-00_E.d7s",
                                        "2026-12-15_17-07-00_A.d7s", "2026-12-15_17-08-00_A-2.d7s",
                                        "2026-12-15_17-08-00_A.d7s"}));
    EXPECT_EQ(NewestBackup(folder_, 'A')->Path, sameSecond.Path);
    EXPECT_EQ(NewestBackup(folder_, 'E')->Name.Time, "17:06:00");
}

TEST_F(BackupFilesTest, PrunesTheOldestBeyondTheCountAndLeavesOtherFiles) {
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(
            StoreBackup(folder_, "read " + std::to_string(i), i % 2 ? 'E' : 'A', At(10, i, 0), 50)
                .Result,
            BackupResult::Outcome::Kept);
    std::ofstream(folder_ + "/notes.txt") << "mine";
    // A sixth read with a count of 3 leaves the newest three of all models.
    ASSERT_EQ(StoreBackup(folder_, "read 5", 'A', At(10, 5, 0), 3).Result,
              BackupResult::Outcome::Kept);
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"2026-12-15_10-03-00_E.d7s", "2026-12-15_10-04-00_A.d7s",
                                        "2026-12-15_10-05-00_A.d7s", "notes.txt"}));
    // A count below one keeps the newest.
    EXPECT_EQ(PruneBackups(folder_, 0).size(), 2u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"2026-12-15_10-05-00_A.d7s", "notes.txt"}));
    const auto listed = ListBackups(folder_);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].Name.Time, "10:05:00");
}

TEST_F(BackupFilesTest, AFolderThatCannotBeMadeFailsWithItsReason) {
    fs::create_directories(root_ / "Bovanti");
    std::ofstream((root_ / "Bovanti" / "Quarn").string()) << "a file where the folder goes";
    const BackupResult result = StoreBackup(folder_, "image", 'A', At(9, 0, 0), 50);
    EXPECT_EQ(result.Result, BackupResult::Outcome::Failed);
    EXPECT_NE(result.Error.find("cannot create " + (root_ / "Bovanti" / "Quarn").string()),
              std::string::npos)
        << result.Error;
    EXPECT_TRUE(ListBackups(folder_).empty());
}

} // namespace
