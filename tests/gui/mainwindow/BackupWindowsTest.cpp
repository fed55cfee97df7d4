#include "GuiTestSupport.h"

#include "BackupCommands.h"
#include "BackupDialog.h"
#include "BackupSettings.h"
#include "ChannelCardCommands.h"
#include "CompareWindow.h"
#include "ImageBackup.h"
#include "RadioSimProcess.h"
#include "TempDir.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace quarn;
using namespace quarn::test;

namespace {

const std::string kUsed = "00145500000,0,0,0,0,0,,09,,09,000600000,0,0";

std::time_t At(int day, int hour) {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// Keeps an image with the first `used` channels in use as a backup read at the given time.
std::string KeepBackup(int used, RadioModelId model, std::time_t when,
                       BackupKind kind = BackupKind::Read) {
    RadioImage image;
    image.RadioModel = model;
    image.ResetToDefaults();
    for (int i = 0; i < used; ++i)
        image.Channels.RestoreUndoEntry(static_cast<std::size_t>(i), {{kUsed, "", "B"}, false});
    const BackupResult result = BackUpImage(image, TMainForm::BackupFolder(), 50, when, kind);
    EXPECT_EQ(result.Result, BackupResult::Outcome::Kept) << result.Error;
    return result.Path;
}

QStringList Row(QTreeWidget *list, int row) {
    QStringList texts;
    for (int column = 0; column < list->columnCount(); ++column)
        texts << list->topLevelItem(row)->text(column);
    return texts;
}

// Puts a text into the window's settings file for the time it lives, then puts back what was
// there.
class SettingsFileText {
public:
    explicit SettingsFileText(const std::string &path) : path_(path) {
        std::ifstream in(path_, std::ios::binary);
        had_ = in.good();
        std::stringstream text;
        text << in.rdbuf();
        saved_ = text.str();
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
    }
    ~SettingsFileText() {
        if (had_)
            Put(saved_);
        else
            std::filesystem::remove(path_);
    }
    void Put(const std::string &text) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
        // Qt's settings read a file again when its time or size changed: give each text a
        // time of its own.
        static auto when = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        when += std::chrono::seconds(1);
        std::filesystem::last_write_time(path_, when);
    }

private:
    std::string path_;
    std::string saved_;
    bool had_ = false;
};

} // namespace

// The window reads BackupCount through Qt's settings and the number by quarnctl's rule: every
// line gives the window and quarnctl the same count and the same note.
TEST(BackupWindowsTest, TheWindowReadsBackupCountAsQuarnctlDoes) {
#ifdef _WIN32
    SKIP_ON_WINDOWS("on Windows the settings are kept in the registry, not in a file of lines");
#else
    ASSERT_EQ(QSettings("Bovanti", "Quarn").fileName().toStdString(), BackupSettings::ConfigFile())
        << "one settings file";
    SettingsFileText file(BackupSettings::ConfigFile());
    struct Case {
        const char *value;
        int keep;
        bool refused;
    };
    const Case cases[] = {
        {"10", 10, false},    {"\"10\"", 10, false},    {"10 ; note", 10, false}, {"0", 50, true},
        {"-3", 50, true},     {"4294967295", 50, true}, {"abc", 50, true},        {"", 50, true},
        {"10, 20", 50, true}, {"\" 7 \" ;x", 7, false}, {"1\\x30", 10, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const std::string text = std::string("[Settings]\nBackupCount=") + c.value + "\n";
        file.Put(text);
        const BackupCountSetting window = BackupCommands::Count();
        const BackupCountSetting quarnctl = BackupSettings::Count();
        EXPECT_EQ(window.Keep, c.keep);
        EXPECT_EQ(quarnctl.Keep, c.keep);
        EXPECT_EQ(window.Note, quarnctl.Note);
        EXPECT_EQ(window.Note.empty(), !c.refused) << window.Note;
    }
    file.Put("[Settings]\nComPort=1\n");
    EXPECT_EQ(BackupCommands::Count().Keep, kDefaultBackupCount);
    EXPECT_EQ(BackupCommands::Count().Note, "");
#endif
}

// The window keeps backups where quarnctl does: a relative XDG_DATA_HOME counts for neither.
TEST(BackupWindowsTest, TheWindowKeepsBackupsWhereQuarnctlDoes) {
#ifdef _WIN32
    // Windows keeps them in the user's roaming application data, which the shell names.
    const std::string folder = BackupCommands::Folder();
    EXPECT_EQ(folder, BackupSettings::Folder());
    const std::string tail = "\\Bovanti\\Quarn\\backups";
    ASSERT_GT(folder.size(), tail.size()) << folder;
    EXPECT_EQ(folder.substr(folder.size() - tail.size()), tail) << folder;
#else
    const char *savedHome = std::getenv("HOME");
    const std::string data = std::getenv("XDG_DATA_HOME"), home = savedHome ? savedHome : "";
    ::setenv("HOME", "/home/quarn-test", 1);
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(BackupCommands::Folder(), "/home/quarn-test/.local/share/Bovanti/Quarn/backups");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(BackupCommands::Folder(), "/home/quarn-test/.local/share/Bovanti/Quarn/backups");
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
    EXPECT_EQ(BackupCommands::Folder(), data + "/Bovanti/Quarn/backups");
    EXPECT_EQ(BackupCommands::Folder(), BackupSettings::Folder());
#endif
}

// A BackupCount the window does not take is named after the read, and the default count is
// used.
TEST(BackupWindowsTest, AReadNamesABackupCountThatWasRefused) {
#ifdef _WIN32
    SKIP_ON_WINDOWS("on Windows the settings are kept in the registry, not in a file of lines");
#else
    std::filesystem::remove_all(TMainForm::BackupFolder());
    SettingsFileText file(BackupSettings::ConfigFile());
    file.Put("[Settings]\nBackupCount=4294967295\n");
    RadioSimProcess sim({"--unpaced", "--fill", "4"});
    ScriptedDialogs dialogs;
    auto form = StartForm(sim.PtyPath(), dialogs);
    Find<QAction>(*form, "Readradio1")->trigger();
    const auto backups = ListBackups(TMainForm::BackupFolder());
    ASSERT_EQ(backups.size(), 1u) << StatusText(*form).toStdString();
    EXPECT_TRUE(StatusText(*form).endsWith(QString::fromStdString(
        " Backup kept in " + backups[0].Path +
        ". BackupCount \"4294967295\" is not a number from 1 to 10000, so the newest 50 "
        "backups are kept.")))
        << StatusText(*form).toStdString();
#endif
}

TEST(BackupWindowsTest, OpenBackupListsNewestFirstAndLoadsTheChoice) {
    std::filesystem::remove_all(TMainForm::BackupFolder());
    // Kept in the order of their reads: the list shows the order they were kept in.
    const std::string oldest = KeepBackup(3, kModelA, At(14, 9));
    KeepBackup(1, kModelA, At(15, 8));
    KeepBackup(7, kModelE, At(15, 18));
    KeepBackup(2, kModelA, At(15, 19), BackupKind::BeforeWrite);
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);

    TBackupDialog *dialog = form->BackupDialog();
    auto *list = dialog->findChild<QTreeWidget *>("BackupList");
    ASSERT_NE(list, nullptr);
    // Choose the oldest as soon as the dialog runs.
    QTimer::singleShot(0, dialog, [&] {
        ASSERT_EQ(list->topLevelItemCount(), 4);
        EXPECT_EQ(Row(list, 0),
                  (QStringList{"2026-12-15", "19:00:00", "A", "2", "before write"}));
        EXPECT_EQ(Row(list, 1), (QStringList{"2026-12-15", "18:00:00", "E", "7", "read"}));
        EXPECT_EQ(Row(list, 2), (QStringList{"2026-12-15", "08:00:00", "A", "1", "read"}));
        EXPECT_EQ(Row(list, 3), (QStringList{"2026-12-14", "09:00:00", "A", "3", "read"}));
        EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
        list->setCurrentItem(list->topLevelItem(3));
        dialog->accept();
    });
    Find<QAction>(*form, "OpenBackup1")->trigger();
    EXPECT_EQ(form->Files().CurrentFile(), "") << "a backup is never the current file";
    EXPECT_EQ(form->windowTitle(),
              "from backup 2026-12-14 09:00:00 (A)[*] - Quarn Control Program");
    EXPECT_EQ(form->Image().Channels.At(2).RxRecord, kUsed);
    EXPECT_TRUE(IsEmptyRecord(form->Image().Channels.At(3).RxRecord));
    EXPECT_FALSE(form->Image().UnsavedChanges);

    // Compare with file: the window (one more channel) against the newest A backup.
    form->Image().Channels.RestoreUndoEntry(3, {{kUsed, "", "NEW"}, false});
    form->CompareWith(oldest);
    ASSERT_TRUE(form->CompareWindow()->isVisible());
    EXPECT_EQ(form->CompareWindow()->ReportText().toStdString(),
              "Memory channels: 1 difference\n  Channel 003: empty -> 145.500 MHz, name NEW\n");
    form->CompareWindow()->close();
}

// Cancel in the question about unsaved changes stops Open backup before the list is shown, as
// it stops Load; the edits stay.
TEST(BackupWindowsTest, CancelInTheSaveQuestionKeepsTheEdits) {
    std::filesystem::remove_all(TMainForm::BackupFolder());
    KeepBackup(3, kModelA, At(14, 9));
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);
    form->Image().Channels.RestoreUndoEntry(5, {{kUsed, "", "EDIT"}, true});
    form->Image().UnsavedChanges = true;

    bool listShown = false;
    QTimer::singleShot(0, form->BackupDialog(), [&] {
        listShown = form->BackupDialog()->isVisible();
        form->BackupDialog()->reject();
    });
    dialogs.PromptAnswers.push_back(FileCommandHost::Answer::Cancel);
    Find<QAction>(*form, "OpenBackup1")->trigger();
    EXPECT_EQ(dialogs.Prompts, 1);
    EXPECT_FALSE(listShown);
    EXPECT_EQ(form->Image().Channels.At(5).RxRecord, kUsed);
    EXPECT_TRUE(form->Image().UnsavedChanges);
}

namespace {

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// After Open backup, Save asks for a name: the backup itself is never written over, and once
// saved the caption, the "Save File?" question and the recent files all name the new file.
TEST(BackupWindowsTest, SaveAfterOpenBackupAsksForANameAndLeavesTheBackup) {
    QSettings("Bovanti", "Quarn").clear();
    std::filesystem::remove_all(TMainForm::BackupFolder());
    const std::string backup = KeepBackup(3, kModelA, At(15, 10));
    const std::string kept = ReadAll(backup);
    TempDir dir;
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);
    QTimer::singleShot(0, form->BackupDialog(), [&] { form->BackupDialog()->accept(); });
    Find<QAction>(*form, "OpenBackup1")->trigger();
    ASSERT_EQ(form->Image().Channels.At(2).RxRecord, kUsed);
    EXPECT_EQ(form->windowTitle(),
              "from backup 2026-12-15 10:00:00 (A)[*] - Quarn Control Program");
    EXPECT_TRUE(form->Recent().Paths().empty());
    // The channel card names the backup too.
    auto *cards = form->findChild<ChannelCardCommands *>("ChannelCardCommands");
    ASSERT_NE(cards, nullptr);
    EXPECT_TRUE(cards->CardHtml().contains("File: (not saved) from backup 2026-12-15 10:00:00 (A)"))
        << cards->CardHtml().toStdString();

    form->Image().Channels.RestoreUndoEntry(5, {{kUsed, "", "EDIT"}, true});
    form->Image().UnsavedChanges = true;
    // The question names what the caption names.
    dialogs.PromptAnswers = {FileCommandHost::Answer::Cancel};
    Find<QAction>(*form, "eXit1")->trigger();
    EXPECT_EQ(dialogs.PromptedFor,
              std::vector<std::string>{"(not saved yet) from backup 2026-12-15 10:00:00 (A)"});

    // Ctrl+S, then Enter in the dialog as it comes (cancelled here): the backup stays. (The
    // backup list had the focus; keys reach the main window once it is active again.)
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    dialogs.SaveAnswers = {std::nullopt};
    QTest::keySequence(form.get(), QKeySequence::Save);
    EXPECT_EQ(dialogs.SavePresets, std::vector<std::string>{""});
    EXPECT_EQ(ReadAll(backup), kept);

    const std::string demo = dir.File("demo1.d7s");
    dialogs.SaveAnswers = {demo};
    QTest::keySequence(form.get(), QKeySequence::Save);
    EXPECT_EQ(ReadAll(backup), kept);
    EXPECT_NE(ReadAll(demo).find("EDIT"), std::string::npos);
    EXPECT_EQ(form->windowTitle(), "demo1.d7s[*] - Quarn Control Program");
    EXPECT_EQ(form->Recent().Paths(), std::vector<std::string>{demo});

    form->Image().UnsavedChanges = true;
    dialogs.PromptAnswers = {FileCommandHost::Answer::Cancel};
    Find<QAction>(*form, "ReadFile1")->trigger();
    EXPECT_EQ(dialogs.PromptedFor.back(), demo);
    // A backup chosen through Load or Recent files opens without a file too.
    dialogs.PromptAnswers = {FileCommandHost::Answer::No};
    dialogs.OpenAnswers = {backup};
    Find<QAction>(*form, "ReadFile1")->trigger();
    EXPECT_EQ(form->Files().CurrentFile(), "");
    EXPECT_EQ(form->windowTitle(),
              "from backup 2026-12-15 10:00:00 (A)[*] - Quarn Control Program");
    EXPECT_EQ(form->Recent().Paths(), std::vector<std::string>{demo});
}
