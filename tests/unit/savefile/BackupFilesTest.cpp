#include "BackupFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    // Everything in the folder but the record of the order (so a temporary file left behind
    // shows).
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder_))
            if (entry.path().filename() != kBackupOrderFile)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A file in the backups folder, made as a user (or a clock gone wrong) would have left it.
    std::string Put(const std::string &name, const std::string &bytes = "by hand") const {
        fs::create_directories(folder_);
        const std::string path = folder_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The backups as ListBackups gives them: newest first.
    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        for (const BackupEntry &entry : ListBackups(folder_))
            names.push_back(fs::path(entry.Path).filename().string());
        return names;
    }
    BackupResult Keep(const std::string &bytes, std::time_t when, int keep, char model = 'A') {
        const BackupResult result = StoreBackup(folder_, bytes, model, when, keep);
        EXPECT_EQ(result.Result, BackupResult::Outcome::Kept) << result.Error;
        EXPECT_TRUE(fs::is_regular_file(result.Path)) << "reported as kept: " << result.Path;
        return result;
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
    EXPECT_EQ(BackupFileName(local, 'A', 1, BackupKind::BeforeWrite),
              "2026-12-05_07-02-03_A_before-write.d7s");
    EXPECT_EQ(BackupFileName(local, 'E', 3, BackupKind::BeforeWrite),
              "2026-12-05_07-02-03_E_before-write-3.d7s");
}

TEST(BackupNameTest, ParsesOnlyBackupNames) {
    struct Case {
        const char *name;
        bool valid;
        const char *date, *time;
        char model;
        int sequence;
        BackupKind kind = BackupKind::Read;
    };
    const Case cases[] = {
        {"2027-01-04_10-42-05_A_before-write.d7s", true, "2027-01-04", "10:42:05", 'A', 1,
         BackupKind::BeforeWrite},
        {"2027-01-04_10-42-05_E_before-write-2.d7s", true, "2027-01-04", "10:42:05", 'E', 2,
         BackupKind::BeforeWrite},
        {"2027-01-04_10-42-05_A-2_before-write.d7s", false, "", "", 0, 0},
        {"2027-01-04_10-42-05_A_before-writes.d7s", false, "", "", 0, 0},
        {"2027-01-04_10-42-05_A_after-write.d7s", false, "", "", 0, 0},
        {"2026-12-15_17-02-33_A.d7s", true, "2026-12-15", "17:02:33", 'A', 1},
        {"2026-12-15_17-02-33_E-12.d7s", true, "2026-12-15", "17:02:33", 'E', 12},
        {"2026-12-15_17-02-33_X.d7s", false, "", "", 0, 0},
        {"2026-12-15_17-02-33_A-1.d7s", false, "", "", 0, 0},
        {"2026-12-15_17-02-33_A-02.d7s", false, "", "", 0, 0},
        {"2026-12-15_17-02-33_A.d7s~", false, "", "", 0, 0},
        {"2026-12-15 17-02-33_A.d7s", false, "", "", 0, 0},
        {"radio.d7s", false, "", "", 0, 0},
        {".quarn-AbC123", false, "", "", 0, 0},
        {".backup-order", false, "", "", 0, 0},
        // Only a moment a clock can show is a backup's name.
        {"2024-02-29_23-59-60_A-999.d7s", true, "2024-02-29", "23:59:60", 'A', 999},
        {"2026-12-15_17-02-33_A-1000.d7s", false, "", "", 0, 0},
        {"2026-02-29_17-02-33_A.d7s", false, "", "", 0, 0},
        {"2026-13-15_17-02-33_A.d7s", false, "", "", 0, 0},
        {"2026-00-15_17-02-33_A.d7s", false, "", "", 0, 0},
        {"2026-12-00_17-02-33_A.d7s", false, "", "", 0, 0},
        {"2026-12-32_17-02-33_A.d7s", false, "", "", 0, 0},
        {"2026-12-15_24-02-33_A.d7s", false, "", "", 0, 0},
        {"2026-12-15_17-60-33_A.d7s", false, "", "", 0, 0},
        {"2026-12-15_17-02-61_A.d7s", false, "", "", 0, 0},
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
        EXPECT_EQ(name->Kind, c.kind);
    }
}

// The record names backups by their bare file names, one a line; nothing else on it names one.
TEST(BackupNameTest, TheRecordNamesOnlyBareBackupNamesEachOnce) {
    const std::string a = "2026-12-15_17-02-33_A.d7s", e = "2026-12-15_17-02-33_E-2.d7s";
    struct Case {
        std::string Record;
        std::vector<std::string> Names;
    };
    const Case cases[] = {
        {"", {}},
        {a + "\n" + e + "\n", {a, e}},
        {a + "\r\n" + e, {a, e}},
        {e + "\n" + a + "\n" + e + "\n", {e, a}},
        {"\n\n" + a + " \n " + e + "\n", {}},
        {"./" + a + "\n/tmp/" + a + "\n..\\" + e + "\nsub/" + a + "\n", {}},
        {a.substr(0, 20) + "\n" + std::string("\0\xff", 2) + a + "\n" + e + "\r\r\n", {}},
        {a + std::string("\0\n", 2) + e + "\n", {e}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Record);
        EXPECT_EQ(ParseBackupOrder(c.Record), c.Names);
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

// A backup before a write is counted and pruned with the reads, but the newest read of a model
// is the newest backup of a read, and the same bytes of the other kind are kept again.
TEST_F(BackupFilesTest, BackupsBeforeAWriteAreAKindOfTheirOwn) {
    const BackupResult read = Keep("image one\r\n", At(10, 0, 0), 3);
    const BackupResult before =
        StoreBackup(folder_, "image one\r\n", 'A', At(10, 1, 0), 3, BackupKind::BeforeWrite);
    ASSERT_EQ(before.Result, BackupResult::Outcome::Kept);
    EXPECT_EQ(fs::path(before.Path).filename(), "2026-12-15_10-01-00_A_before-write.d7s");
    EXPECT_EQ(NewestBackup(folder_, 'A')->Path, read.Path);
    EXPECT_EQ(NewestBackup(folder_, 'A', BackupKind::BeforeWrite)->Path, before.Path);
    EXPECT_EQ(StoreBackup(folder_, "image one\r\n", 'A', At(10, 2, 0), 3, BackupKind::BeforeWrite)
                  .Result,
              BackupResult::Outcome::Unchanged);
    Keep("image two\r\n", At(10, 3, 0), 3);
    Keep("image three\r\n", At(10, 4, 0), 3);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"2026-12-15_10-04-00_A.d7s",
                                                  "2026-12-15_10-03-00_A.d7s",
                                                  "2026-12-15_10-01-00_A_before-write.d7s"}));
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

// A name that something holds (a file of the user's, a link to nowhere, a folder) is never
// taken or replaced: the backup gets the next free "-n", complete, with no temporary file left.
TEST_F(BackupFilesTest, ANewBackupTakesOnlyANameNobodyHolds) {
    const std::string mine = Put("2026-12-15_17-02-33_A.d7s", "the user's own file");
    fs::create_directory_symlink(root_ / "nowhere", folder_ + "/2026-12-15_17-02-33_A-2.d7s");
    fs::create_directory(folder_ + "/2026-12-15_17-02-33_A-3.d7s");

    const BackupResult kept = Keep("image one\r\n", At(17, 2, 33), 50);
    EXPECT_EQ(kept.Path, folder_ + "/2026-12-15_17-02-33_A-4.d7s");
    EXPECT_EQ(Slurp(kept.Path), "image one\r\n");
    EXPECT_EQ(Slurp(mine), "the user's own file");
    EXPECT_TRUE(fs::is_symlink(folder_ + "/2026-12-15_17-02-33_A-2.d7s"));
    EXPECT_FALSE(fs::exists(root_ / "nowhere"));
    EXPECT_TRUE(fs::is_directory(folder_ + "/2026-12-15_17-02-33_A-3.d7s"));
    EXPECT_EQ(Names(), (std::vector<std::string>{
                           "2026-12-15_17-02-33_A-2.d7s", "2026-12-15_17-02-33_A-3.d7s",
                           "2026-12-15_17-02-33_A-4.d7s", "2026-12-15_17-02-33_A.d7s"}));
    struct stat st {};
    ASSERT_EQ(::stat(kept.Path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "a backup is the user's alone";

    // Once every name of the second is taken, nothing is replaced.
    for (int n = 5; n <= kMaxBackupSequence; ++n)
        Put("2026-12-15_17-02-33_A-" + std::to_string(n) + ".d7s");
    const BackupResult full = StoreBackup(folder_, "image two\r\n", 'A', At(17, 2, 33), 5000);
    EXPECT_EQ(full.Result, BackupResult::Outcome::Failed);
    EXPECT_EQ(full.Error, "too many backups in the same second");
    EXPECT_EQ(Slurp(kept.Path), "image one\r\n");
}

// Backups named later than the reads to come (the clock ran ahead once, or was set back) are
// older than every read kept after them: each new read stays, and of those Quarn kept, the
// later-named go first. Those it did not keep are listed as the oldest and stay.
TEST_F(BackupFilesTest, LaterNamedBackupsNeverPushOutANewRead) {
    // Left from before, not on the record: two named hours ahead of the reads below.
    Put("2026-12-15_23-11-25_A.d7s", "ahead 1");
    Put("2026-12-15_23-40-00_E.d7s", "ahead 2");
    Put("2026-12-15_09-00-00_A.d7s", "morning");
    const std::vector<std::string> unrecorded = {
        "2026-12-15_23-40-00_E.d7s", "2026-12-15_23-11-25_A.d7s", "2026-12-15_09-00-00_A.d7s"};
    auto then = [&](std::vector<std::string> names) {
        names.insert(names.end(), unrecorded.begin(), unrecorded.end());
        return names;
    };

    const BackupResult first = Keep("read 1", At(17, 0, 0), 3);
    EXPECT_EQ(Listed(), then({"2026-12-15_17-00-00_A.d7s"}))
        << "the new read is the newest, and nothing Quarn did not keep went";
    Keep("read 2", At(17, 1, 0), 3);
    const BackupResult third = Keep("read 3", At(17, 2, 0), 3);
    EXPECT_EQ(Listed(), then({"2026-12-15_17-02-00_A.d7s", "2026-12-15_17-01-00_A.d7s",
                              "2026-12-15_17-00-00_A.d7s"}));
    EXPECT_EQ(NewestBackup(folder_, 'A')->Path, third.Path);
    EXPECT_EQ(NewestBackup(folder_, 'E')->Path, folder_ + "/2026-12-15_23-40-00_E.d7s");

    // Quarn itself kept one while the clock was ahead; the clock then went back. The order
    // they were kept in holds: the later-named one is older than the reads after it.
    const BackupResult ahead = Keep("read ahead", At(23, 59, 0), 3);
    const BackupResult back = Keep("read back", At(17, 3, 0), 3);
    EXPECT_EQ(NewestBackup(folder_, 'A')->Path, back.Path);
    // The same bytes as the newest read are not kept again, whatever a later name holds.
    EXPECT_EQ(StoreBackup(folder_, "read back", 'A', At(17, 4, 0), 3).Result,
              BackupResult::Outcome::Unchanged);
    EXPECT_EQ(StoreBackup(folder_, "read ahead", 'A', At(17, 5, 0), 3).Path,
              folder_ + "/2026-12-15_17-05-00_A.d7s");
    EXPECT_EQ(Listed(), then({"2026-12-15_17-05-00_A.d7s", "2026-12-15_17-03-00_A.d7s",
                              "2026-12-15_23-59-00_A.d7s"}));
    Keep("read 6", At(17, 6, 0), 3);
    EXPECT_FALSE(fs::exists(ahead.Path)) << "the later-named backup was the oldest";
    EXPECT_FALSE(fs::exists(first.Path));

    // Without the record (removed by hand) the backups there are older than any new read, and
    // none of them is Quarn's to remove any more.
    fs::remove(folder_ + "/" + kBackupOrderFile);
    Put("2026-12-31_23-59-59_E.d7s", "copied in");
    const BackupResult after = Keep("read 7", At(17, 7, 0), 1);
    EXPECT_EQ(Listed(), (std::vector<std::string>{
                            "2026-12-15_17-07-00_A.d7s", "2026-12-31_23-59-59_E.d7s",
                            "2026-12-15_23-40-00_E.d7s", "2026-12-15_23-11-25_A.d7s",
                            "2026-12-15_17-06-00_A.d7s", "2026-12-15_17-05-00_A.d7s",
                            "2026-12-15_17-03-00_A.d7s", "2026-12-15_09-00-00_A.d7s"}));
    EXPECT_EQ(Slurp(after.Path), "read 7");
    Keep("read 8", At(17, 8, 0), 1);
    EXPECT_FALSE(fs::exists(after.Path)) << "a read kept after the record was lost goes";
    EXPECT_EQ(Listed().size(), 8u);
}

// Only regular files whose names are backups' names are listed or pruned; look-alikes, links
// and folders stay, and so does what a link points to, and a backup Quarn did not keep.
TEST_F(BackupFilesTest, PruningLeavesLookAlikesLinksAndFoldersAlone) {
    const std::vector<std::string> others = {
        "2026-12-15_17-02-33_A.d7s.bak", "x2026-12-15_17-02-33_A.d7s",
        "2026-13-15_17-02-33_A.d7s",     "2026-12-15_25-02-33_A.d7s",
        "2026-12-15_17-02-33_A-0.d7s",   "2026-12-15_17-02-33_A-1000.d7s",
        "2026-12-15_17-02-33_a.d7s",     ".quarn-AbC123",
    };
    for (const std::string &name : others)
        Put(name);
    const std::string target = (root_ / "outside.d7s").string();
    std::ofstream(target) << "kept elsewhere";
    fs::create_symlink(target, folder_ + "/2026-12-15_08-00-00_A.d7s");
    fs::create_directory(folder_ + "/2026-12-15_07-00-00_E.d7s");
    std::ofstream(folder_ + "/2026-12-15_07-00-00_E.d7s/inside") << "x";
    Put("2026-12-15_06-00-00_A.d7s", "an old backup");

    Keep("read 1", At(10, 0, 0), 1);
    Keep("read 2", At(10, 1, 0), 1);
    EXPECT_EQ(PruneBackups(folder_, 1).size(), 0u);

    std::vector<std::string> expected = others;
    expected.insert(expected.end(), {"2026-12-15_06-00-00_A.d7s", "2026-12-15_07-00-00_E.d7s",
                                     "2026-12-15_08-00-00_A.d7s", "2026-12-15_10-01-00_A.d7s"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"2026-12-15_10-01-00_A.d7s",
                                                  "2026-12-15_06-00-00_A.d7s"}));
    for (const std::string &name : others)
        EXPECT_EQ(Slurp(folder_ + "/" + name), "by hand") << name;
    EXPECT_EQ(Slurp(target), "kept elsewhere");
    EXPECT_TRUE(fs::is_symlink(folder_ + "/2026-12-15_08-00-00_A.d7s"));
    EXPECT_TRUE(fs::exists(folder_ + "/2026-12-15_07-00-00_E.d7s/inside"));
}

// Two programs that keep a read in the same second (the window and quarnctl, say) each end
// with their own backup, and each reports the file it kept.
TEST_F(BackupFilesTest, TwoProgramsInTheSameSecondEachKeepTheirOwnBackup) {
    const std::time_t now = At(12, 0, 0);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(folder_); // both also make the folder at once
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        struct Program {
            pid_t Pid;
            int Report;
            std::string Bytes;
        };
        std::vector<Program> programs;
        for (int k = 0; k < 2; ++k) {
            int report[2];
            ASSERT_EQ(::pipe(report), 0);
            const std::string bytes = "read by program " + std::to_string(k) + "\r\n";
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(start[1]);
                ::close(report[0]);
                // Waits until the test closes the pipe: both start together.
                char c;
                while (::read(start[0], &c, 1) < 0 && errno == EINTR) {
                }
                const BackupResult result = StoreBackup(folder_, bytes, 'A', now, 50);
                const std::string text =
                    (result.Result == BackupResult::Outcome::Kept ? "Kept " : "Not ") +
                    result.Path + result.Error;
                const bool written =
                    ::write(report[1], text.data(), text.size()) == ssize_t(text.size());
                ::_exit(written ? 0 : 1);
            }
            ::close(report[1]);
            programs.push_back({pid, report[0], bytes});
        }
        ::close(start[0]);
        ::close(start[1]);

        std::set<std::string> paths;
        for (const Program &program : programs) {
            std::string text;
            char chunk[512];
            ssize_t n;
            while ((n = ::read(program.Report, chunk, sizeof chunk)) > 0 ||
                   (n < 0 && errno == EINTR))
                if (n > 0)
                    text.append(chunk, static_cast<std::size_t>(n));
            ::close(program.Report);
            int status = 0;
            EXPECT_EQ(::waitpid(program.Pid, &status, 0), program.Pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            if (text.rfind("Kept ", 0) != 0) {
                ADD_FAILURE() << text;
                continue;
            }
            const std::string path = text.substr(5);
            EXPECT_EQ(Slurp(path), program.Bytes) << path;
            paths.insert(path);
        }
        EXPECT_EQ(paths, (std::set<std::string>{folder_ + "/2026-12-15_12-00-00_A-2.d7s",
                                                folder_ + "/2026-12-15_12-00-00_A.d7s"}));
        EXPECT_EQ(Listed().size(), 2u);
        if (HasFailure())
            break;
    }
}

// The backups folder follows the rule for links of every output: another user's folder link
// in a shared sticky folder on the way is not followed, and nothing is made behind it.
TEST_F(BackupFilesTest, AFolderBehindAnotherUsersLinkIsNotUsed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user needs root to make (lchown)";
    const fs::path shared = root_ / "shared", victim = root_ / "victim";
    fs::create_directories(shared);
    fs::create_directories(victim);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path link = shared / "data";
    fs::create_directory_symlink(victim, link);
    ASSERT_EQ(::lchown(link.c_str(), 12345, 12345), 0);
    const BackupResult result =
        StoreBackup((link / "Quarn" / "backups").string(), "image", 'A', At(9, 0, 0), 50);
    EXPECT_EQ(result.Result, BackupResult::Outcome::Failed);
    EXPECT_EQ(result.Error, "The symbolic link " + link.string() +
                                " belongs to another user (user id 12345) in the shared folder " +
                                shared.string() + " and is not followed");
    EXPECT_TRUE(fs::is_empty(victim));
}

// Pruning removes only backups Quarn kept, as its record names them; every other file with a
// backup's name (put there by hand, kept before the record was lost) stays, whatever the record
// holds, and nothing outside the folder is touched.
TEST_F(BackupFilesTest, OnlyBackupsOnTheRecordArePruned) {
    const std::string r1 = "2026-12-15_10-00-00_A.d7s", r2 = "2026-12-15_10-01-00_E.d7s",
                      r3 = "2026-12-15_10-02-00_A.d7s";
    // Not on any record: named older, newer and in the same second as those above.
    const std::vector<std::string> unrecorded = {
        "2026-12-14_08-00-00_A.d7s", "2026-12-15_23-00-00_A.d7s", "2027-01-01_00-00-00_E.d7s",
        "2026-12-15_10-00-00_A-2.d7s", "2025-06-01_12-00-00_E-7.d7s"};
    const std::string gone1 = "2026-12-15_09-00-00_A.d7s", gone2 = "2026-12-15_09-30-00_E.d7s";
    const std::string outside = "2026-12-15_08-00-00_A.d7s"; // beside the folder, and in "sub"
    const std::string link = "2026-12-15_07-00-00_A.d7s", folder = "2026-12-15_07-30-00_E.d7s";
    const std::string fresh = "2026-12-15_12-00-00_A.d7s"; // the read kept by the case
    std::string huge;
    while (huge.size() <= (1u << 20))
        huge += r1 + "\n";

    enum class Action { Store, Prune };
    struct Case {
        std::string What;
        std::optional<std::string> Record; // nothing: no record file
        std::vector<std::string> Files;    // put in the folder besides `unrecorded`
        int Keep;
        Action Do;
        std::set<std::string> Removed;
        std::optional<std::string> RecordAfter;
    };
    const std::string root = root_.string();
    const std::vector<Case> cases = {
        {"recorded and unrecorded", r1 + "\n" + r2 + "\n" + r3 + "\n", {r1, r2, r3}, 3,
         Action::Store, {r1}, r2 + "\n" + r3 + "\n" + fresh + "\n"},
        {"no record", std::nullopt, {r1, r2}, 3, Action::Store, {}, fresh + "\n"},
        {"an empty record", "", {r1}, 1, Action::Store, {}, fresh + "\n"},
        {"a damaged record: garbage, paths and separators, a cut line",
         "\x01\xff not a name\n../" + outside + "\n" + root + "/" + outside + "\nsub/" + outside +
             "\n" + r1 + "\n\n" + r2.substr(0, 17),
         {r1, r2}, 1, Action::Store, {r1}, fresh + "\n"},
        {"names on the record whose files are gone", gone1 + "\n" + gone2 + "\n" + r1 + "\n",
         {r1}, 2, Action::Store, {}, r1 + "\n" + fresh + "\n"},
        {"CR LF lines and a name twice", r1 + "\r\n" + r2 + "\r\n" + r1 + "\r\n", {r1, r2}, 1,
         Action::Store, {r1, r2}, fresh + "\n"},
        {"recorded names that are now a link and a folder", link + "\n" + folder + "\n" + r1 + "\n",
         {r1}, 1, Action::Store, {r1}, fresh + "\n"},
        {"a record too large to be one", huge, {r1}, 1, Action::Store, {}, fresh + "\n"},
        {"pruning alone", r1 + "\n" + r2 + "\n" + r3 + "\n", {r1, r2, r3}, 1, Action::Prune,
         {r1, r2}, r3 + "\n"},
        {"pruning alone without a record", std::nullopt, {r1, r2}, 1, Action::Prune, {},
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove_all(root_);
        fs::create_directories(folder_ + "/sub");
        std::ofstream(root + "/" + outside) << "outside";
        std::ofstream(folder_ + "/sub/" + outside) << "in a subfolder";
        fs::create_symlink(root + "/" + outside, folder_ + "/" + link);
        fs::create_directory(folder_ + "/" + folder);
        for (const std::string &name : unrecorded)
            Put(name);
        for (const std::string &name : c.Files)
            Put(name, "kept by Quarn");
        if (c.Record)
            std::ofstream(folder_ + "/" + kBackupOrderFile, std::ios::binary) << *c.Record;
        const std::vector<std::string> before = Names();

        std::set<std::string> expected(before.begin(), before.end());
        if (c.Do == Action::Store) {
            EXPECT_EQ(Keep("a new read", At(12, 0, 0), c.Keep).Path, folder_ + "/" + fresh);
            expected.insert(fresh);
        } else {
            std::set<std::string> removed;
            for (const std::string &path : PruneBackups(folder_, c.Keep))
                removed.insert(fs::path(path).filename().string());
            EXPECT_EQ(removed, c.Removed);
        }
        for (const std::string &name : c.Removed)
            expected.erase(name);
        const std::vector<std::string> after = Names();
        EXPECT_EQ(std::set<std::string>(after.begin(), after.end()), expected);
        for (const std::string &name : unrecorded)
            EXPECT_EQ(Slurp(folder_ + "/" + name), "by hand") << name;
        EXPECT_EQ(Slurp(root + "/" + outside), "outside");
        EXPECT_EQ(Slurp(folder_ + "/sub/" + outside), "in a subfolder");
        EXPECT_TRUE(fs::is_symlink(folder_ + "/" + link));
        EXPECT_TRUE(fs::is_directory(folder_ + "/" + folder));
        const std::string record = folder_ + "/" + kBackupOrderFile;
        if (c.RecordAfter)
            EXPECT_EQ(Slurp(record), *c.RecordAfter);
        else
            EXPECT_FALSE(fs::exists(record));
        // What was not removed is still listed, to be opened.
        EXPECT_EQ(Listed().size(), expected.size() - 3) << "all but sub, the link and the folder";
    }
}

// However many backup-named files Quarn did not keep are in the folder, none goes: the count is
// of the backups Quarn kept.
TEST_F(BackupFilesTest, ThousandsOfUnrecordedBackupsStayWithACountOfThree) {
    std::set<std::string> copied;
    for (int i = 0; i < 3000; ++i) {
        std::tm local{};
        local.tm_year = 2026 - 1900;
        local.tm_mon = 10;
        local.tm_mday = 1 + i / 1440;
        local.tm_hour = i / 60 % 24;
        local.tm_min = i % 60;
        local.tm_sec = 7;
        const std::string name = BackupFileName(local, i % 2 ? 'E' : 'A');
        Put(name);
        copied.insert(name);
    }
    ASSERT_EQ(copied.size(), 3000u);
    std::vector<std::string> reads;
    for (int n = 0; n < 5; ++n)
        reads.push_back(fs::path(Keep("read " + std::to_string(n), At(12, n, 0), 3).Path)
                            .filename()
                            .string());
    EXPECT_TRUE(PruneBackups(folder_, 3).empty());

    const std::vector<std::string> names = Names();
    std::set<std::string> expected = copied;
    expected.insert(reads.begin() + 2, reads.end());
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    const std::vector<std::string> listed = Listed();
    ASSERT_EQ(listed.size(), 3003u);
    EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + 3),
              (std::vector<std::string>{reads[4], reads[3], reads[2]}))
        << "the reads Quarn kept are the newest";
}

// Two programs keeping and pruning in the same folder at once (the window and quarnctl) take
// turns under the folder's lock: in the end the record names exactly the backups that stay, as
// many as the count, and nothing either did not keep is gone.
TEST_F(BackupFilesTest, TwoProgramsPruningAtOnceRemoveOnlyWhatTheyKept) {
    std::vector<std::string> mine;
    for (int i = 0; i < 40; ++i) {
        mine.push_back("2026-12-14_10-" + std::string(i < 10 ? "0" : "") + std::to_string(i) +
                       "-00_E.d7s");
        Put(mine.back(), "by hand");
    }
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> programs;
    for (int k = 0; k < 2; ++k) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(start[1]);
            char c;
            while (::read(start[0], &c, 1) < 0 && errno == EINTR) {
            }
            bool ok = true;
            for (int n = 0; n < 30; ++n) {
                const std::string bytes =
                    "program " + std::to_string(k) + " read " + std::to_string(n);
                ok = StoreBackup(folder_, bytes, 'A', At(12, n, k), 4).Result ==
                         BackupResult::Outcome::Kept &&
                     ok;
                if (n % 3 == 0)
                    PruneBackups(folder_, 3);
            }
            ::_exit(ok ? 0 : 1);
        }
        programs.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t pid : programs) {
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    for (const std::string &name : mine)
        EXPECT_EQ(Slurp(folder_ + "/" + name), "by hand") << name;
    const std::vector<std::string> listed = Listed();
    ASSERT_EQ(listed.size(), mine.size() + 4);
    std::vector<std::string> kept(listed.begin(), listed.begin() + 4);
    std::string record;
    for (auto name = kept.rbegin(); name != kept.rend(); ++name)
        record += *name + "\n";
    EXPECT_EQ(Slurp(folder_ + "/" + kBackupOrderFile), record);
    EXPECT_EQ(Names().size(), mine.size() + 4) << "no temporary file left";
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
