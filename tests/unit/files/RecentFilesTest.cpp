/*
 * Checks the list of recently used files: newest first, no path twice, at most six, with menu
 * texts built by index. Whether a file exists is asked through a callback, so the tests need no
 * real files.
 */
#include "RecentFiles.h"

#include <gtest/gtest.h>

#include <set>

namespace quarn::test {
namespace {

using Paths = std::vector<std::string>;

TEST(RecentFilesTest, NewestFirstEachOnceAtMostSix) {
    RecentFiles recent;
    for (int i = 1; i <= 7; ++i)
        recent.Add("/r/f" + std::to_string(i) + ".d7s");
    // The seventh add has already pushed out f1; adding f4 again moves it to the front and pushes
    // out nothing.
    recent.Add("/r/f4.d7s");
    EXPECT_EQ(recent.Paths(), (Paths{"/r/f4.d7s", "/r/f7.d7s", "/r/f6.d7s", "/r/f5.d7s",
                                     "/r/f3.d7s", "/r/f2.d7s"}));
    EXPECT_EQ(recent.Folder(), "/r");
}

TEST(RecentFilesTest, KeptListIsCleanedWhenRestored) {
    RecentFiles recent;
    // Empty and repeated paths go before the cut at six; cutting first would leave only four.
    recent.Assign({"/a.d7s", "", "/a.d7s", "/b", "/c", "/d", "/e", "/f", "/g"});
    EXPECT_EQ(recent.Paths(), (Paths{"/a.d7s", "/b", "/c", "/d", "/e", "/f"}));
}

TEST(RecentFilesTest, MissingFilesAreDroppedAndNamed) {
    RecentFiles recent;
    recent.Assign({"/here", "/gone1", "/here2", "/gone2"});
    const std::set<std::string> present{"/here", "/here2"};
    const Paths dropped =
        recent.DropMissing([&](const std::string &p) { return present.count(p) > 0; });
    EXPECT_EQ(dropped, (Paths{"/gone1", "/gone2"}));
    EXPECT_EQ(recent.Paths(), (Paths{"/here", "/here2"}));
}

TEST(RecentFilesTest, MenuTextsNumberEscapeAndTellSameNamesApart) {
    RecentFiles recent;
    // The folder is added only where two entries share a file name. A single & would mark a
    // shortcut key, so one in a name is doubled.
    recent.Assign({"/home/u/radio.d7s", "/tmp/radio.d7s", "/x/R&D.d7s", "plain.d7s"});
    EXPECT_EQ(recent.MenuText(0), "&1 radio.d7s (/home/u)");
    EXPECT_EQ(recent.MenuText(1), "&2 radio.d7s (/tmp)");
    EXPECT_EQ(recent.MenuText(2), "&3 R&&D.d7s");
    EXPECT_EQ(recent.MenuText(3), "&4 plain.d7s");
    EXPECT_EQ(RecentFiles::FolderOf("/top.d7s"), "/");
    EXPECT_EQ(RecentFiles::FolderOf("plain.d7s"), "");
}

} // namespace
} // namespace quarn::test
