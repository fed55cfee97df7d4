/*
 * Runs the file commands (load, save, save as, close, open a handed file) against real files in a
 * temporary folder and checks what they return, which status they show and what state they leave.
 * A scripted host stands in for the user: a test queues answers, calls a command, then compares
 * the recorded questions, the status and the file's bytes. The fixture ties one image, one editor
 * page, one host and one command object together; tests that need a second image or a fresh state
 * per case build their own set. A queue must hold an answer for each dialog a command opens, and a
 * recorded question counts as much as the result, since many tests check that no question was
 * asked. Several case tables run against shared state, so the order of their rows matters.
 */
#include "FileCommands.h"
#include "InputFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace quarn;
namespace fs = std::filesystem;

namespace {

// Answers the dialogs from a script and records what the commands asked and showed.
class ScriptedHost : public FileCommandHost {
public:
    // An answer of nullopt is a cancelled dialog. Answers are used up front to back, so a queue
    // that is empty afterwards proves the dialog came, and one that still holds its answer proves
    // it did not.
    std::deque<std::optional<std::string>> openAnswers, saveAnswers;
    std::deque<Answer> promptAnswers;
    std::deque<bool> replaceAnswers;
    // Filled in call order, one entry per question: the name put into the save-changes question,
    // the name preset in the Save dialog, and the path the replace question was about.
    std::vector<std::string> promptedFor, savePresets, replaceAsked;
    // Starts as a text that none of the expected messages equals, so a command that sets no status
    // fails the comparison.
    std::string status = "old message";

    std::optional<std::string> AskOpenFileName() override { return Next(openAnswers); }
    std::optional<std::string> AskSaveFileName(const std::string &preset) override {
        savePresets.push_back(preset);
        return Next(saveAnswers);
    }
    // The replace, save-changes and file name questions take the front of their queue without a
    // check, so a test must queue an answer before any command that can ask.
    bool AskReplaceFile(const std::string &path) override {
        replaceAsked.push_back(path);
        const bool yes = replaceAnswers.front();
        replaceAnswers.pop_front();
        return yes;
    }
    Answer AskSaveChanges(const std::string &fileName, bool) override {
        promptedFor.push_back(fileName);
        Answer a = promptAnswers.front();
        promptAnswers.pop_front();
        return a;
    }
    void SetStatusText(const std::string &text) override { status = text; }
    // Unlike the other questions, this one may come unannounced: with no answer queued it fails
    // the test, names the question and returns false, which keeps the model. That is how tests
    // that queue nothing prove that a load raised no model question.
    bool AskSwitchModel(const std::string &question, RadioModelId file,
                        RadioModelId window) override {
        modelQuestions.push_back(question);
        // The question makes sense only when the file's model differs from the one set, so being
        // asked with two equal models is a failure in itself.
        EXPECT_NE(file, window);
        if (switchAnswers.empty()) {
            ADD_FAILURE() << "a question nobody expected: " << question;
            return false;
        }
        const bool yes = switchAnswers.front();
        switchAnswers.pop_front();
        return yes;
    }
    std::deque<bool> switchAnswers;
    std::vector<std::string> modelQuestions;

private:
    // Takes the front answer off the queue and returns it. The queue must not be empty.
    static std::optional<std::string> Next(std::deque<std::optional<std::string>> &q) {
        auto a = q.front();
        q.pop_front();
        return a;
    }
};

// A sink that fails from its n-th line on, as a full disk would.
class FailingSink : public LineSink {
public:
    FailingSink(std::FILE *file, int failAt) : inner_(file), failAt_(failAt) {}
    bool WriteLine(std::string_view text) override {
        return ++count_ < failAt_ && inner_.WriteLine(text);
    }
    // ENOSPC is what the status turns into "No space left on device", whatever the real file
    // underneath would report.
    int ErrorNumber() const override { return ENOSPC; }

private:
    FileLineSink inner_;
    int failAt_;
    int count_ = 0;
};

// Binary mode keeps every "\r\n" as it stands in the file; a text mode read on Windows would turn
// it into "\n" and the byte comparisons would fail.
std::string ReadAll(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces any file of that name. The stream is a temporary that ends with the statement, so the
// bytes are in the file before the next line runs.
void WriteAll(const fs::path &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A record in the full layout of 43 characters: frequency in 1-11, step in 13 (here 2), shift in
// 15, tone number in 24-25 (here 09), offset in 31-39. The split form leaves the nine offset
// digits out, which gives 43 - 9 = 34.
const std::string kRecord = "00145125000,2,0,0,0,1,,09,,12,000000000,0,0";

class FileCommandsTest : public ::testing::Test {
protected:
    // Leaves an empty folder and an image with default contents and no unsaved changes, with the
    // model at 0. Tests count on this: a load command in an untouched fixture goes straight to the
    // Open dialog.
    void SetUp() override {
        // The process id and the test's name make the folder differ between tests and between test
        // processes running at once, so none sees another's files.
        dir = fs::temp_directory_path() /
              ("quarn-files-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process id would otherwise bring its files
        // into this test, and some tests count the folder's entries or need a name to be free.
        fs::remove_all(dir);
        fs::create_directories(dir);
        page.SelectModel(0);
        image.ResetToDefaults();
        page.InitialState();
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const char *name) const { return (dir / name).string(); }
    // A complete file as the program writes it, with channel 005 named HOME.
    std::string GoodFile() {
        // Built from an image of its own, so calling this leaves the fixture's image alone. The
        // symlink test compares these bytes with a save of the fixture's image, so the sections
        // written here must match those of an image reset to its defaults with the same channel
        // 005.
        RadioImage other;
        other.Channels.AssignIfChanged(5, kRecord, "HOME", "");
        StringLineSink sink;
        SaveFileWriter writer(sink);
        other.SaveAllSections(writer);
        return sink.Text();
    }

    fs::path dir;
    // The order of these members matters: the page is built from the image, and the commands from
    // the image, the page and the host. Members are built in the order they are declared and
    // destroyed in reverse, so each object outlives those that were given it.
    RadioImage image;
    MemoryEditorPage page{image};
    ScriptedHost host;
    FileCommands files{image, page, host};
};

} // namespace

TEST_F(FileCommandsTest, SaveThenLoadRoundTrips) {
    image.Channels.AssignIfChanged(7, kRecord, "HOME", "");
    image.Channels.AssignIfChanged(201, kRecord, "UP", "");
    std::vector<std::string> used;
    // The callback runs after a successful save as well as after a successful load, so the list
    // ends up with the same path twice: once from each command object.
    files.FileUsed = [&used](const std::string &path) { used.push_back(path); };
    ASSERT_TRUE(files.SaveFile(Path("a.d7s")));
    EXPECT_FALSE(image.UnsavedChanges);
    // A plain success names the file without its folder, while the failure messages in these tests
    // show the whole path.
    EXPECT_EQ(host.status, "Saved a.d7s.");

    RadioImage fresh;
    MemoryEditorPage freshPage(fresh);
    FileCommands freshFiles(fresh, freshPage, host);
    fresh.ResetToDefaults();
    freshPage.InitialState();
    // Set by hand so that the check for false after the load shows that the load cleared the flag,
    // not that it was never set.
    fresh.UnsavedChanges = true;
    freshFiles.FileUsed = files.FileUsed;
    ASSERT_TRUE(freshFiles.LoadFile(Path("a.d7s")));
    EXPECT_EQ(host.status, "Loaded a.d7s.");
    EXPECT_EQ(used, (std::vector<std::string>{Path("a.d7s"), Path("a.d7s")}));
    // Compares every slot, not only 7 and 201, so a value written to or read into the wrong slot
    // shows up as well.
    for (int i = 0; i < ChannelTable::kSlotCount; ++i)
        EXPECT_EQ(fresh.Channels.At(i), image.Channels.At(i)) << i;
    EXPECT_FALSE(fresh.UnsavedChanges);
    EXPECT_EQ(freshFiles.CurrentFile(), Path("a.d7s"));
}

// The file with line n (1-based) replaced by text.
std::string WithLine(const std::string &file, int n, const std::string &text) {
    // Skips n - 1 line feeds to reach the start of line n; for n = 1 the loop does not run and the
    // start is 0. The replaced part ends before the '\r', so the line keeps its "\r\n" and the
    // numbering of later lines stays as it was. The file must have "\r\n" line ends and at least n
    // lines.
    std::size_t begin = 0;
    for (int i = 1; i < n; ++i)
        begin = file.find('\n', begin) + 1;
    const std::size_t end = file.find('\r', begin);
    return file.substr(0, begin) + text + file.substr(end);
}

TEST_F(FileCommandsTest, LoadThatCannotReadEverythingChangesNothingAndSaysWhy) {
    const std::string good = GoodFile();
    const int lines = static_cast<int>(std::count(good.begin(), good.end(), '\n'));
    const std::size_t line3 = good.find('\n', good.find('\n') + 1) + 1; // name of channel 000
    // One line of 100 characters goes in front of the file, one more than the 99 a line may hold.
    // Its length is refused before its text is looked at as a record.
    std::string longLine = good;
    longLine.insert(0, std::string(100, 'x') + "\r\n");
    std::string lfOnly;
    for (char c : good)
        if (c != '\r')
            lfOnly += c;
    // Lines of the first VFO entry and of the first call channel.
    const int vfoRecord = 661, vfoUpper = 662, vfoPower = 664, callRecord = 677;
    struct Case {
        const char *name;
        std::string bytes;
        // The text the status must show between the path and the closing "Nothing was changed."
        std::string reason; // empty: loads
    };
    // Refused rows must stay ahead of those that load: the loop expects no current file after a
    // refusal, and the first successful load sets one. 4294967432 is 2^32 + 136, so a reader that
    // wrapped at 32 bits would take it for a valid 136. The byte-order mark adds 3 bytes to the 43
    // of the first record, hence "found 46", and the message quotes only the first 40 of them. The
    // byte 0 case passes its length, as a plain C string would end at the 0.
    const Case cases[] = {
        {"empty", "", "the file is empty"},
        {"one line short", good.substr(0, good.rfind('\n', good.size() - 3) + 1),
         "line " + std::to_string(lines) + " is missing: the file ends early"},
        {"last line without end", good.substr(0, good.size() - 2) + "NAME",
         "line " + std::to_string(lines) + " has no line end: the file ends inside it"},
        {"line of 100", longLine, "line 1 is longer than 99 characters"},
        {"tab inside a value", good.substr(0, line3) + "A\tB" + good.substr(line3),
         "line 3 holds a control character (code 9)"},
        {"carriage return inside a value", good.substr(0, line3) + "A\rB" + good.substr(line3),
         "line 3 holds a control character (code 13)"},
        {"byte 0 splitting a line",
         good.substr(0, line3) + std::string("A\0B", 3) + good.substr(line3),
         "line 3 holds a control character (code 0)"},
        // Records without the record's layout.
        {"letter in the frequency",
         WithLine(good, 1, "001x4055000,1,0,0,0,1,,26,,15,000000000,0,0"),
         "line 1: channel 000: the frequency (characters 1-11) must be 11 digits, found "
         "\"001x4055000\""},
        {"byte-order mark", "\xef\xbb\xbf" + good,
         "line 1: channel 000: a record must be 43 characters long (34 in split form), found "
         "46: \"\xef\xbb\xbf"
         "00000000000,1,0,0,0,0,,09,,09,0000000...\""},
        {"garbage", WithLine(good, 1, "garbage"),
         "line 1: channel 000: a record must be 43 characters long (34 in split form), found "
         "7: \"garbage\""},
        {"step not a digit", WithLine(good, 1, "00145000000,Z,0,0,0,0,,09,,09,000000000,0,0"),
         "line 1: channel 000: the step (character 13) must be a digit 0-9, found \"Z\""},
        {"shift not a digit", WithLine(good, 16, "00145000000,1,+,0,0,0,,09,,09,000000000,0,0"),
         "line 16: channel 005: the shift (character 15) must be a digit 0-9, found \"+\""},
        {"tone number with a letter",
         WithLine(good, 1, "00145000000,1,0,0,0,0,,4O,,09,000000000,0,0"),
         "line 1: channel 000: the tone number (characters 24-25) must be 2 digits, found "
         "\"4O\""},
        {"comma missing", WithLine(good, 1, "00145000000,1,0,0,0,0,,09,,09,000000000;0,0"),
         "line 1: channel 000: character 40 must be a comma, found \";\""},
        {"split record with a mode that is no digit",
         WithLine(good, 1, "00145000000,1,0,0,0,0,,09,,09,,M,0"),
         "line 1: channel 000: the mode (character 32) must be a digit 0-9, found \"M\""},
        {"transmit record", WithLine(good, 2, "0014500000x,1,"),
         "line 2: channel 000: the transmit frequency (characters 1-11) must be 11 digits, "
         "found \"0014500000x\""},
        {"VFO record in split form",
         WithLine(good, vfoRecord, "00118000000,0,0,0,0,0,,09,,09,,0,0"),
         "line 661: VFO record: a record must be 41 or 43 characters long, found 34: "
         "\"00118000000,0,0,0,0,0,,09,,09,,0,0\""},
        {"VFO record with a bad offset",
         WithLine(good, vfoRecord, "00118000000,0,0,0,0,0,,09,,09,0006000x0,0"),
         "line 661: VFO record: the offset (characters 31-39) must be 9 digits, found "
         "\"0006000x0\""},
        {"call channel record", WithLine(good, callRecord, "x"),
         "line 677: call channel record: a record must be 41 or 43 characters long (34 in "
         "split form), found 1: \"x\""},
        // Number lines outside their range.
        {"VFO limit that wrapped", WithLine(good, vfoUpper, "4294967432"),
         "line 662: expected a number 0-999, found \"4294967432\""},
        {"VFO limit of 20 digits", WithLine(good, vfoUpper, "99999999999999999999"),
         "line 662: expected a number 0-999, found \"99999999999999999999\""},
        {"band power 9", WithLine(good, vfoPower, "9"),
         "line 664: expected a number 0-2, found \"9\""},
        {"number line without a number", WithLine(good, vfoPower, "x"),
         "line 664: expected a number 0-2, found \"x\""},
        {"LF line ends", lfOnly, ""},
        {"blanks and controls around values",
         good.substr(0, line3) + " \t NAME \x01" + good.substr(line3), ""},
        // Digits the program does not know are the radio's values, and load.
        {"shift 3", WithLine(good, 16, "00145000000,1,3,0,0,0,,09,,09,000000000,0,0"), ""},
        {"tone number 40", WithLine(good, 1, "00145000000,1,0,0,0,0,,40,,09,000000000,0,0"), ""},
        {"split record with mode 7", WithLine(good, 1, "00145000000,1,0,0,0,0,,09,,09,,7,0"), ""},
        {"empty slot with a flag 2",
         WithLine(good, 1, "00000000000,1,0,0,2,0,,09,,09,000000000,0,0"), ""},
        {"the radio's whole transmit record",
         WithLine(WithLine(good, 1, "00145000000,1,0,0,0,0,,09,,09,,0,0"), 2,
                  "00118000000,3,0,0,0,0,,09,,09,000000000,0,0"),
         ""},
        {"split record and its transmit record",
         WithLine(WithLine(good, 1, "00145000000,1,0,0,0,0,,09,,09,,0,0"), 2, "00118000000,3,"),
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file names channel 005 HOME, except where a case is refused anyway, so KEEP tells
        // the two outcomes apart: it survives a refusal and gives way to HOME after a load.
        image.Channels.AssignIfChanged(5, kRecord, "KEEP", "");
        // Set in each round, because a successful load clears it and a refused one must leave it
        // standing.
        image.UnsavedChanges = true;
        const auto before = image.Channels.At(5);
        const auto vfoBefore = image.Vfos.At(0);
        WriteAll(Path("in.d7s"), c.bytes);
        // LoadFile itself does not ask about unsaved changes: the flag is set here and no prompt
        // answer is queued. That question belongs to the commands that call it.
        bool loaded = files.LoadFile(Path("in.d7s"));
        if (!c.reason.empty()) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(image.Channels.At(5), before);
            EXPECT_EQ(image.Vfos.At(0), vfoBefore);
            EXPECT_TRUE(image.UnsavedChanges);
            EXPECT_EQ(files.CurrentFile(), "");
            EXPECT_EQ(host.status, "Could not load " + Path("in.d7s") + ": " + c.reason +
                                       ". Nothing was changed.");
        } else {
            EXPECT_TRUE(loaded) << host.status;
            EXPECT_EQ(image.Channels.At(5).Name, "HOME");
        }
    }
}

TEST_F(FileCommandsTest, OnlyRegularFilesOfASaneSizeAreRead) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no FIFOs and no /dev/zero to point a file name at";
#else
    // A device, a FIFO without a writer and an oversized file are refused before reading, so
    // none can block the load or fill the memory.
    const std::string fifo = Path("fifo.d7s");
    // Nobody opens the FIFO for writing, so a plain blocking open for reading would wait forever.
    // The test ends only if the kind of file is checked first.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero.d7s");
    {
        // The inner block closes the stream, so the size is final before the load looks at it.
        std::ofstream big(dir / "big.d7s", std::ios::binary);
        // Moving to the limit and writing one byte there gives a file of exactly kMaxSaveFileBytes
        // + 1 bytes, the smallest size that is too large, without writing the bytes before it.
        big.seekp(static_cast<std::streamoff>(kMaxSaveFileBytes));
        big.put('x');
    }
    struct Case {
        std::string path;
        std::string reason;
    } cases[] = {
        {Path("zero.d7s"), "It is not a regular file"},
        {fifo, "It is not a regular file"},
        {Path("big.d7s"), "It is larger than 1 MB, far more than such a file holds"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(files.LoadFile(c.path));
        EXPECT_EQ(host.status, "Could not open " + c.path + ". " + c.reason + ".");
    }
#endif
}

TEST_F(FileCommandsTest, MissingFileAndUncreatableSaveSayCouldNotOpenAndWhy) {
    // Nothing is unsaved, so the command goes to the Open dialog without a question first and no
    // prompt answer is needed.
    host.openAnswers = {Path("nothere.d7s")};
    files.ReadFile1Click();
    EXPECT_EQ(host.status,
              "Could not open " + Path("nothere.d7s") + ". No such file or directory.");

    host.openAnswers = {dir.string()};
    files.ReadFile1Click();
    EXPECT_EQ(host.status, "Could not open " + dir.string() + ". Is a directory.");

    // Set so that the failed save can be seen to leave the changes marked as unsaved; a cleared
    // flag would let the user close the program and lose them.
    image.UnsavedChanges = true;
    host.saveAnswers = {Path("no/such/folder/x.d7s")};
    EXPECT_FALSE(files.Writefile1Click());
    EXPECT_EQ(host.status,
              "Could not open " + Path("no/such/folder/x.d7s") + ". No such file or directory.");
    EXPECT_TRUE(image.UnsavedChanges);
}

TEST_F(FileCommandsTest, FailedSaveKeepsTheOldFileAndSaysWhy) {
    WriteAll(Path("keep.d7s"), "previous contents\r\n");
    image.Channels.AssignIfChanged(1, kRecord, "NEW", "");
    files.SetSinkFactory([](std::FILE *f) { return std::make_unique<FailingSink>(f, 42); });
    EXPECT_FALSE(files.SaveFile(Path("keep.d7s")));
    EXPECT_EQ(ReadAll(Path("keep.d7s")), "previous contents\r\n");
    EXPECT_TRUE(image.UnsavedChanges);
    EXPECT_EQ(host.status, "Could not save " + Path("keep.d7s") +
                               ": line 42 could not be written (No space left on device). The "
                               "old file was left unchanged.");
    // Counts the folder's entries: only keep.d7s may remain. This needs a folder that was empty
    // when the test began.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
        << "no temporary file is left behind";

    // Without an old file, the message does not speak of one.
    EXPECT_FALSE(files.SaveFile(Path("new.d7s")));
    EXPECT_EQ(host.status, "Could not save " + Path("new.d7s") +
                               ": line 42 could not be written (No space left on device). No "
                               "file was written.");
    EXPECT_FALSE(fs::exists(dir / "new.d7s"));

    // A folder is not replaced.
    files.SetSinkFactory(nullptr);
    fs::create_directory(dir / "folder.d7s");
    EXPECT_FALSE(files.SaveFile(Path("folder.d7s")));
    EXPECT_EQ(host.status, "Could not open " + Path("folder.d7s") + ". Is a directory.");
    EXPECT_TRUE(image.UnsavedChanges);
}

TEST_F(FileCommandsTest, SaveGoesThroughSymlinksAndKeepsPermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need administrator rights on Windows, and files there have no permission bits";
#else
    // The old contents and the mode 0640 are there to be told apart from a new file: the save must
    // change the first and keep the second.
    WriteAll(Path("real.d7s"), "old\r\n");
    fs::permissions(dir / "real.d7s", fs::perms(0640));
    // This link has a relative target, which counts from the link's own folder, and the next one
    // an absolute target that does not exist yet. A save has to resolve both.
    fs::create_symlink("real.d7s", dir / "link.d7s");
    fs::create_symlink(dir / "later.d7s", dir / "dangling.d7s");
    image.Channels.AssignIfChanged(5, kRecord, "HOME", "");

    ASSERT_TRUE(files.SaveFile(Path("link.d7s"))) << host.status;
    // A save that put its new file in place of the name it was given would turn the link into a
    // regular file and leave real.d7s with the old text, so both sides are checked.
    EXPECT_TRUE(fs::is_symlink(dir / "link.d7s"));
    EXPECT_EQ(ReadAll(Path("real.d7s")), GoodFile());
    // The mask drops the bits beyond read, write and execute, so only the nine permission bits are
    // compared.
    EXPECT_EQ(fs::status(dir / "real.d7s").permissions() & fs::perms::all, fs::perms(0640));

    ASSERT_TRUE(files.SaveFile(Path("dangling.d7s"))) << host.status;
    // Saving through a link whose target is missing creates the target and keeps the link.
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.d7s"));
    EXPECT_EQ(ReadAll(Path("later.d7s")), GoodFile());
#endif
}

TEST_F(FileCommandsTest, ReadOnlyFileIsRefusedWithItsReason) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need administrator rights on Windows (the read-only file alone is checked by PlatformTest)";
#else
    WriteAll(Path("ro.d7s"), "old\r\n");
    // Replacing a file by renaming another over it needs write permission only on the folder, so a
    // save that works that way has to look at the file's own permission to refuse this one.
    fs::permissions(dir / "ro.d7s", fs::perms(0444));
    fs::create_symlink("ro.d7s", dir / "ro-link.d7s");
    image.UnsavedChanges = true;
    // The second name reaches the same file through a link, so the check must be about the link's
    // target. The message still shows the name the user gave.
    for (const char *name : {"ro.d7s", "ro-link.d7s"}) {
        EXPECT_FALSE(files.SaveFile(Path(name)));
        EXPECT_EQ(host.status, "Could not open " + Path(name) + ". Permission denied.");
    }
    EXPECT_EQ(ReadAll(Path("ro.d7s")), "old\r\n");
    EXPECT_EQ(fs::status(dir / "ro.d7s").permissions() & fs::perms::all, fs::perms(0444));
    EXPECT_TRUE(image.UnsavedChanges);
#endif
}

TEST_F(FileCommandsTest, NamesAsLongAsTheSystemAllowsSave) {
    for (std::size_t length : {246u, 255u}) {
        // The four characters of ".d7s" count towards the length, so the names have 242 and 251
        // times 'n'. 255 bytes is the usual limit for one file name, which leaves no room for a
        // temporary name made by adding to the target's.
        const std::string name = std::string(length - 4, 'n') + ".d7s";
        EXPECT_TRUE(files.SaveFile(Path(name.c_str()))) << length << ": " << host.status;
        EXPECT_TRUE(fs::exists(dir / name));
    }
}

TEST_F(FileCommandsTest, PathsWithLineBreaksShowEscaped) {
    const std::string path = Path("two\nlines.d7s");
    host.openAnswers = {path};
    files.ReadFile1Click();
#ifdef _WIN32
    // Windows allows no control characters in file names at all.
    const std::string reason = "Invalid argument";
#else
    const std::string reason = "No such file or directory";
#endif
    EXPECT_EQ(host.status, "Could not open " + Path("two\\nlines.d7s") + ". " + reason + ".");
    // The "d" is added as a string of its own because "\x01d" in one literal would be read as the
    // single character 0x1d. The expected text shows the two kinds of escape: \r and \t by letter,
    // other control characters as \x and two hex digits.
    EXPECT_EQ(DisplayPath(std::string("a\rb\tc\x01") + "d"), "a\\rb\\tc\\x01d");
}

TEST_F(FileCommandsTest, SaveOverALongerFileLeavesExactlyTheNewLinesAndSaysWhyTextsWereCut) {
    // The old file is far longer than the new one and has no line end, so every '\n' counted below
    // comes from this save.
    WriteAll(Path("b.d7s"), std::string(100000, 'z'));
    image.Channels.AssignIfChanged(9, kRecord, std::string(120, 'N'), "");
    host.status.clear();
    ASSERT_TRUE(files.SaveFile(Path("b.d7s")));
    const std::string saved = ReadAll(Path("b.d7s"));
    const std::string complete = GoodFile();
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'),
              std::count(complete.begin(), complete.end(), '\n'));
    EXPECT_EQ(host.status, "Saved " + Path("b.d7s") +
                               ", but 1 text was cut to fit a line of 99 characters (the first "
                               "at line 30).");
    EXPECT_TRUE(files.LoadFile(Path("b.d7s"))) << "a saved file always loads back";
    EXPECT_EQ(image.Channels.At(9).Name, std::string(99, 'N'));

    // Three names, but only two reported cuts: "TWO\nLINES" loses text at a line break and
    // "TAB\tBED" at a control character, while "END\r\n" loses nothing but its line end and is not
    // counted. The message gives the line of the first cut, 30 for channel 009.
    image.Channels.AssignIfChanged(9, kRecord, "TWO\nLINES", "");
    image.Channels.AssignIfChanged(10, kRecord, "TAB\tBED", "");
    image.Channels.AssignIfChanged(11, kRecord, "END\r\n", "");
    ASSERT_TRUE(files.SaveFile(Path("b.d7s")));
    EXPECT_EQ(host.status, "Saved " + Path("b.d7s") +
                               ", but 1 text was cut at a line break and 1 text was cut at a "
                               "control character (the first at line 30).");
    ASSERT_TRUE(files.LoadFile(Path("b.d7s"))) << host.status;
    EXPECT_EQ(image.Channels.At(9).Name, "TWO");
    EXPECT_EQ(image.Channels.At(10).Name, "TAB");
    EXPECT_EQ(image.Channels.At(11).Name, "END");
}

TEST_F(FileCommandsTest, ARecordBuiltWithoutAStepChoiceSavesAndLoadsBack) {
    // Row 4 of the grid is channel 003, one more than the channel's number.
    page.ChannelStringGridSelectCell(2, 4); // channel 003
    EditorControls &c = image.Editor.Controls;
    c.SetRxFreqText(c.FrequencyMaskText("145.5"));
    // -1 means that nothing is chosen. Written out as "-1" it would make the record 44 characters
    // long, and the load would refuse the file the program had just saved.
    c.RxStepComboBox = -1;
    c.AMFMRadioGroup = -1;
    // SaveFile first takes the editor's contents into the selected channel: nothing was stored
    // before this call, yet channel 003 holds the record right after it.
    ASSERT_TRUE(files.SaveFile(Path("s.d7s"))) << host.status;
    const auto saved = image.Channels.At(3);
    // Both missing choices end up as the digit 0, so the record keeps its 43 characters.
    EXPECT_EQ(saved.RxRecord, "00145500000,0,0,0,0,0,,09,,09,000000000,0,0");

    RadioImage fresh;
    MemoryEditorPage freshPage(fresh);
    FileCommands freshFiles(fresh, freshPage, host);
    fresh.ResetToDefaults();
    freshPage.InitialState();
    // The channel is selected before the load, so the last check asks about the editor as the load
    // left it with that channel open.
    freshPage.ChannelStringGridSelectCell(2, 4);
    ASSERT_TRUE(freshFiles.LoadFile(Path("s.d7s"))) << host.status;
    EXPECT_EQ(fresh.Channels.At(3), saved);
    EXPECT_TRUE(fresh.Editor.Editable());
}

TEST_F(FileCommandsTest, PromptsTakeTheEditorInFirst) {
    // An edit still in the editor, nothing collected yet: closing asks.
    EditorControls &c = image.Editor.Controls;
    c.SetRxFreqText(c.FrequencyMaskText("145.125"));
    c.MemoryNameEdit = "TYPED";
    // Typing into the controls does not set the flag by itself. A command that looked only at the
    // flag would find nothing to ask about, so it has to collect the editor first.
    ASSERT_FALSE(image.UnsavedChanges);
    host.promptAnswers = {FileCommandHost::Answer::Cancel};
    // Cancel keeps the window open, but the collected edit stays in the image, as the name of
    // channel 000 shows.
    EXPECT_FALSE(files.MayClose());
    EXPECT_EQ(host.promptedFor.size(), 1u);
    EXPECT_EQ(image.Channels.At(0).Name, "TYPED");

    // Load after a load: an edit in the editor brings the prompt too.
    WriteAll(Path("a.d7s"), GoodFile());
    ASSERT_TRUE(files.LoadFile(Path("a.d7s")));
    c.MemoryNameEdit = "AGAIN";
    host.promptAnswers = {FileCommandHost::Answer::No};
    // The answer No lets the command go on to the Open dialog, which is then cancelled, so a.d7s
    // stays the current file for the steps below.
    host.openAnswers = {std::nullopt};
    files.ReadFile1Click();
    EXPECT_EQ(host.promptedFor.size(), 2u);

    // Before reading the radio: Cancel stops it; Yes saves the loaded file, without a dialog.
    c.MemoryNameEdit = "RADIO";
    // One answer for each of the two calls. Cancel leaves the changes unsaved, so the second call
    // has to ask again.
    host.promptAnswers = {FileCommandHost::Answer::Cancel, FileCommandHost::Answer::Yes};
    EXPECT_FALSE(files.OfferToSaveChanges(FileCommands::SaveOccasion::ReadRadio));
    EXPECT_TRUE(files.OfferToSaveChanges(FileCommands::SaveOccasion::ReadRadio));
    EXPECT_TRUE(host.savePresets.empty());
    EXPECT_NE(ReadAll(Path("a.d7s")).find("RADIO"), std::string::npos);
}

TEST_F(FileCommandsTest, LoadAsksAboutUnsavedChangesAndStopsUnlessTheyAreSavedOrDropped) {
    WriteAll(Path("b.d7s"), GoodFile());
    using A = FileCommandHost::Answer;
    // Each row gets its own image, page, host and commands, as a current file left by one row
    // would change what a Yes does in the next.
    struct Case {
        bool loadedBefore;
        A answer;
        std::optional<std::string> saveAs; // the Save dialog's answer, when it is shown
        bool loads;
    };
    const Case cases[] = {
        {false, A::Cancel, std::nullopt, false},
        {false, A::Yes, std::nullopt, false},           // Save dialog cancelled
        {false, A::Yes, "no/such/folder/x.d7s", false}, // the save fails
        {false, A::Yes, "saved.d7s", true},
        {true, A::Yes, std::nullopt, true}, // saves the loaded file without a dialog
        {true, A::No, std::nullopt, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.loadedBefore << " " << int(k.answer));
        RadioImage img;
        MemoryEditorPage pg(img);
        ScriptedHost h;
        FileCommands f(img, pg, h);
        pg.SelectModel(0);
        img.ResetToDefaults();
        pg.InitialState();
        if (k.loadedBefore) {
            WriteAll(Path("a.d7s"), GoodFile());
            ASSERT_TRUE(f.LoadFile(Path("a.d7s")));
        }
        // The files here name only channel 005, so channel 001 has an empty name after a load and
        // EDIT if the load did not take place.
        img.Channels.AssignIfChanged(1, kRecord, "EDIT", "");
        h.promptAnswers = {k.answer};
        // The Save dialog is answered only where it must appear: on Yes without a current file. In
        // the row that has one, the queue is empty, and the command must save without the dialog.
        if (k.answer == A::Yes && !k.loadedBefore)
            h.saveAnswers = {k.saveAs ? std::optional(Path(k.saveAs->c_str())) : std::nullopt};
        // Queued for every row, also those that must stop early; there the answer stays in the
        // queue, which is how the check below sees that the Open dialog never came.
        h.openAnswers = {Path("b.d7s")};
        f.ReadFile1Click();
        EXPECT_EQ(h.promptedFor.size(), 1u);
        EXPECT_EQ(h.saveAnswers.size(), 0u) << "the Save dialog comes only without a file";
        EXPECT_EQ(h.openAnswers.empty(), k.loads) << "the Open dialog comes only after";
        EXPECT_EQ(img.Channels.At(1).Name, k.loads ? "" : "EDIT");
        // After a stopped load the current file is what it was before: a.d7s if one had been
        // loaded, else none.
        EXPECT_EQ(f.CurrentFile(), k.loads ? Path("b.d7s") : (k.loadedBefore ? Path("a.d7s") : ""));
        if (k.saveAs == std::optional<std::string>("saved.d7s")) {
            EXPECT_NE(ReadAll(Path("saved.d7s")).find("EDIT"), std::string::npos);
        }
        if (k.loadedBefore && k.answer == A::Yes) {
            EXPECT_TRUE(h.savePresets.empty());
            EXPECT_NE(ReadAll(Path("a.d7s")).find("EDIT"), std::string::npos);
        }
    }
}

TEST_F(FileCommandsTest, LoadWithoutChangesAsksNothingAndSaveAsMovesTheCurrentFile) {
    WriteAll(Path("a.d7s"), GoodFile());
    WriteAll(Path("b.d7s"), GoodFile());
    host.openAnswers = {Path("a.d7s")};
    files.ReadFile1Click();
    host.openAnswers = {Path("b.d7s")};
    files.ReadFile1Click();
    EXPECT_TRUE(host.promptedFor.empty());
    EXPECT_EQ(files.CurrentFile(), Path("b.d7s"));

    // Save As offers the current file and makes the new one current; Save then writes it.
    std::vector<std::string> used;
    files.FileUsed = [&used](const std::string &path) { used.push_back(path); };
    host.saveAnswers = {Path("c.d7s")};
    EXPECT_TRUE(files.SaveAs1Click());
    // The dialog was offered the file that was current before the save, not the last one saved to.
    EXPECT_EQ(host.savePresets, std::vector<std::string>{Path("b.d7s")});
    EXPECT_EQ(files.CurrentFile(), Path("c.d7s"));
    image.Channels.AssignIfChanged(1, kRecord, "LATER", "");
    // No answer to a replace question is queued: writing the current file again is not treated as
    // taking a name that is already in use.
    EXPECT_TRUE(files.Writefile1Click());
    EXPECT_EQ(host.savePresets.size(), 1u) << "Save asks nothing when there is a file";
    EXPECT_NE(ReadAll(Path("c.d7s")).find("LATER"), std::string::npos);
    // Once Save As has moved on to c.d7s, later saves must not touch the file it came from.
    EXPECT_EQ(ReadAll(Path("b.d7s")), GoodFile());
    EXPECT_EQ(used, (std::vector<std::string>{Path("c.d7s"), Path("c.d7s")}));
    host.saveAnswers = {std::nullopt};
    EXPECT_FALSE(files.SaveAs1Click()) << "Save As always asks";
    EXPECT_EQ(host.savePresets.back(), Path("c.d7s"));

    // Cancelling the Open dialog loads nothing.
    image.Channels.AssignIfChanged(1, kRecord, "EDIT", "");
    host.promptAnswers = {FileCommandHost::Answer::No};
    host.openAnswers = {std::nullopt};
    files.ReadFile1Click();
    // Answering No does not drop the changes at once. They go only when a file is loaded in their
    // place, so cancelling the dialog that follows still leaves EDIT in the image.
    EXPECT_EQ(image.Channels.At(1).Name, "EDIT");
}

TEST_F(FileCommandsTest, ClosePromptSavesClosesOrStays) {
    EXPECT_TRUE(files.MayClose()) << "nothing unsaved: no question";
    EXPECT_TRUE(host.promptedFor.empty());

    struct Case {
        FileCommandHost::Answer answer;
        std::optional<std::string> saveAs;
        bool closes;
    };
    // The row that saves must come last: it makes closing.d7s the current file, and a Yes after
    // that would save without the dialog.
    const Case cases[] = {
        {FileCommandHost::Answer::No, std::nullopt, true},
        {FileCommandHost::Answer::Cancel, std::nullopt, false},
        {FileCommandHost::Answer::Yes, std::nullopt, false}, // Save dialog cancelled
        {FileCommandHost::Answer::Yes, "closing.d7s", true},
    };
    for (const Case &c : cases) {
        // Set again in each round so that every row begins with something to ask about, whatever
        // the row before it did.
        image.UnsavedChanges = true;
        host.promptAnswers = {c.answer};
        // Replaces the whole queue, so an answer that No or Cancel left unused does not carry over
        // into the next row.
        host.saveAnswers = {c.saveAs ? std::optional(Path(c.saveAs->c_str())) : std::nullopt};
        EXPECT_EQ(files.MayClose(), c.closes);
    }
    EXPECT_TRUE(fs::exists(dir / "closing.d7s"));
    EXPECT_FALSE(image.UnsavedChanges);
}

TEST_F(FileCommandsTest, ReadRadioAsksAboutEditsStillInTheEditor) {
    EXPECT_TRUE(files.MayReadRadio()) << "nothing unsaved: no question";
    EXPECT_TRUE(host.promptedFor.empty());

    image.Editor.Controls.MemoryNameEdit = "TYPED";
    host.promptAnswers = {FileCommandHost::Answer::Cancel};
    // Works as closing does: the editor is collected first, so the typed name alone brings up the
    // question, and it is in the current channel even though the answer was Cancel.
    EXPECT_FALSE(files.MayReadRadio());
    EXPECT_EQ(host.promptedFor.size(), 1u);
    EXPECT_EQ(image.Channels.At(image.Channels.CurrentIndex).Name, "TYPED");

    host.promptAnswers = {FileCommandHost::Answer::Yes};
    // Yes leads to the Save dialog, as there is no current file. Cancelling it counts as not
    // saved, so the read is refused rather than overwriting the changes.
    host.saveAnswers = {std::nullopt};
    EXPECT_FALSE(files.MayReadRadio()) << "a cancelled save stops the read";
    host.promptAnswers = {FileCommandHost::Answer::No};
    EXPECT_TRUE(files.MayReadRadio());
}

TEST_F(FileCommandsTest, SaveTakesTheShownVfoEditIntoTheFile) {
    // With this tab shown, the editor's limits belong to the VFO entry, and a save must collect
    // them just as it collects a channel's controls.
    page.TabSet1Change(EditorPanelState::VfoTab);
    image.Editor.Controls.LowerVFOEdit = "120";
    ASSERT_TRUE(files.SaveFile(Path("v.d7s")));
    EXPECT_EQ(image.Vfos.At(0).LowerLimit, 120);
    const std::string text = ReadAll(Path("v.d7s"));
    // Upper limit, lower limit and power follow each other as three lines, so the typed 120 stands
    // between 135 and 0.
    EXPECT_NE(text.find("\r\n135\r\n120\r\n0\r\n"), std::string::npos);
}

TEST_F(FileCommandsTest, SaveWritesTheCurrentFileAndAsksANameOnlyWithoutOne) {
    int changes = 0;
    files.CurrentFileChanged = [&changes] { ++changes; };
    image.Channels.AssignIfChanged(1, kRecord, "FIRST", "");
    host.saveAnswers = {Path("new.d7s")};
    ASSERT_TRUE(files.Writefile1Click()) << "no file yet: the dialog names one";
    // Without a current file the dialog gets an empty preset.
    EXPECT_EQ(host.savePresets, std::vector<std::string>{""});
    EXPECT_EQ(files.CurrentFile(), Path("new.d7s"));
    // The callback ran once, for the change from no file to new.d7s.
    EXPECT_EQ(changes, 1);

    image.Channels.AssignIfChanged(1, kRecord, "SECOND", "");
    ASSERT_TRUE(files.Writefile1Click());
    EXPECT_EQ(host.savePresets.size(), 1u) << "no dialog for the current file";
    EXPECT_EQ(host.status, "Saved new.d7s.");
    EXPECT_NE(ReadAll(Path("new.d7s")).find("SECOND"), std::string::npos);
    EXPECT_FALSE(image.UnsavedChanges);
}

TEST_F(FileCommandsTest, ATakenNameIsReplacedOnlyWhenTheUserSaysSo) {
    WriteAll(Path("taken.d7s"), "old\r\n");
    // Used by the last row: a folder in the way brings no replace question, and the save simply
    // fails.
    fs::create_directory(dir / "folder.d7s");
    struct Case {
        const char *name;
        bool saveAs; // Save As, else Save without a current file
        // The Save dialog's answers in order. After a No to the replace question the dialog comes
        // back with the refused name as its preset, which is why the first two rows list two names
        // and two presets.
        std::deque<std::optional<std::string>> names;
        std::deque<bool> replace;
        bool saved;
        std::vector<std::string> asked; // the names the replace question named
        std::vector<std::string> presets;
    };
    const std::string taken = Path("taken.d7s"), other = Path("other.d7s");
    const Case cases[] = {
        {"No, then the dialog cancelled",
         true,
         {taken, std::nullopt},
         {false},
         false,
         {taken},
         {"", taken}},
        {"No, then another name", false, {taken, other}, {false}, true, {taken}, {"", taken}},
        {"Yes", false, {taken}, {true}, true, {taken}, {""}},
        {"a free name", true, {other}, {}, true, {}, {""}},
        {"a folder is not a file to replace", true, {Path("folder.d7s")}, {}, false, {}, {""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RadioImage img;
        MemoryEditorPage pg(img);
        ScriptedHost h;
        FileCommands f(img, pg, h);
        img.ResetToDefaults();
        pg.InitialState();
        img.Channels.AssignIfChanged(1, kRecord, "EDIT", "");
        // A row that saved leaves other.d7s behind, and with it the name would no longer be free
        // for the rows that need it free. The next line likewise restores the file that the Yes
        // row replaced.
        fs::remove(dir / "other.d7s");
        WriteAll(taken, "old\r\n");
        h.saveAnswers = c.names;
        h.replaceAnswers = c.replace;
        EXPECT_EQ(c.saveAs ? f.SaveAs1Click() : f.Writefile1Click(), c.saved);
        EXPECT_EQ(h.replaceAsked, c.asked);
        EXPECT_EQ(h.savePresets, c.presets);
        EXPECT_TRUE(h.saveAnswers.empty());
        // The last name given is the one that was saved to, so the taken file may have changed
        // only if that name is its own.
        const bool replaced = c.saved && c.names.back() == taken;
        EXPECT_EQ(ReadAll(taken) == "old\r\n", !replaced);
        EXPECT_EQ(img.UnsavedChanges, !c.saved);
        EXPECT_EQ(f.CurrentFile(), c.saved ? *c.names.back() : "");
    }
    EXPECT_EQ(FileCommands::ReplaceFileQuestion(Path("a\nb.d7s")),
              "The file " + Path("a\\nb.d7s") + " already exists. Replace it?");
}

TEST_F(FileCommandsTest, ABackupOpensWithoutAFileAndSaveAsksForAName) {
    // The commands learn of the folder through the callback below. What makes a file a backup is
    // that it lies there, not what it is called: kept.d7s counts as one too.
    const fs::path backups = dir / "backups";
    fs::create_directories(backups);
    files.BackupFolder = [&backups] { return backups.string(); };
    // From such a name the description takes the time, with colons between its last three numbers,
    // and the model letter in brackets. A name that does not follow the pattern is shown as it is.
    const std::string backup = (backups / "2026-12-15_10-00-00_A.d7s").string();
    const std::string other = (backups / "kept.d7s").string();
    const std::string beforeWrite = (backups / "2027-01-04_10-42-05_A_before-write.d7s").string();
    WriteAll(backup, GoodFile());
    WriteAll(other, GoodFile());
    WriteAll(beforeWrite, GoodFile());
#ifndef _WIN32
    // Symbolic links need administrator rights on Windows.
    fs::create_symlink(backup, dir / "link.d7s");
#endif
    WriteAll(Path("own.d7s"), GoodFile());
    std::vector<std::string> used;
    files.FileUsed = [&used](const std::string &path) { used.push_back(path); };

    struct Case {
        std::string path;
        std::string description;
    };
    // The path with "." and the link show that the folder is compared as a real location, not as
    // text: both lead to the first backup. The link is described by its own name, as that is the
    // name the user opened.
    std::vector<Case> cases = {
        {backup, "from backup 2026-12-15 10:00:00 (A)"},
        {(backups / "." / "2026-12-15_10-00-00_A.d7s").string(),
         "from backup 2026-12-15 10:00:00 (A)"},
        {other, "from backup kept.d7s"},
        {beforeWrite, "from backup before write 2027-01-04 10:42:05 (A)"},
    };
#ifndef _WIN32
    cases.push_back({Path("link.d7s"), "from backup link.d7s"});
#endif
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // Loading an ordinary file first gives the commands a current file, so an empty name
        // afterwards is the work of the backup's load. It also accounts for the list checked
        // below, which has own.d7s once per row and no backup.
        ASSERT_TRUE(files.LoadFile(Path("own.d7s")));
        ASSERT_TRUE(files.LoadFile(c.path));
        EXPECT_EQ(files.CurrentFile(), "");
        EXPECT_EQ(files.UnnamedDescription(), c.description);
        EXPECT_EQ(files.CaptionName(), c.description);
        EXPECT_EQ(files.SaveQuestionName(), "(not saved yet) " + c.description);
    }
    EXPECT_EQ(used, std::vector<std::string>(cases.size(), Path("own.d7s")))
        << "a backup is no recent file";

    // Save asks for a name; cancelled, nothing is written.
    ASSERT_TRUE(files.LoadFile(backup));
    image.Channels.AssignIfChanged(1, kRecord, "EDIT", "");
    host.saveAnswers = {std::nullopt};
    EXPECT_FALSE(files.Writefile1Click());
    // The backup's name is not offered as a preset, so accepting the dialog as it stands cannot
    // write over the backup.
    EXPECT_EQ(host.savePresets, std::vector<std::string>{""});
    // Nothing is saved into the backups folder, not even under a new name.
    host.saveAnswers = {(backups / "mine.d7s").string()};
    EXPECT_FALSE(files.Writefile1Click());
    EXPECT_EQ(host.status, "Could not save " + (backups / "mine.d7s").string() +
                               ": the backups folder keeps only the backups of reads, which "
                               "are removed as newer ones come. Choose another folder.");
    EXPECT_FALSE(fs::exists(backups / "mine.d7s"));
    EXPECT_EQ(ReadAll(backup), GoodFile());

    host.saveAnswers = {Path("demo1.d7s")};
    ASSERT_TRUE(files.Writefile1Click());
    EXPECT_EQ(files.CurrentFile(), Path("demo1.d7s"));
    // Once saved, the image has a file of its own, and the description of where it came from is
    // dropped.
    EXPECT_EQ(files.UnnamedDescription(), "");
    EXPECT_EQ(ReadAll(backup), GoodFile());
    EXPECT_EQ(used.back(), Path("demo1.d7s"));
}

TEST_F(FileCommandsTest, EveryQuestionNamesTheFileTheCaptionNames) {
    const fs::path backups = dir / "backups";
    fs::create_directories(backups);
    files.BackupFolder = [&backups] { return backups.string(); };
    WriteAll((backups / "2026-12-15_10-00-00_E.d7s").string(), GoodFile());
    // Marks the image as changed, answers the question with Cancel and returns the name it showed.
    // Cancel saves nothing and changes no name, so it can be called between any two steps, but it
    // leaves the unsaved flag set.
    auto question = [this] {
        image.UnsavedChanges = true;
        host.promptAnswers = {FileCommandHost::Answer::Cancel};
        EXPECT_FALSE(files.MayClose());
        return host.promptedFor.back();
    };

    EXPECT_EQ(files.CaptionName(), "");
    EXPECT_EQ(question(), "(not saved yet)");

    // A new image saved as demo1.d7s: the question names it, not "(not saved yet)".
    ASSERT_TRUE(files.SaveFile(Path("demo1.d7s")));
    EXPECT_EQ(files.CaptionName(), "demo1.d7s");
    EXPECT_EQ(question(), Path("demo1.d7s"));

    // A backup of the other model asks about the model first; kept, the image stays model A.
    host.switchAnswers = {false};
    ASSERT_TRUE(files.LoadFile((backups / "2026-12-15_10-00-00_E.d7s").string()));
    EXPECT_EQ(host.modelQuestions.size(), 1u);
    EXPECT_EQ(files.CaptionName(), "from backup 2026-12-15 10:00:00 (E)");
    EXPECT_EQ(question(), "(not saved yet) from backup 2026-12-15 10:00:00 (E)");
    host.saveAnswers = {Path("demo2.d7s")};
    ASSERT_TRUE(files.Writefile1Click());
    EXPECT_EQ(files.CaptionName(), "demo2.d7s");
    // The question gives the full path where the caption gives only the file's name.
    EXPECT_EQ(question(), Path("demo2.d7s"));

    // A read from the radio leaves no file: Save asks for a name again.
    int changes = 0;
    files.CurrentFileChanged = [&changes] { ++changes; };
    // Drops the current file and reports the change once. The origin then appears in the question
    // only, while the caption stays empty; after a backup both show it.
    files.ImageReadFromRadio();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(files.CurrentFile(), "");
    EXPECT_EQ(files.CaptionName(), "");
    EXPECT_EQ(files.ImageOrigin(), "from the radio (A)");
    EXPECT_EQ(question(), "(not saved yet) from the radio (A)") << "where the image came from";
    host.saveAnswers = {std::nullopt};
    EXPECT_FALSE(files.Writefile1Click());
    EXPECT_EQ(host.savePresets.back(), "");
    EXPECT_NE(ReadAll(Path("demo2.d7s")), "") << "the file of before is left alone";
}

// Every file loaded or saved is remembered with its model by its bytes; a load of bytes
// remembered for the other model asks whether Quarn switches to it or keeps its own.
TEST_F(FileCommandsTest, ALoadAsksWhenTheFilesModelIsKnownToBeTheOther) {
    std::map<std::string, std::string> kept;
    // A map stands in for the stored memory: the key comes from a file's bytes and the value holds
    // the model, "A 0" for model A. Nothing found means that nothing is known, and then the load
    // has no reason to ask on this ground.
    files.RememberedModel = [&kept](const std::string &key) -> std::optional<std::string> {
        const auto found = kept.find(key);
        return found == kept.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    files.RememberModel = [&kept](const std::string &key, RadioModelId model) {
        kept[key] = FileModels::Value(model, 0);
    };
    const fs::path backups = dir / "backups";
    fs::create_directories(backups);
    files.BackupFolder = [&backups] { return backups.string(); };

    image.Channels.AssignIfChanged(5, kRecord, "HOME", "");
    ASSERT_TRUE(files.SaveFile(Path("a.d7s")));
    // Computed from the bytes on disk after the save, so it matches only if the save remembered
    // exactly what it wrote.
    const std::string key = FileModels::Key(ReadAll(Path("a.d7s")));
    EXPECT_EQ(kept, (std::map<std::string, std::string>{{key, "A 0"}}));
    // Moved: the bytes keep their model.
    fs::create_directories(dir / "moved");
    fs::rename(Path("a.d7s"), dir / "moved" / "b.d7s");
    const std::string moved = (dir / "moved" / "b.d7s").string();
    // Changed outside Quarn: nothing is known of it.
    WriteAll(Path("changed.d7s"), WithLine(ReadAll(moved), 18, "HOME2"));
    const std::string backupE = (backups / "2026-12-15_10-00-00_E.d7s").string();
    // Holds the same bytes as the moved file and so has the same key. The rows for it show that
    // the model comes from the backup's name and that loading it leaves the remembered value
    // alone.
    WriteAll(backupE, ReadAll(moved));

    struct Case {
        const char *name;
        std::string path;
        RadioModelId window;
        std::optional<bool> answer; // nothing: no question
        RadioModelId after;
        std::string status;
        std::string keptAfter; // the value the file's bytes are remembered with after the load
    };
    // The rows build on each other. The bytes start out as "A 0"; the first row keeps model E and
    // so remembers them as "E 0", which is why the second asks nothing and the third, with model A
    // set, asks again. The last row keeps model A for a backup: had that load been remembered, the
    // value would have turned into "A 0".
    const Case cases[] = {
        {"kept", moved, kModelE, false, kModelE, "Loaded b.d7s. Quarn stays set to the TH-D7E.",
         "E 0"},
        {"same model: no question", moved, kModelE, std::nullopt, kModelE, "Loaded b.d7s.", "E 0"},
        {"switched", moved, kModelA, true, kModelE, "Loaded b.d7s. Quarn is set to the TH-D7E now.",
         "E 0"},
        {"none remembered", Path("changed.d7s"), kModelA, std::nullopt, kModelA,
         "Loaded changed.d7s.", "E 0"},
        // A backup's name says its model; the backup is not remembered.
        {"a backup of the other model", backupE, kModelA, true, kModelE,
         "Loaded 2026-12-15_10-00-00_E.d7s. Quarn is set to the TH-D7E now.", "E 0"},
        {"a backup kept at the other model", backupE, kModelA, false, kModelA,
         "Loaded 2026-12-15_10-00-00_E.d7s. Quarn stays set to the TH-D7A.", "E 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the program at the row's model, since a row that switched leaves the other one set.
        page.SelectModel(c.window);
        host.modelQuestions.clear();
        if (c.answer)
            host.switchAnswers = {*c.answer};
        // Worked out before the load, because the load itself may store a new model under the key,
        // and the question must be built from the value known beforehand.
        const std::string question =
            FileModels::LoadQuestion(c.path, FileModels::Known(c.path, kept[key]), c.window);
        ASSERT_TRUE(files.LoadFile(c.path)) << host.status;
        EXPECT_EQ(host.modelQuestions,
                  c.answer ? std::vector<std::string>{question} : std::vector<std::string>{});
        EXPECT_EQ(image.RadioModel, c.after);
        EXPECT_EQ(image.Editor.Controls.Model, c.after);
        EXPECT_EQ(host.status, c.status);
        EXPECT_EQ(kept[key], c.keptAfter);
        // A load with a model question brings in the file's values whichever way it is answered;
        // the answer decides only the model.
        EXPECT_EQ(image.Channels.At(5).Name, c.path == Path("changed.d7s") ? "HOME2" : "HOME");
    }
    EXPECT_EQ(kept.size(), 2u) << "the changed file is remembered under its own bytes";
    // With nothing known about the bytes, the load remembers them with the model that was set at
    // the time.
    EXPECT_EQ(kept[FileModels::Key(ReadAll(Path("changed.d7s")))], "A 0");

    // Nothing remembered, but a backup holds the very bytes (a file quarnctl read, say): the
    // backup's model is the file's. A backup that differs by a byte says nothing.
    const std::string read = WithLine(ReadAll(moved), 18, "READ");
    WriteAll(backups / "2026-12-15_11-00-00_E.d7s", read);
    // Differs only by a line end added at the back and claims model A. If it were taken for a
    // match, the file would agree with the model set here and no question would come.
    WriteAll(backups / "2026-12-15_12-00-00_A.d7s", read + "\r\n");
    WriteAll(Path("fromread.d7s"), read);
    page.SelectModel(kModelA);
    host.modelQuestions.clear();
    host.switchAnswers = {true};
    ASSERT_TRUE(files.LoadFile(Path("fromread.d7s"))) << host.status;
    EXPECT_EQ(host.modelQuestions,
              std::vector<std::string>{
                  "fromread.d7s holds the same as the backup 2026-12-15_11-00-00_E.d7s, a read of "
                  "a TH-D7E; Quarn is set to the TH-D7A.\n\nSwitch Quarn to the TH-D7E for this "
                  "file? If you keep the TH-D7A, the file's values are loaded as they are, and "
                  "Write radio writes them to a TH-D7A."});
    EXPECT_EQ(image.RadioModel, kModelE);
    EXPECT_EQ(host.status, "Loaded fromread.d7s. Quarn is set to the TH-D7E now.");
}

// Follows a path given from outside rather than picked in the dialog. A file that cannot be
// opened, or a busy window, must be refused before the user is asked to save or drop changes for
// nothing.
TEST_F(FileCommandsTest, AHandedFileOpensAsLoadDoesOrIsRefusedBeforeAnyQuestion) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no FIFOs, the kind of file that must be refused here";
#else
    WriteAll(Path("good.d7s"), GoodFile());
    const std::string fifo = Path("fifo.d7s");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        bool busy;
        // The row that opens comes last, as the others expect the EDIT made in the image to be
        // there still.
        std::string refusal; // empty: opens
    } cases[] = {
        {Path("gone.d7s"), false,
         "Could not open " + Path("gone.d7s") + ". No such file or directory."},
        {fifo, false, "Could not open " + fifo + ". It is not a regular file."},
        {dir.string(), false, "Could not open " + dir.string() + ". Is a directory."},
        {Path("good.d7s"), true,
         "Could not open " + Path("good.d7s") +
             " now: finish what the window is doing, then open it with Files, Load."},
        {Path("good.d7s"), false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        image.Channels.AssignIfChanged(1, kRecord, "EDIT", "");
        host.promptedFor.clear();
        // Queued in every round though the refused rows must leave it unused; the empty list of
        // prompts shows that they did.
        host.promptAnswers = {FileCommandHost::Answer::No};
        EXPECT_EQ(files.OpenHandedFile(c.path, c.busy), c.refusal.empty());
        if (c.refusal.empty()) {
            EXPECT_EQ(host.promptedFor.size(), 1u) << "unsaved changes are asked about first";
            EXPECT_EQ(files.CurrentFile(), Path("good.d7s"));
            // HOME comes from the file, so the load really took place after the No and did not
            // stop at the question.
            EXPECT_EQ(image.Channels.At(5).Name, "HOME");
        } else {
            EXPECT_TRUE(host.promptedFor.empty());
            EXPECT_EQ(host.status, c.refusal);
            EXPECT_EQ(image.Channels.At(1).Name, "EDIT");
        }
    }
#endif
}
