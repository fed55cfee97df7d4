/*
 * Runs the load, save, close and read-radio commands against real files in a temporary folder,
 * with a scripted host in place of the dialogs. A test queues the dialog answers, calls a command,
 * then looks at the image, the files on disk, the recorded questions and the status text. Two
 * rules run through the tests: a load or save that fails leaves both the data and the old file as
 * they were, and the flag for unsaved changes is cleared only by success. Answers must be queued
 * before the command that asks for them.
 */
#include "FileCommands.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace quarn;
namespace fs = std::filesystem;

namespace {

// Answers the dialogs from a script and records what the commands asked and showed.
class ScriptedHost : public FileCommandHost {
public:
    // Answers are used from the front, and nullopt stands for a cancelled dialog. Each dialog a
    // command opens needs its own entry, since taking the front of an empty deque is undefined
    // behaviour.
    std::deque<std::optional<std::string>> openAnswers, saveAnswers;
    std::deque<Answer> promptAnswers;
    // The file names given to the save question and the names preset in the Save dialog, in order
    // of asking; they pile up over a whole test.
    std::vector<std::string> promptedFor, savePresets;
    // Starts with a text no command writes, so a test can tell that a command left the status line
    // untouched.
    std::string status = "old message";

    std::optional<std::string> AskOpenFileName() override { return Next(openAnswers); }
    std::optional<std::string> AskSaveFileName(const std::string &preset) override {
        savePresets.push_back(preset);
        return Next(saveAnswers);
    }
    // Records the name before taking the answer, so a test can check both that the question came
    // and which file it named.
    Answer AskSaveChanges(const std::string &fileName, bool) override {
        promptedFor.push_back(fileName);
        Answer a = promptAnswers.front();
        promptAnswers.pop_front();
        return a;
    }
    void SetStatusText(const std::string &text) override { status = text; }

private:
    static std::optional<std::string> Next(std::deque<std::optional<std::string>> &q) {
        auto a = q.front();
        q.pop_front();
        return a;
    }
};

// A sink that fails from its n-th line on.
class FailingSink : public LineSink {
public:
    FailingSink(std::FILE *file, int failAt) : inner_(file), failAt_(failAt) {}
    bool WriteLine(std::string_view text) override {
        // The count goes up on refused lines too, so once one line has failed all later ones fail
        // as well. The inner sink is not called for them.
        return ++count_ < failAt_ && inner_.WriteLine(text);
    }

private:
    FileLineSink inner_;
    int failAt_;
    int count_ = 0;
};

// Binary mode keeps the CR LF line ends as they are on disk; text mode would change them on
// Windows.
std::string ReadAll(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const fs::path &path, const std::string &bytes) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before a command opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A channel record in the file's own comma-separated form, used wherever a test needs a filled
// channel. Its first field is the frequency in hertz, padded with zeros: 145.125 MHz.
const std::string kRecord = "00145125000,2,0,0,0,1,,09,,12,000000000,0,0";

class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("quarn-files-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a stopped run with the same process id may have left; one test counts the
        // folder's entries and would fail on leftovers.
        fs::remove_all(dir);
        fs::create_directories(dir);
        page.SelectModel(0);
        // The defaults go into the image before the page is set to its initial state. Tests that
        // build a second image and page keep this order.
        image.ResetToDefaults();
        page.InitialState();
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const char *name) const { return (dir / name).string(); }
    // A complete file as the program writes it, with channel 005 named HOME.
    std::string GoodFile() {
        // A second image, so that making the file does not touch the one under test. The text
        // comes from the same section writer a real save uses, not from a fixed sample.
        RadioImage other;
        other.Channels.AssignIfChanged(5, kRecord, "HOME", "");
        StringLineSink sink;
        SaveFileWriter writer(sink);
        other.SaveAllSections(writer);
        return sink.Text();
    }

    fs::path dir;
    // Must stay above the page and the commands: members are constructed in the order of
    // declaration, and both are built from this image.
    RadioImage image;
    MemoryEditorPage page{image};
    ScriptedHost host;
    FileCommands files{image, page, host};
};

} // namespace

TEST_F(FileCommandsTest, SaveThenLoadRoundTrips) {
    image.Channels.AssignIfChanged(7, kRecord, "HOME", "");
    image.Channels.AssignIfChanged(201, kRecord, "UP", "");
    ASSERT_TRUE(files.SaveFile(Path("a.d7s")));
    EXPECT_FALSE(image.UnsavedChanges);
    EXPECT_EQ(host.status, "old message") << "a good save leaves its message to the caller";

    RadioImage fresh;
    MemoryEditorPage freshPage(fresh);
    FileCommands freshFiles(fresh, freshPage, host);
    fresh.ResetToDefaults();
    freshPage.InitialState();
    // Set on purpose, so that the check after the load proves that loading clears it.
    fresh.UnsavedChanges = true;
    ASSERT_TRUE(freshFiles.LoadFile(Path("a.d7s")));
    for (int i = 0; i < ChannelTable::kSlotCount; ++i)
        EXPECT_EQ(fresh.Channels.At(i), image.Channels.At(i)) << i;
    EXPECT_FALSE(fresh.UnsavedChanges);
    EXPECT_EQ(freshFiles.LoadedFileName(), Path("a.d7s"));
}

TEST_F(FileCommandsTest, LoadThatCannotReadEverythingChangesNothing) {
    const std::string good = GoodFile();
    // Each line ends in LF, so this is also the number of the last line, the one a shortened file
    // is expected to fail on.
    const int lines = static_cast<int>(std::count(good.begin(), good.end(), '\n'));
    std::string longLine = good;
    longLine.insert(0, std::string(100, 'x') + "\r\n");
    std::string lfOnly;
    for (char c : good)
        if (c != '\r')
            lfOnly += c;
    struct Case {
        const char *name;
        std::string bytes;
        int badLine; // 0: loads
    };
    // For "one line short" the search starts three bytes before the end, skips the final LF and
    // finds the one before it, so the whole last line goes. "Last line without end" drops only the
    // CR LF: the text is all there, but without its end the line is refused, as it may have been
    // cut.
    const Case cases[] = {
        {"empty", "", 1},
        {"one line short", good.substr(0, good.rfind('\n', good.size() - 3) + 1), lines},
        {"last line without end", good.substr(0, good.size() - 2), lines},
        {"line of 100", longLine, 1},
        {"bad record in the shown row", "00145000000,Z" + good.substr(good.find('\r')), 0},
        {"LF line ends", lfOnly, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The name differs from the HOME in the file, so the check afterwards shows which of the
        // two the channel holds. Cases that load must come after those that fail on a line,
        // because these expect that no file name has been set yet.
        image.Channels.AssignIfChanged(5, kRecord, "KEEP", "");
        image.UnsavedChanges = true;
        const auto before = image.Channels.At(5);
        WriteAll(Path("in.d7s"), c.bytes);
        bool loaded = files.LoadFile(Path("in.d7s"));
        if (c.badLine > 0) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(image.Channels.At(5), before);
            EXPECT_TRUE(image.UnsavedChanges);
            EXPECT_EQ(files.LoadedFileName(), "");
            EXPECT_EQ(host.status, "Could not load " + Path("in.d7s") + ": line " +
                                       std::to_string(c.badLine) +
                                       " cannot be read. Nothing was changed.");
        } else if (std::string(c.name).starts_with("bad record")) {
            // Each line can be read here, but the first holds a record that cannot be taken. The
            // load is refused as a whole: channel 5 keeps its old name although its own record in
            // the file is good.
            EXPECT_FALSE(loaded);
            EXPECT_EQ(image.Channels.At(5), before);
            EXPECT_TRUE(host.status.starts_with("Could not load " + Path("in.d7s") + ": "));
        } else {
            EXPECT_TRUE(loaded);
            EXPECT_EQ(image.Channels.At(5).Name, "HOME");
        }
    }
}

TEST_F(FileCommandsTest, MissingFileAndUncreatableSaveSayCouldNotOpen) {
    // No prompt answer is queued: nothing has been loaded, so the command goes straight to the
    // Open dialog.
    host.openAnswers = {Path("nothere.d7s")};
    files.ReadFile1Click();
    EXPECT_EQ(host.status, "Could not open " + Path("nothere.d7s") + ".");

    image.UnsavedChanges = true;
    // Saving does not create missing folders, so the open fails and the changes stay marked as
    // unsaved.
    host.saveAnswers = {Path("no/such/folder/x.d7s")};
    EXPECT_FALSE(files.Writefile1Click());
    EXPECT_EQ(host.status, "Could not open " + Path("no/such/folder/x.d7s") + ".");
    EXPECT_TRUE(image.UnsavedChanges);
}

TEST_F(FileCommandsTest, FailedSaveKeepsTheOldFileAndSaysWhy) {
    WriteAll(Path("keep.d7s"), "previous contents\r\n");
    image.Channels.AssignIfChanged(1, kRecord, "NEW", "");
    // The factory wraps the file the save has opened, so the failure comes after 41 lines were
    // really written. The old contents survive only if those lines went to another file first.
    files.SetSinkFactory([](std::FILE *f) { return std::make_unique<FailingSink>(f, 42); });
    EXPECT_FALSE(files.SaveFile(Path("keep.d7s")));
    EXPECT_EQ(ReadAll(Path("keep.d7s")), "previous contents\r\n");
    EXPECT_TRUE(image.UnsavedChanges);
    EXPECT_TRUE(host.status.starts_with("Save failed: line 42 could not be written"))
        << host.status;
    EXPECT_NE(host.status.find(Path("keep.d7s") + " was left unchanged."), std::string::npos);
    // The folder holds one entry, keep.d7s, so the partly written file was removed after the
    // failure.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
        << "no temporary file is left behind";

    // The rename cannot replace a folder: the commit fails and says why.
    files.SetSinkFactory(nullptr);
    fs::create_directory(dir / "folder.d7s");
    fs::create_directory(dir / "folder.d7s" / "inside");
    EXPECT_FALSE(files.SaveFile(Path("folder.d7s")));
    EXPECT_TRUE(host.status.starts_with("Save failed: cannot replace the file")) << host.status;
    EXPECT_TRUE(image.UnsavedChanges);
}

TEST_F(FileCommandsTest, SaveOverALongerFileLeavesExactlyTheNewLinesAndReportsCuts) {
    WriteAll(Path("b.d7s"), std::string(100000, 'z'));
    // 120 characters against a limit of 99: the save succeeds, cuts the name and reports one cut.
    // Loading the file back then gives 99 letters.
    image.Channels.AssignIfChanged(9, kRecord, std::string(120, 'N'), "");
    // The save is expected to set a status of its own here, unlike a save without cuts, which
    // leaves the old text standing.
    host.status.clear();
    ASSERT_TRUE(files.SaveFile(Path("b.d7s")));
    const std::string saved = ReadAll(Path("b.d7s"));
    const std::string complete = GoodFile();
    // The two images have different channels filled, yet the same number of lines is expected.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'),
              std::count(complete.begin(), complete.end(), '\n'));
    EXPECT_EQ(host.status,
              "Saved " + Path("b.d7s") + ", but 1 text was cut to fit a line of 99 characters.");
    EXPECT_TRUE(files.LoadFile(Path("b.d7s"))) << "a saved file always loads back";
    EXPECT_EQ(image.Channels.At(9).Name, std::string(99, 'N'));
}

TEST_F(FileCommandsTest, PromptBeforeLoadOnlyAfterALoadAndAChange) {
    WriteAll(Path("a.d7s"), GoodFile());
    WriteAll(Path("b.d7s"), GoodFile());

    // Changes before any load never bring the prompt.
    image.UnsavedChanges = true;
    host.openAnswers = {Path("a.d7s")};
    files.ReadFile1Click();
    EXPECT_TRUE(host.promptedFor.empty());

    // After a load and a change: the prompt names the loaded file; Yes then a cancelled
    // Save dialog still loads.
    image.Channels.AssignIfChanged(1, kRecord, "EDIT", "");
    // Only this one answer is queued in the whole first half, so the command may ask just once.
    host.promptAnswers = {FileCommandHost::Answer::Yes};
    host.saveAnswers = {std::nullopt};
    host.openAnswers = {Path("b.d7s")};
    files.ReadFile1Click();
    // Comparing the whole list also proves that the first load asked nothing.
    EXPECT_EQ(host.promptedFor, std::vector<std::string>{Path("a.d7s")});
    EXPECT_EQ(host.savePresets, std::vector<std::string>{Path("a.d7s")});
    EXPECT_EQ(files.LoadedFileName(), Path("b.d7s"));
    // The edit is gone: the load went on after the cancelled save, and b.d7s has no channel 1.
    // Closing and reading the radio treat a cancelled save differently and stop.
    EXPECT_EQ(image.Channels.At(1).Name, "");

    // Saving elsewhere keeps the loaded name for the next dialog.
    host.saveAnswers = {Path("c.d7s")};
    EXPECT_TRUE(files.Writefile1Click());
    host.saveAnswers = {std::nullopt};
    files.Writefile1Click();
    // Still b.d7s after the save to c.d7s: the preset follows the last file loaded, not the last
    // one saved.
    EXPECT_EQ(host.savePresets.back(), Path("b.d7s"));

    // Cancelling the Open dialog loads nothing.
    image.Channels.AssignIfChanged(1, kRecord, "EDIT", "");
    // The save to c.d7s cleared the flag and the new edit set it again, so the question comes once
    // more and needs an answer.
    host.promptAnswers = {FileCommandHost::Answer::No};
    host.openAnswers = {std::nullopt};
    files.ReadFile1Click();
    EXPECT_EQ(image.Channels.At(1).Name, "EDIT");
}

// No file is loaded in this test, yet unsaved changes bring the question; the prompt before a load
// would not come in that state.
TEST_F(FileCommandsTest, ClosePromptSavesClosesOrStays) {
    EXPECT_TRUE(files.MayClose()) << "nothing unsaved: no question";
    EXPECT_TRUE(host.promptedFor.empty());

    struct Case {
        FileCommandHost::Answer answer;
        std::optional<std::string> saveAs;
        bool closes;
    };
    // Yes closes only if the save goes through: with the dialog cancelled the window stays, so the
    // changes are not lost.
    const Case cases[] = {
        {FileCommandHost::Answer::No, std::nullopt, true},
        {FileCommandHost::Answer::Cancel, std::nullopt, false},
        {FileCommandHost::Answer::Yes, std::nullopt, false}, // Save dialog cancelled
        {FileCommandHost::Answer::Yes, "closing.d7s", true},
    };
    for (const Case &c : cases) {
        image.UnsavedChanges = true;
        host.promptAnswers = {c.answer};
        // Assigning replaces the whole queue, so an answer left unused by No or Cancel does not
        // reach the next case.
        host.saveAnswers = {c.saveAs ? std::optional(Path(c.saveAs->c_str())) : std::nullopt};
        EXPECT_EQ(files.MayClose(), c.closes);
    }
    EXPECT_TRUE(fs::exists(dir / "closing.d7s"));
    // Only the last case saves, and that save is what clears the flag.
    EXPECT_FALSE(image.UnsavedChanges);
}

TEST_F(FileCommandsTest, ReadRadioAsksAboutEditsStillInTheEditor) {
    EXPECT_TRUE(files.MayReadRadio()) << "nothing unsaved: no question";
    EXPECT_TRUE(host.promptedFor.empty());

    // The text is only in the edit field and not yet in the channel, so no change is marked when
    // the command is called.
    image.Editor.Controls.MemoryNameEdit = "TYPED";
    host.promptAnswers = {FileCommandHost::Answer::Cancel};
    EXPECT_FALSE(files.MayReadRadio());
    EXPECT_EQ(host.promptedFor.size(), 1u);
    // The command puts the field's text into the channel before it asks, and the text stays there
    // although the answer was Cancel.
    EXPECT_EQ(image.Channels.At(image.Channels.CurrentIndex).Name, "TYPED");

    host.promptAnswers = {FileCommandHost::Answer::Yes};
    host.saveAnswers = {std::nullopt};
    EXPECT_FALSE(files.MayReadRadio()) << "a cancelled save stops the read";
    host.promptAnswers = {FileCommandHost::Answer::No};
    EXPECT_TRUE(files.MayReadRadio());
}

TEST_F(FileCommandsTest, SaveTakesTheShownVfoEditIntoTheFile) {
    page.TabSet1Change(EditorPanelState::VfoTab);
    // Typed on the VFO tab and not confirmed in any way; the save itself has to fetch it from the
    // field.
    image.Editor.Controls.LowerVFOEdit = "120";
    ASSERT_TRUE(files.SaveFile(Path("v.d7s")));
    EXPECT_EQ(image.Vfos.At(0).LowerLimit, 120);
    const std::string text = ReadAll(Path("v.d7s"));
    // The neighbouring lines are part of the search, so 120 must stand in its own place between
    // 135 and 0, not just anywhere in the file.
    EXPECT_NE(text.find("\r\n135\r\n120\r\n0\r\n"), std::string::npos);
}
