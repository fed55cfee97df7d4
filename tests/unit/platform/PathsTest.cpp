/*
 * Checks the path functions as pure text rules: no file is touched, and the style is passed with
 * each call, so both the POSIX and the Windows rules are tested on any host. The larger rule sets
 * are tables whose rows give a style, the input and the expected result, and a trace names the
 * failing row. The functions share one notion of a root: RootLength measures it, FolderOf never
 * cuts into it, and FolderChain starts below it.
 */
#include "Paths.h"

#include <gtest/gtest.h>

using namespace quarn::platform;

namespace {

constexpr PathStyle P = PathStyle::Posix;
constexpr PathStyle W = PathStyle::Windows;

const char *Name(PathStyle style) {
    return style == P ? "posix" : "windows";
}

TEST(PathsTest, RootsAbsolutePathsNamesAndFolders) {
    struct Case {
        PathStyle style;
        const char *path;
        std::size_t root;
        bool absolute;
        const char *fileName;
        const char *folder;
    };
    const Case cases[] = {
        {P, "/a/b.d7s", 1, true, "b.d7s", "/a"},
        {P, "/b.d7s", 1, true, "b.d7s", "/"},
        {P, "b.d7s", 0, false, "b.d7s", ""},
        {P, "a/b.d7s", 0, false, "b.d7s", "a"},
        {P, "a//b.d7s", 0, false, "b.d7s", "a"},
        {P, "/a/", 1, true, "", "/a"},
        {P, "/", 1, true, "", "/"},
        {P, "", 0, false, "", ""},
        // A backslash is a character of a name on POSIX systems.
        {P, "a\\b.d7s", 0, false, "a\\b.d7s", ""},
        {P, "C:\\b.d7s", 0, false, "C:\\b.d7s", ""},
        {W, "C:\\a\\b.d7s", 3, true, "b.d7s", "C:\\a"},
        {W, "C:/a/b.d7s", 3, true, "b.d7s", "C:/a"},
        {W, "C:\\a/b.d7s", 3, true, "b.d7s", "C:\\a"},
        {W, "C:\\b.d7s", 3, true, "b.d7s", "C:\\"},
        {W, "c:b.d7s", 2, false, "b.d7s", "c:"},
        {W, "C:", 2, false, "", "C:"},
        {W, "\\a\\b.d7s", 1, false, "b.d7s", "\\a"},
        {W, "a\\b.d7s", 0, false, "b.d7s", "a"},
        {W, "b.d7s", 0, false, "b.d7s", ""},
        {W, "\\\\server\\share\\b.d7s", 15, true, "b.d7s", "\\\\server\\share\\"},
        {W, "\\\\server\\share\\x\\b.d7s", 15, true, "b.d7s", "\\\\server\\share\\x"},
        {W, "//server/share/b.d7s", 15, true, "b.d7s", "//server/share/"},
        {W, "\\\\server\\share", 14, true, "", "\\\\server\\share"},
        {W, "\\\\?\\C:\\b.d7s", 7, true, "b.d7s", "\\\\?\\C:\\"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(Name(c.style)) + " " + c.path);
        EXPECT_EQ(RootLength(c.path, c.style), c.root);
        EXPECT_EQ(IsAbsolutePath(c.path, c.style), c.absolute);
        EXPECT_EQ(FileNameOf(c.path, c.style), c.fileName);
        EXPECT_EQ(FolderOf(c.path, c.style), c.folder);
    }
}

TEST(PathsTest, SeparatorsAreTheSystemsOwn) {
    EXPECT_TRUE(IsPathSeparator('/', P));
    EXPECT_FALSE(IsPathSeparator('\\', P));
    EXPECT_TRUE(IsPathSeparator('/', W));
    EXPECT_TRUE(IsPathSeparator('\\', W));
    EXPECT_EQ(PreferredSeparator(P), '/');
    EXPECT_EQ(PreferredSeparator(W), '\\');
}

TEST(PathsTest, JoiningPutsOneSeparatorBetween) {
    struct Case {
        PathStyle style;
        const char *folder;
        const char *name;
        const char *joined;
    };
    const Case cases[] = {
        {P, "/a", "b", "/a/b"},
        {P, "/a/", "b", "/a/b"},
        {P, "/", "b", "/b"},
        {P, "", "b", "b"},
        {P, ".", "b", "./b"},
        {P, "a\\", "b", "a\\/b"},
        {W, "C:\\a", "b", "C:\\a\\b"},
        {W, "C:\\a\\", "b", "C:\\a\\b"},
        {W, "C:/a/", "b", "C:/a/b"},
        {W, "C:\\", "b", "C:\\b"},
        {W, "C:", "b", "C:b"},
        {W, "\\\\server\\share", "b", "\\\\server\\share\\b"},
        {W, "", "b", "b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(Name(c.style)) + " " + c.folder + " + " + c.name);
        EXPECT_EQ(JoinPath(c.folder, c.name, c.style), c.joined);
    }
}

TEST(PathsTest, TheFolderChainListsEveryFolderBelowTheRoot) {
    using Chain = std::vector<std::string>;
    // Parents come before the folders inside them, so folders can be made in this order; the root
    // is left out.
    EXPECT_EQ(FolderChain("/a/b/c", P), (Chain{"/a", "/a/b", "/a/b/c"}));
    // The entries are cut out of the text as given: the doubled separator stays inside, the one at
    // the end goes.
    EXPECT_EQ(FolderChain("/a//b/", P), (Chain{"/a", "/a//b"}));
    EXPECT_EQ(FolderChain("a/b", P), (Chain{"a", "a/b"}));
    EXPECT_EQ(FolderChain("/", P), Chain{});
    EXPECT_EQ(FolderChain("C:\\Users\\u\\AppData", W),
              (Chain{"C:\\Users", "C:\\Users\\u", "C:\\Users\\u\\AppData"}));
    EXPECT_EQ(FolderChain("C:/a/b", W), (Chain{"C:/a", "C:/a/b"}));
    EXPECT_EQ(FolderChain("\\\\server\\share\\a\\b", W),
              (Chain{"\\\\server\\share\\a", "\\\\server\\share\\a\\b"}));
    // On POSIX a backslash is no separator: one folder.
    EXPECT_EQ(FolderChain("/a\\b", P), Chain{"/a\\b"});
}

TEST(PathsTest, APathIsInsideAFolderByItsParts) {
    struct Case {
        PathStyle style;
        const char *folder;
        const char *path;
        bool inside;
    };
    // Parts are compared, not text: backups-old starts with backups but is another name. Empty
    // parts and single dots are passed over, and a folder isn't inside itself. The Windows rows
    // ignore letter case and the kind of separator; the POSIX row with Backups shows that case
    // counts there.
    const Case cases[] = {
        {P, "/home/u/backups", "/home/u/backups/x.d7s", true},
        {P, "/home/u/backups/", "/home/u/backups/x.d7s", true},
        {P, "/home/u/backups", "/home/u/backups//sub/./x.d7s", true},
        {P, "/home/u/backups", "/home/u/backups", false},
        {P, "/home/u/backups", "/home/u/backups-old/x.d7s", false},
        {P, "/home/u/backups", "/home/u/Backups/x.d7s", false},
        {P, "/home/u/backups", "home/u/backups/x.d7s", false},
        {P, "/", "/x.d7s", true},
        {W, "C:\\Users\\u\\AppData\\Roaming\\Bovanti\\Quarn\\backups",
         "C:\\Users\\u\\AppData\\Roaming\\Bovanti\\Quarn\\backups\\x.d7s", true},
        {W, "C:\\Users\\u\\backups", "c:/users/U/BACKUPS/x.d7s", true},
        {W, "C:\\Users\\u\\backups", "D:\\Users\\u\\backups\\x.d7s", false},
        {W, "C:\\Users\\u\\backups", "C:\\Users\\u\\backups", false},
        {W, "C:\\Users\\u\\backups", "C:\\Users\\u\\backups2\\x.d7s", false},
        {W, "\\\\server\\share\\b", "//SERVER/share/b/x.d7s", true},
        {W, "\\\\server\\share\\b", "\\\\other\\share\\b\\x.d7s", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(Name(c.style)) + " " + c.folder + " holds " + c.path);
        EXPECT_EQ(IsInsideFolder(c.folder, c.path, c.style), c.inside);
    }
}

} // namespace
