#include "GuiTestSupport.h"

#include "BackupDialog.h"
#include "CompareWindow.h"
#include "ImageBackup.h"
#include "TempDir.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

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
std::string KeepBackup(int used, RadioModelId model, std::time_t when) {
    RadioImage image;
    image.RadioModel = model;
    image.ResetToDefaults();
    for (int i = 0; i < used; ++i)
        image.Channels.RestoreUndoEntry(static_cast<std::size_t>(i), {{kUsed, "", "B"}, false});
    const BackupResult result = BackUpImage(image, TMainForm::BackupFolder(), 50, when);
    EXPECT_EQ(result.Result, BackupResult::Outcome::Kept) << result.Error;
    return result.Path;
}

QStringList Row(QTreeWidget *list, int row) {
    QStringList texts;
    for (int column = 0; column < list->columnCount(); ++column)
        texts << list->topLevelItem(row)->text(column);
    return texts;
}

} // namespace

TEST(BackupWindowsTest, OpenBackupListsNewestFirstAndLoadsTheChoice) {
    std::filesystem::remove_all(TMainForm::BackupFolder());
    const std::string oldest = KeepBackup(3, kModelA, At(14, 9));
    KeepBackup(7, kModelE, At(15, 18));
    KeepBackup(1, kModelA, At(15, 8));
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);

    TBackupDialog *dialog = form->BackupDialog();
    auto *list = dialog->findChild<QTreeWidget *>("BackupList");
    ASSERT_NE(list, nullptr);
    // Choose the oldest as soon as the dialog runs.
    QTimer::singleShot(0, dialog, [&] {
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(Row(list, 0), (QStringList{"2026-12-15", "18:00:00", "E", "7"}));
        EXPECT_EQ(Row(list, 1), (QStringList{"2026-12-15", "08:00:00", "A", "1"}));
        EXPECT_EQ(Row(list, 2), (QStringList{"2026-12-14", "09:00:00", "A", "3"}));
        EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
        list->setCurrentItem(list->topLevelItem(2));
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
