/*
 * Drives the main window, mostly against a simulated radio, to check the safeguards around a
 * write: the backup before it, the check after it, the undo, and the comparison of window and
 * radio. The tests start by removing the backup folder, because backups lie on disk and would
 * otherwise carry over from one test to the next. Those with a radio read it first, change names
 * through the visible controls and then trigger a menu action. What reached the radio is judged
 * from the simulator's log, using its length noted just before the action as the starting point.
 */
#include "GuiTestSupport.h"

#include "BackupFiles.h"
#include "ProgressDialog.h"
#include "RadioCompareWindow.h"
#include "RadioSimProcess.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace quarn;
using namespace quarn::test;

namespace {

class WriteSafetyTest : public WindowTest {};

// Types a name as a user would, without Enter: moving the grid on to the next row is what stores
// it. The row must therefore not be the last one, and the grid ends up on row + 1.
void Rename(TMainForm &form, int row, const QString &name) {
    auto *grid = Find<QTableWidget>(form, "ChannelStringGrid");
    grid->setCurrentCell(row, 1);
    auto *edit = Find<QLineEdit>(form, "MemoryNameEdit");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, name);
    grid->setCurrentCell(row + 1, 1);
}

// Looks for an exact, whole log line at index from or later, so that traffic of earlier steps
// can't satisfy the check. The min keeps the start iterator within the log when from is beyond its
// end, in which case nothing is found.
bool Logged(const RadioSimProcess &sim, std::size_t from, const std::string &line) {
    const auto log = sim.LogLines();
    return std::find(log.begin() + static_cast<std::ptrdiff_t>(std::min(from, log.size())),
                     log.end(), line) != log.end();
}

TEST_F(WriteSafetyTest, TheRadioMenuItemsAreOnAndTheirSettingsAreKept) {
    std::filesystem::remove_all(TMainForm::BackupFolder());
    {
        // The inner scope destroys this window before the setting is read back and a second window
        // is started from it.
        auto form = StartForm(NoDevice(), dialogs);
        for (const char *name : {"BackUpBeforeWrite1", "CheckAfterWrite1"}) {
            SCOPED_TRACE(name);
            auto *item = Find<QAction>(*form, name);
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(item->isCheckable());
            EXPECT_TRUE(item->isChecked());
        }
        // The ampersand marks the menu's keyboard mnemonic and is removed so that only the wording
        // is compared.
        EXPECT_EQ(Find<QAction>(*form, "BackUpBeforeWrite1")->text().remove('&'),
                  "Back up the radio before writing");
        EXPECT_EQ(Find<QAction>(*form, "CheckAfterWrite1")->text().remove('&'),
                  "Check after writing");
        // Nothing to undo yet; comparing needs only a radio.
        EXPECT_FALSE(Find<QAction>(*form, "UndoLastWrite1")->isEnabled());
        EXPECT_TRUE(Find<QAction>(*form, "CompareWithRadio1")->isEnabled());
        Find<QAction>(*form, "CheckAfterWrite1")->trigger();
        EXPECT_FALSE(form->Transfer().CheckAfterWrite);
        EXPECT_TRUE(form->Transfer().BackUpBeforeWrite);
    }
    EXPECT_EQ(QSettings("Bovanti", "Quarn").value("Settings/CheckAfterWrite").toBool(), false);
    auto again = StartForm(NoDevice(), dialogs);
    EXPECT_FALSE(Find<QAction>(*again, "CheckAfterWrite1")->isChecked());
    EXPECT_FALSE(again->Transfer().CheckAfterWrite);
    EXPECT_TRUE(Find<QAction>(*again, "BackUpBeforeWrite1")->isChecked());
}

// One bar over the backup, the writes and the check, each phase named as it runs; then Undo
// last write puts the radio's old value back and keeps the window's, marked.
TEST_F(WriteSafetyTest, AWriteShowsItsPhasesAndUndoRestoresTheRadio) {
    std::filesystem::remove_all(TMainForm::BackupFolder());
    RadioSimProcess sim({"--unpaced", "--fill", "20"});
    auto form = StartForm(sim.PtyPath(), dialogs);
    Find<QAction>(*form, "Readradio1")->trigger();
    ASSERT_TRUE(SaysBackupKept(*form)) << StatusText(*form).toStdString();
    const std::string old = form->Image().Channels.At(5).Name;
    Rename(*form, 5, "NEWNAME");

    // Without this the bar is drawn only a few times a second, and a short phase could pass
    // without a valueChanged.
    DrawEveryStep(*form);
    QStringList phases;
    int maximum = 0;
    auto *bar = form->ProgressWindow()->ProgressBar();
    auto *detail = form->ProgressWindow()->findChild<QLabel *>("ProgressDetailLabel");
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        if (value == 0)
            return; // a new transfer's bar, still under the last one's line
        maximum = bar->maximum();
        // The phase is the text before the ellipsis. Only a change from the previous phase is
        // appended, so many steps of one phase give one entry, while a phase that came back later
        // would show up again.
        const QString phase = detail->text().section(QChar(0x2026), 0, 0);
        if (phases.isEmpty() || phases.back() != phase)
            phases << phase;
    });
    const std::size_t before = sim.LogLines().size();
    Find<QAction>(*form, "Changedonly1")->trigger();
    EXPECT_TRUE(StatusText(*form).endsWith("Checked: the radio holds what was written."))
        << StatusText(*form).toStdString();
    EXPECT_EQ(maximum, 282 + 2) << "the channel's backup and its check are a step each";
    EXPECT_EQ(phases.first(), "Backing up the radio") << phases.join('|').toStdString();
    EXPECT_TRUE(phases.contains("Writing")) << phases.join('|').toStdString();
    EXPECT_EQ(phases.last(), "Checking") << phases.join('|').toStdString();
    EXPECT_TRUE(Logged(sim, before, "MNA 0,005,NEWNAME"));

    // Fetched before the undo runs, since its date and time are expected in the undo's message.
    const auto kept =
        NewestBackup(TMainForm::BackupFolder(), 'A', BackupKind::BeforeWrite);
    ASSERT_TRUE(kept.has_value());
    auto *undo = Find<QAction>(*form, "UndoLastWrite1");
    ASSERT_TRUE(undo->isEnabled());
    const std::size_t written = sim.LogLines().size();
    undo->trigger();
    EXPECT_TRUE(StatusText(*form).contains("Undo last write: the radio holds again what it held "
                                           "before the write of " +
                                           QString::fromStdString(kept->Name.Date + " " +
                                                                  kept->Name.Time)))
        << StatusText(*form).toStdString();
    // Only what the write changed goes back.
    std::vector<std::string> writes;
    // A name command counts as a write only with two commas or more: "MNA 0,005,NEWNAME" has two
    // and sets the name, "MNA 0,005" has one and is passed over. Ten characters are just enough
    // for command and channel, as in "MW 0,0,005", and leave out the values.
    const auto log = sim.LogLines();
    for (std::size_t i = written; i < log.size(); ++i)
        if (log[i].starts_with("MW ") ||
            (log[i].starts_with("MNA ") && std::count(log[i].begin(), log[i].end(), ',') >= 2))
            writes.push_back(log[i].substr(0, 10));
    EXPECT_EQ(writes, (std::vector<std::string>{"MW 0,0,005", "MNA 0,005,"}));
    EXPECT_TRUE(Logged(sim, written, "MNA 0,005," + old));
    // The undo changes the radio alone, so the window's name differs from it again and must stay
    // marked as a change.
    EXPECT_EQ(form->Image().Channels.At(5).Name, "NEWNAME");
    EXPECT_TRUE(form->Image().Channels.ChangeMark(5));
}

TEST_F(WriteSafetyTest, CompareWithRadioTakesOrWritesTheCheckedEntries) {
    std::filesystem::remove_all(TMainForm::BackupFolder());
    RadioSimProcess sim({"--unpaced", "--fill", "20"});
    auto form = StartForm(sim.PtyPath(), dialogs);
    Find<QAction>(*form, "Readradio1")->trigger();
    const std::string five = form->Image().Channels.At(5).Name;
    Rename(*form, 5, "FIVE");
    Rename(*form, 6, "SIX");
    const std::string imageBefore = form->Image().Channels.At(5).RxRecord;

    Find<QAction>(*form, "CompareWithRadio1")->trigger();
    auto *window = form->findChild<TRadioCompareWindow *>("RadioCompareWindow");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    auto *list = window->findChild<QListWidget *>("RadioCompareList");
    ASSERT_EQ(list->count(), 2);
    // The radio's value stands left of the arrow and the window's right; an empty radio name is
    // shown as "(none)".
    EXPECT_EQ(list->item(0)->text().toStdString(),
              "Channel 005: name " + (five.empty() ? std::string("(none)") : five) + " -> FIVE");
    EXPECT_EQ(form->Image().Channels.At(5).RxRecord, imageBefore) << "the window's image stays";

    // Take the radio's name of channel 005 only.
    window->SetChecked(1, false);
    // With row 1, channel 006, unchecked, only channel 005 is taken. It then matches the radio and
    // leaves the list, so one row remains.
    window->findChild<QPushButton *>("TakeRadioValues")->click();
    EXPECT_EQ(form->Image().Channels.At(5).Name, five);
    EXPECT_EQ(form->Image().Channels.At(6).Name, "SIX");
    ASSERT_EQ(list->count(), 1);

    // Write the window's name of channel 006.
    const std::size_t before = sim.LogLines().size();
    window->findChild<QPushButton *>("WriteWindowValues")->click();
    EXPECT_TRUE(Logged(sim, before, "MNA 0,006,SIX"));
    // Channel 005 already agrees with the radio, so writing it again would be needless traffic.
    EXPECT_FALSE(Logged(sim, before, "MNA 0,005," + five));
    EXPECT_FALSE(form->Image().Channels.ChangeMark(6));
    EXPECT_EQ(list->count(), 0);
}

} // namespace
