/*
 * Checks that a file is replaced completely or not at all, and that symbolic links on the way to
 * it are followed only under certain conditions. The order of use is Open, writing to Stream, then
 * Commit; an object destroyed without Commit leaves the old file as it was. The fixture gives each
 * test a temporary folder of its own, where the tests look at file contents and at leftover
 * entries. The two long tests at the end are tables that rebuild the folder for each row, and most
 * of their rows need root to give links and folders another owner.
 */
#include "AtomicFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace quarn;
namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place, so it needs a writable string, which then holds
        // the folder's real name. If it fails, the fatal assertion keeps the test body from
        // running with an empty dir_.
        std::string pattern = (fs::temp_directory_path() / "quarn-atomic-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    // The read-only test leaves the folder at 0500, where an ordinary user cannot delete entries.
    // The mode therefore has to be restored before remove_all.
    void TearDown() override
    {
        ::chmod(dir_.c_str(), 0700);
        fs::remove_all(dir_);
    }
    // A file that cannot be opened gives an empty string, so a comparison with non-empty text also
    // proves that the file is there.
    static std::string Slurp(const fs::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Counts direct entries, hidden names included, so a temporary file left beside the target
    // raises the number. A subfolder counts as one, whatever it holds.
    std::size_t Entries() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }
    fs::path dir_;
};

} // namespace

TEST_F(AtomicFileTest, CommitReplacesTheTarget)
{
    fs::path target = dir_ / "radio.d7s";
    // The unnamed stream is destroyed at the end of the statement, so the old content is on file
    // before Open. It is longer than the new text on purpose: overwriting in place without cutting
    // the file would leave a tail for Slurp to find.
    std::ofstream(target) << "a much longer old content than the new one\n";
    AtomicFile file(target.string());
    ASSERT_TRUE(file.Open());
    std::fputs("new\r\n", file.Stream());
    ASSERT_TRUE(file.Commit()) << file.ErrorText();
    EXPECT_EQ(Slurp(target), "new\r\n");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicFileTest, DiscardLeavesTheOldFileAndNoTemporary)
{
    fs::path target = dir_ / "radio.d7s";
    std::ofstream(target) << "old\n";
    {
        AtomicFile file(target.string());
        ASSERT_TRUE(file.Open());
        std::fputs("half written", file.Stream());
    } // destroyed without Commit
    EXPECT_EQ(Slurp(target), "old\n");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicFileTest, ReadOnlyFolderFailsWithAReason)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    ::chmod(dir_.c_str(), 0500);
    AtomicFile file((dir_ / "radio.d7s").string());
    EXPECT_FALSE(file.Open());
    EXPECT_NE(file.ErrorText().find("Permission denied"), std::string::npos) << file.ErrorText();
}

TEST_F(AtomicFileTest, MissingFolderFails)
{
    // Neither "no" nor "such" exists, and Open reports this instead of making them.
    AtomicFile file((dir_ / "no" / "such" / "radio.d7s").string());
    EXPECT_FALSE(file.Open());
    EXPECT_FALSE(file.ErrorText().empty());
}

// The new bytes have to land in the file behind the link while the link itself remains. Replacing
// the path as given would turn channels.csv into a regular file and leave target.csv with the old
// text.
TEST_F(AtomicFileTest, WritesThroughTheUsersOwnLinkInASharedFolder)
{
    fs::path shared = dir_ / "shared", victim = dir_ / "target.csv";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    std::ofstream(victim) << "old\n";
    fs::create_symlink(victim, shared / "channels.csv");
    AtomicFile file((shared / "channels.csv").string());
    ASSERT_TRUE(file.Open()) << file.ErrorText();
    std::fputs("new\n", file.Stream());
    ASSERT_TRUE(file.Commit()) << file.ErrorText();
    EXPECT_EQ(Slurp(victim), "new\n");
    EXPECT_TRUE(fs::is_symlink(shared / "channels.csv"));
}

// A link another user put into a shared sticky folder (such as /tmp) is not followed unless
// the folder's owner owns it: the rule the system applies to protected symbolic links.
TEST_F(AtomicFileTest, AnotherUsersLinkInASharedStickyFolderIsNotFollowed)
{
    constexpr uid_t kOtherUser = 65534; // nobody
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user needs root to make";
    // A link is refused when three things hold together: its folder is sticky, someone besides the
    // folder's owner may write there, and the link belongs to neither the user nor the folder's
    // owner. Each row that is followed breaks one of them; 01755, for example, is sticky but
    // writable by its owner alone.
    struct Case {
        const char *what;
        mode_t folderMode;
        bool folderIsOthers, linkIsOthers, throughOwnLink, followed;
    } cases[] = {
        {"another user's link in a sticky shared folder", 01777, false, true, false, false},
        {"reached through the user's own link", 01777, false, true, true, false},
        {"the user's own link", 01777, false, false, false, true},
        {"the folder owner's link", 01777, true, true, false, true},
        {"a folder that is not sticky", 0777, false, true, false, true},
        {"a sticky folder only its owner writes", 01755, false, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Links, owners and modes from the previous row would otherwise carry over. This removes
        // dir_ too, and create_directories makes it again.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "shared");
        fs::create_directories(dir_ / "mine");
        const fs::path shared = dir_ / "shared", victim = dir_ / "victim.csv";
        const fs::path link = shared / "channels.csv";
        std::ofstream(victim) << "victim's\n";
        fs::create_symlink(victim, link);
        if (c.linkIsOthers) {
            // lchown changes the owner of the link itself; chown would follow it and change the
            // victim file instead.
            ASSERT_EQ(::lchown(link.c_str(), kOtherUser, kOtherUser), 0);
        }
        if (c.folderIsOthers) {
            ASSERT_EQ(::chown(shared.c_str(), kOtherUser, kOtherUser), 0);
        }
        // The mode is set explicitly because the umask takes bits away from a newly created
        // folder.
        ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
        fs::path target = link;
        // This makes a chain of two links, mine/export.csv to shared/channels.csv to victim.csv.
        // The first is the user's own, so the refusal has to come from checking the second.
        if (c.throughOwnLink) {
            target = dir_ / "mine" / "export.csv";
            fs::create_symlink(link, target);
        }

        AtomicFile file(target.string());
        if (c.followed) {
            ASSERT_TRUE(file.Open()) << file.ErrorText();
            std::fputs("new\n", file.Stream());
            ASSERT_TRUE(file.Commit()) << file.ErrorText();
            EXPECT_EQ(Slurp(victim), "new\n");
        } else {
            EXPECT_FALSE(file.Open());
            // The message names the link that was refused and its folder, not the path given to
            // AtomicFile, which differs from it in the row with the user's own link.
            EXPECT_EQ(file.ErrorText(), "The symbolic link " + link.string() +
                                            " belongs to another user (nobody, user id 65534) "
                                            "in the shared folder " +
                                            shared.string() + " and is not followed");
            EXPECT_EQ(file.Stream(), nullptr);
            EXPECT_EQ(Slurp(victim), "victim's\n");
            // The three are shared, mine and victim.csv.
            EXPECT_EQ(Entries(), 3u) << "no temporary file anywhere";
            EXPECT_EQ(std::distance(fs::directory_iterator(shared), {}), 1);
        }
        EXPECT_TRUE(fs::is_symlink(link)) << "the link stays";
    }
}

// The rule for links holds for every link on the way, not only for the last part: a folder
// link another user put into a shared sticky folder is not followed either, wherever it stands
// in the path (also inside the target of the user's own link, or before a ".."), and the
// refusal names it and its owner.
TEST_F(AtomicFileTest, AnotherUsersFolderLinkAnywhereOnTheWayIsNotFollowed)
{
    constexpr uid_t kOtherUser = 12345; // no such user: the owner is shown by number
    // Mine is the user running the test, who owns whatever it creates; Others means handed to
    // kOtherUser afterwards.
    enum Owner { Mine, Others };
    struct Case {
        const char *what;
        mode_t sharedMode;
        Owner sharedOwner, linkOwner;
        // The folder link in shared (shared/dirlink -> linkTarget, relative to dir_), the
        // user's own links (name -> target, relative to dir_) and the path written.
        const char *linkTarget;
        // Each target is stored as written, and the system resolves it from the folder the link
        // stands in: mine/own with ../shared leads to dir_/shared. In the last row,
        // mine/export.d7s leads to mine/own/dirlink/precious.d7s, own leads to shared, and dirlink
        // leads to victim/inner/.., which is victim.
        std::vector<std::pair<std::string, std::string>> ownLinks;
        // A ".." here applies after the link before it is resolved: with dirlink leading to
        // victim/inner, shared/dirlink/../precious.d7s is victim/precious.d7s. Shortening the text
        // to shared/precious.d7s would hide the link from the check.
        const char *written;
        // Where the bytes land when followed (relative to dir_); nullptr when refused.
        const char *lands;
    } cases[] = {
        {"a folder link just before the last part", 01777, Mine, Others, "victim", {},
         "shared/dirlink/precious.d7s", nullptr},
        {"a folder link two parts before the last", 01777, Mine, Others, ".", {},
         "shared/dirlink/victim/precious.d7s", nullptr},
        {"a folder link before a \"..\"", 01777, Mine, Others, "victim/inner", {},
         "shared/dirlink/../precious.d7s", nullptr},
        {"reached through the user's own folder link", 01777, Mine, Others, "victim",
         {{"mine/own", "../shared"}}, "mine/own/dirlink/precious.d7s", nullptr},
        {"inside the target of the user's own link", 01777, Mine, Others, "victim",
         {{"mine/export.d7s", "../shared/dirlink/precious.d7s"}}, "mine/export.d7s", nullptr},
        {"a sticky folder its group may write", 01770, Mine, Others, "victim", {},
         "shared/dirlink/precious.d7s", nullptr},
        {"the user's own folder link", 01777, Mine, Mine, "victim", {},
         "shared/dirlink/precious.d7s", "victim/precious.d7s"},
        {"the folder owner's folder link", 01777, Others, Others, "victim", {},
         "shared/dirlink/precious.d7s", "victim/precious.d7s"},
        {"a folder that is not sticky", 0777, Mine, Others, "victim", {},
         "shared/dirlink/precious.d7s", "victim/precious.d7s"},
        {"a sticky folder only its owner writes", 01755, Mine, Others, "victim", {},
         "shared/dirlink/precious.d7s", "victim/precious.d7s"},
        {"the user's own links at every depth", 01777, Mine, Mine, "victim/inner/..",
         {{"mine/own", "../shared"}, {"mine/export.d7s", "own/dirlink/precious.d7s"}},
         "mine/export.d7s", "victim/precious.d7s"},
    };
    // Rows where both owners are Mine run for an ordinary user too, so a row that needs root is
    // noted and passed over instead of ending the test. The skip is reported after the loop, once
    // the other rows have run.
    std::vector<std::string> skipped;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.sharedOwner == Others || c.linkOwner == Others) && ::geteuid() != 0) {
            skipped.push_back(c.what);
            continue;
        }
        fs::remove_all(dir_);
        for (const char *folder : {"shared", "mine", "victim/inner"})
            fs::create_directories(dir_ / folder);
        const fs::path precious = dir_ / "victim" / "precious.d7s";
        std::ofstream(precious) << "precious\n";
        const fs::path shared = dir_ / "shared", dirlink = shared / "dirlink";
        // The leading ".." climbs from shared to dir_, which makes linkTarget relative to dir_:
        // "victim" gives dir_/victim, and "." gives dir_ itself.
        fs::create_directory_symlink(fs::path("..") / c.linkTarget, dirlink);
        if (c.linkOwner == Others) {
            ASSERT_EQ(::lchown(dirlink.c_str(), kOtherUser, kOtherUser), 0);
        }
        if (c.sharedOwner == Others) {
            ASSERT_EQ(::chown(shared.c_str(), kOtherUser, kOtherUser), 0);
        }
        ASSERT_EQ(::chmod(shared.c_str(), c.sharedMode), 0);
        for (const auto &[name, target] : c.ownLinks)
            fs::create_symlink(target, dir_ / name);

        AtomicFile file((dir_ / c.written).string());
        if (c.lands) {
            ASSERT_TRUE(file.Open()) << file.ErrorText();
            std::fputs("new\n", file.Stream());
            ASSERT_TRUE(file.Commit()) << file.ErrorText();
            EXPECT_EQ(Slurp(dir_ / c.lands), "new\n");
        } else {
            EXPECT_FALSE(file.Open());
            // Whichever path was written, the refusal names dirlink, the link that broke the rule.
            // The owner appears as a bare number because no user name belongs to it.
            EXPECT_EQ(file.ErrorText(), "The symbolic link " + dirlink.string() +
                                            " belongs to another user (user id 12345) in the "
                                            "shared folder " +
                                            shared.string() + " and is not followed");
            EXPECT_EQ(file.Stream(), nullptr);
            EXPECT_EQ(Slurp(precious), "precious\n");
            // A refused write must not leave a temporary file in any folder it could have reached,
            // so each one is searched by itself, with "." for dir_. rfind with position 0 tests
            // whether the name starts with the prefix.
            for (const char *folder : {"victim", "victim/inner", "shared", "mine", "."})
                for (const auto &entry : fs::directory_iterator(dir_ / folder))
                    EXPECT_NE(entry.path().filename().string().rfind(".quarn-", 0), 0u)
                        << "no temporary file: " << entry.path();
        }
        EXPECT_TRUE(fs::is_symlink(dirlink)) << "the link stays";
    }
    if (!skipped.empty()) {
        std::string names;
        for (const std::string &what : skipped)
            names += (names.empty() ? "" : "; ") + what;
        GTEST_SKIP() << "a link or folder of another user needs root to make (lchown, chown); "
                        "not run: "
                     << names;
    }
}
