/*
 * Exercises the platform's file calls on real files in a test folder: reading, writing, renaming,
 * listing, linking, locking and telling whether two names mean one file. Most of these calls
 * return 0 or an errno value and hand their result back through a reference, so the tests compare
 * error codes directly. The fixture supplies the folder and two helpers that write and read whole
 * files through the same calls. Where Windows and POSIX differ, a test branches, skips or leaves
 * out single cases.
 */
#include "Files.h"

#include "Paths.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace quarn::platform;
using quarn::platform::test::TestFolder;

namespace {

// Every byte value, and the ones a text-mode stream would change: CR LF, a lone LF, a lone CR,
// Ctrl+Z (the end of a text file on Windows) in the middle and at the end.
std::string AwkwardBytes() {
    std::string bytes = "line 1\r\nline 2\nline 3\r";
    // Added as a single character because the next text begins with "a" and "f", which a hex
    // escape inside one literal would take as further digits.
    bytes += '\x1a';
    bytes += "after Ctrl+Z\r\n";
    // Also added alone: appended as part of a C string, the zero byte would end the text and be
    // lost.
    bytes += '\0';
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes + "\n\r\n\x1a";
}

// Each test runs on a new fixture object and so with a folder_ of its own.
class FilesTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(folder_.Made()); }

    // The whole file through the platform's reading calls; fails the test on an error.
    static std::string ReadAll(const std::string &path) {
        // Starts at -1 so that a failed open can be told from a valid descriptor, and nothing is
        // read from it.
        int fd = -1;
        EXPECT_EQ(OpenForReading(path, fd), 0) << path;
        if (fd < 0)
            return {};
        ReadyToRead(fd);
        std::string bytes;
        // AwkwardBytes gives 298 bytes, so reading them takes at least three rounds, and a CR LF
        // pair may be split between two of them.
        char chunk[100]; // small, so that a file takes several reads
        // Ends on 0 at the end of the file, but on a negative result too; the bytes are then too
        // few, and the caller's comparison fails.
        for (long n; (n = ReadSome(fd, chunk, sizeof chunk)) > 0;)
            bytes.append(chunk, static_cast<std::size_t>(n));
        EXPECT_EQ(CloseFile(fd), 0);
        return bytes;
    }

    // A failed ASSERT leaves only this helper, not the calling test, which goes on and fails at
    // its own checks. The flush needs the open descriptor, so it comes before the close.
    static void WriteNew(const std::string &path, const std::string &bytes) {
        int fd = -1;
        ASSERT_EQ(CreateNewFile(path, fd), 0) << path;
        ASSERT_EQ(WriteAll(fd, bytes.data(), bytes.size()), 0);
        ASSERT_EQ(FlushToDisk(fd), 0);
        ASSERT_EQ(CloseFile(fd), 0);
    }

    TestFolder folder_;
};

TEST_F(FilesTest, BytesRoundTripUnchangedThroughDescriptorsAndStreams) {
    const std::string bytes = AwkwardBytes();

    const std::string plain = folder_.Path("plain.d7s");
    WriteNew(plain, bytes);
    EXPECT_EQ(ReadAll(plain), bytes);

    int fd = -1;
    std::string temp;
    // Hands back both an open descriptor and the name of the new file, which must lie directly in
    // the given folder.
    ASSERT_EQ(CreateTemporaryFile(folder_.Path(), fd, temp), 0);
    EXPECT_EQ(FolderOf(temp), folder_.Path());
    EXPECT_EQ(FileNameOf(temp).rfind(".quarn-", 0), 0u) << temp;
    // The "b" matters on Windows, where a text stream would turn each LF into CR LF.
    std::FILE *stream = StreamOf(fd, "wb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), stream), bytes.size());
    // The stream's own buffer has to reach the descriptor first; FlushToDisk can only push on what
    // the system has already received.
    EXPECT_EQ(std::fflush(stream), 0);
    EXPECT_EQ(FlushToDisk(fileno(stream)), 0);
    // Closes the descriptor along with the stream, so CloseFile must not be called on it as well.
    EXPECT_EQ(std::fclose(stream), 0);
    EXPECT_EQ(ReadAll(temp), bytes);

    FileStatus status;
    ASSERT_EQ(StatusOf(temp, status, true), 0);
    EXPECT_EQ(status.Kind, FileKind::Regular);
    EXPECT_EQ(status.Size, bytes.size());
}

TEST_F(FilesTest, ReplacingPutsTheNewFileOverAnExistingOne) {
    const std::string target = folder_.Path("target.d7s");
    const std::string fresh = folder_.Path("fresh.d7s");
    // The old contents are the longer ones, so a rest of them left behind the new bytes would
    // show.
    WriteNew(target, "the old contents, longer than the new ones\r\n");
    WriteNew(fresh, "new\r\n");

    ASSERT_EQ(RenameOver(fresh, target), 0);
    EXPECT_EQ(ReadAll(target), "new\r\n");
    FileStatus status;
    // The new file has moved, not been copied. A missing file is reported twice over, by the
    // return value and by the status.
    EXPECT_EQ(StatusOf(fresh, status, false), ENOENT);
    EXPECT_EQ(status.Kind, FileKind::Missing);

    // Onto a name nobody holds, too.
    WriteNew(fresh, "again");
    ASSERT_EQ(RenameOver(fresh, folder_.Path("other.d7s")), 0);
    EXPECT_EQ(ReadAll(folder_.Path("other.d7s")), "again");

    // A failed rename must leave the target as it was.
    EXPECT_EQ(RenameOver(folder_.Path("missing.d7s"), target), ENOENT);
    EXPECT_EQ(ReadAll(target), "new\r\n");
}

TEST_F(FilesTest, ANewFileIsOnlyCreatedWhereTheNameIsFree) {
    const std::string path = folder_.Path("taken.d7s");
    WriteNew(path, "first");
    int fd = -1;
    // The name is taken, so the call fails without opening or emptying the file, and the
    // descriptor stays negative.
    EXPECT_EQ(CreateNewFile(path, fd), EEXIST);
    EXPECT_LT(fd, 0);
    EXPECT_EQ(ReadAll(path), "first");
    EXPECT_EQ(CreateNewFile(folder_.Path("no-such-folder/x.d7s"), fd), ENOENT);
}

TEST_F(FilesTest, FoldersAreMadeListedAndToldApart) {
    const std::string sub = folder_.Path("sub");
    EXPECT_EQ(MakeFolder(sub), 0);
    EXPECT_EQ(MakeFolder(sub), EEXIST);
    // A name in UTF-8 comes back as it went in.
    const std::string name = "Gr\xc3\xbc\xc3\x9f"
                             "e \xe2\x82\xac.d7s";
    // The name's literal is split in two because the "e" after \x9f would otherwise be read as one
    // more hex digit.
    WriteNew(JoinPath(sub, name), "x");
    WriteNew(JoinPath(sub, "plain.d7s"), "yz");
    EXPECT_EQ(MakeFolder(JoinPath(sub, "inner")), 0);

    std::vector<std::string> names;
    ASSERT_EQ(ListFolder(sub, names), 0);
    // The system lists a folder in no fixed order. Sorted by bytes, "G" comes before "i" and "p".
    // The names come without their path, and "." and ".." are not among them.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{name, "inner", "plain.d7s"}));

    FileStatus status;
    ASSERT_EQ(StatusOf(JoinPath(sub, name), status, false), 0);
    EXPECT_EQ(status.Kind, FileKind::Regular);
    EXPECT_EQ(status.Size, 1u);
    ASSERT_EQ(StatusOf(JoinPath(sub, "inner"), status, false), 0);
    EXPECT_EQ(status.Kind, FileKind::Folder);
    EXPECT_EQ(StatusOf(JoinPath(sub, "none"), status, false), ENOENT);
    EXPECT_EQ(ListFolder(JoinPath(sub, "none"), names), ENOENT);

    EXPECT_EQ(RemoveFile(JoinPath(sub, "plain.d7s")), 0);
    EXPECT_EQ(RemoveFile(JoinPath(sub, "plain.d7s")), ENOENT);
    ASSERT_EQ(ListFolder(sub, names), 0);
    // The UTF-8 name and the inner folder are left.
    EXPECT_EQ(names.size(), 2u);
}

TEST_F(FilesTest, AFolderIsNoInputFile) {
    int fd = -1;
    const int err = OpenForReading(folder_.Path(), fd);
    if (err == 0) {
        // POSIX opens a folder; its status then tells what it is.
        FileStatus status;
        // Asks about the open descriptor rather than the name, so the answer concerns what was
        // really opened.
        EXPECT_EQ(StatusOfOpen(fd, status), 0);
        EXPECT_EQ(status.Kind, FileKind::Folder);
        CloseFile(fd);
    } else {
        EXPECT_EQ(err, EISDIR) << std::strerror(err);
    }
    EXPECT_EQ(OpenForReading(folder_.Path("missing.d7s"), fd), ENOENT);
}

TEST_F(FilesTest, AReadOnlyFileIsNotReplaced) {
    const std::string path = folder_.Path("locked.d7s");
    WriteNew(path, "keep");
    FileStatus status;
    ASSERT_EQ(StatusOf(path, status, true), 0);
    // 0 means the file may be replaced; otherwise the result is the errno value to report.
    EXPECT_EQ(ReplaceRefusal(path, status), 0);

    std::filesystem::permissions(TestFolder::FsPath(path),
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    // The status is a snapshot, so it has to be taken again after the permissions changed.
    ASSERT_EQ(StatusOf(path, status, true), 0);
    EXPECT_EQ(ReplaceRefusal(path, status), EACCES);
}

TEST_F(FilesTest, ASecondNameIsAHardLinkWhereTheSystemHasThem) {
    const std::string path = folder_.Path("one.d7s");
    WriteNew(path, "shared");
    const int err = LinkFile(path, folder_.Path("two.d7s"));
    if (err == ENOSYS)
        GTEST_SKIP() << "no hard links here (Windows): backups take their names by creating "
                        "the file only where the name is free, as tested above";
    ASSERT_EQ(err, 0) << std::strerror(err);
    EXPECT_EQ(ReadAll(folder_.Path("two.d7s")), "shared");
    // A second link never replaces a name already in use.
    EXPECT_EQ(LinkFile(path, folder_.Path("two.d7s")), EEXIST);
}

TEST_F(FilesTest, LinksAreFollowedWhereTheSystemFollowsThem) {
    const std::string target = folder_.Path("target.d7s");
    const std::string link = folder_.Path("link.d7s");
    // No link is created on this branch, so the path names nothing at all; it still comes back
    // unchanged and without an error.
    if (kHostPathStyle == PathStyle::Windows) {
        // A save replaces whatever stands at the name there; nothing is followed.
        const LinkResolution resolved = ResolveLinks(link);
        EXPECT_EQ(resolved.Error, 0);
        EXPECT_EQ(resolved.Path, link);
        EXPECT_EQ(resolved.ForeignLink, "");
        return;
    }
    // The link's target is relative to the link's own folder, and no such file exists: resolving
    // must work for a file still to be created.
    std::filesystem::create_symlink("target.d7s", TestFolder::FsPath(link));
    const LinkResolution resolved = ResolveLinks(link);
    EXPECT_EQ(resolved.Error, 0);
    EXPECT_EQ(resolved.Path, target);
    FileStatus status;
    // With false the status describes the link itself; following it would end at a missing file.
    ASSERT_EQ(StatusOf(link, status, false), 0);
    EXPECT_EQ(status.Kind, FileKind::Link);
}

// Every link on the way is followed, as the system follows it: a folder link anywhere in the
// path, links inside a link's target, and ".." after a folder link (the parent of where the
// link leads, not of the link).
TEST_F(FilesTest, FolderLinksAtEveryDepthAreFollowedAsTheSystemFollowsThem) {
    if (kHostPathStyle == PathStyle::Windows)
        GTEST_SKIP() << "links are not followed on Windows (see the test above)";
    namespace fs = std::filesystem;
    fs::create_directories(TestFolder::FsPath(folder_.Path("deep/inner")));
    fs::create_directory_symlink("deep/inner", TestFolder::FsPath(folder_.Path("folder-link")));
    // Leads through a second link: file-link to folder-link/x.d7s, and from there to
    // deep/inner/x.d7s, which does not exist.
    fs::create_symlink("folder-link/x.d7s", TestFolder::FsPath(folder_.Path("file-link")));
    fs::create_symlink(folder_.Path("folder-link"), TestFolder::FsPath(folder_.Path("absolute")));
    const std::string inner = folder_.Path("deep/inner");
    // For folder-link/../y.d7s the link is followed first, to deep/inner, and ".." then leads to
    // deep. Shortening the text beforehand would wrongly give y.d7s beside the link. Single dots
    // and doubled slashes vanish, while parts that do not exist, such as "more", are kept.
    struct Case {
        std::string path, expected;
    } cases[] = {
        {folder_.Path("plain.d7s"), folder_.Path("plain.d7s")},
        {folder_.Path("deep/inner/x.d7s"), folder_.Path("deep/inner/x.d7s")},
        {folder_.Path("folder-link/x.d7s"), JoinPath(inner, "x.d7s")},
        {folder_.Path("folder-link/../y.d7s"), folder_.Path("deep/y.d7s")},
        {folder_.Path("file-link"), JoinPath(inner, "x.d7s")},
        {folder_.Path("absolute/./x.d7s"), JoinPath(inner, "x.d7s")},
        {folder_.Path("absolute//more/x.d7s"), JoinPath(inner, "more/x.d7s")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const LinkResolution resolved = ResolveLinks(c.path);
        EXPECT_EQ(resolved.Error, 0);
        EXPECT_EQ(resolved.ForeignLink, "");
        EXPECT_EQ(resolved.Path, c.expected);
    }
    // A loop ends as the system ends it.
    fs::create_symlink("loop-b", TestFolder::FsPath(folder_.Path("loop-a")));
    fs::create_symlink("loop-a", TestFolder::FsPath(folder_.Path("loop-b")));
    EXPECT_EQ(ResolveLinks(folder_.Path("loop-a/x.d7s")).Error, ELOOP);
}

// Two names of one file, whether the file is there or not yet: the same path, its "./" form,
// a link to it, a hard link, a link to its folder; different files are not one.
TEST_F(FilesTest, TwoNamesOfOneFileAreTheSameFile) {
    namespace fs = std::filesystem;
    const std::string file = folder_.Path("s.d7s");
    // Both files hold the same bytes, so equal contents must not make them one file.
    WriteNew(file, "saved");
    WriteNew(folder_.Path("other.d7s"), "saved");
    fs::create_directory(TestFolder::FsPath(folder_.Path("sub")));
    const bool links = kHostPathStyle == PathStyle::Posix;
    if (links) {
        fs::create_symlink("s.d7s", TestFolder::FsPath(folder_.Path("link.d7s")));
        // Points back to the folder that contains sub, so sub/up/s.d7s is s.d7s again.
        fs::create_directory_symlink(folder_.Path(), TestFolder::FsPath(folder_.Path("sub/up")));
        fs::create_symlink("missing.d7s", TestFolder::FsPath(folder_.Path("dangling.d7s")));
    }
    // Hard links may be unavailable; their check at the end then drops out while the rest still
    // runs.
    const bool hardLink = LinkFile(file, folder_.Path("hard.d7s")) == 0;
    struct Case {
        std::string a, b;
        bool same, needsLinks;
    } cases[] = {
        {file, file, true, false},
        {file, JoinPath(JoinPath(folder_.Path(), "."), "s.d7s"), true, false},
        {file, folder_.Path("sub/../s.d7s"), true, false},
        {file, folder_.Path("other.d7s"), false, false},
        {file, folder_.Path("missing.d7s"), false, false},
        {folder_.Path("missing.d7s"), folder_.Path("missing.d7s"), true, false},
        {folder_.Path("missing.d7s"), folder_.Path("sub/../missing.d7s"), true, false},
        {folder_.Path("missing.d7s"), folder_.Path("missing2.d7s"), false, false},
        {file, folder_.Path("link.d7s"), true, true},
        {file, folder_.Path("sub/up/s.d7s"), true, true},
        {folder_.Path("missing.d7s"), folder_.Path("dangling.d7s"), true, true},
        {folder_.Path("missing.d7s"), folder_.Path("sub/up/missing.d7s"), true, true},
    };
    // The same file named from the working folder.
    const std::string relative =
        TestFolder::Utf8(fs::relative(TestFolder::FsPath(file), fs::current_path()));
    // The relative path is empty when none exists, for instance between two drives on Windows.
    if (!relative.empty()) {
        SCOPED_TRACE(relative);
        EXPECT_TRUE(IsSameFile(file, relative));
        EXPECT_TRUE(IsSameFile(JoinPath(".", relative), file));
        EXPECT_FALSE(IsSameFile(relative, folder_.Path("other.d7s")));
    }
    for (const Case &c : cases) {
        if (c.needsLinks && !links)
            continue;
        SCOPED_TRACE(c.a + " and " + c.b);
        // Asked both ways round, as the answer must not depend on the order of the names.
        EXPECT_EQ(IsSameFile(c.a, c.b), c.same);
        EXPECT_EQ(IsSameFile(c.b, c.a), c.same);
    }
    if (hardLink) {
        EXPECT_TRUE(IsSameFile(file, folder_.Path("hard.d7s")));
    }
}

TEST_F(FilesTest, AFolderLockCanBeTakenAgainOnceReleased) {
    { FolderLock lock(folder_.Path()); }
    { FolderLock lock(folder_.Path()); }
    // A missing folder gives no lock and no failure.
    { FolderLock lock(folder_.Path("missing")); }
    // Each lock above sits in its own braces, so it is released before the next one is taken. The
    // loop accepts an empty folder as well as one that keeps the lock file.
    std::vector<std::string> names;
    ASSERT_EQ(ListFolder(folder_.Path(), names), 0);
    for (const std::string &name : names)
        EXPECT_EQ(name, ".backup-lock") << "the lock leaves no other file";
}

TEST(LocalTimeTest, TheSystemSaysTheLocalTime) {
    std::tm local{};
    // 365 days after the epoch is midnight UTC on 1 January 1971. West of Greenwich it is still
    // 1970 there, so tm_year, counted from 1900, may be 70 or 71.
    ASSERT_TRUE(LocalTime(86400 * 365, local));
    EXPECT_GE(local.tm_year, 70);
    EXPECT_LE(local.tm_year, 71);
}

} // namespace
