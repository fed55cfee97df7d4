/*
 * Exercises the main window end to end: finds its widgets by object name, sends them keys, clicks
 * and action triggers, then checks the status line, the grid, the image behind them and what
 * reached the radio. The radio is either a RadioSimProcess, whose command log can be read back, or
 * a device path that does not exist. Answers to prompts and file dialogs must be queued in dialogs
 * before the action that asks for them, because trigger() returns only when the command has
 * finished. Windows share the stored settings and the backup folder, so tests that count backups
 * clear the folder first or compare with an earlier count.
 */
#include "GuiTestSupport.h"

#include "BackupFiles.h"
#include "FileModelSettings.h"
#include "FileModels.h"
#include "HelpWindow.h"
#include "ImageBackup.h"
#include "InputFile.h"
#include "ModelOffer.h"
#include "ProgressDialog.h"
#include "RadioSimProcess.h"
#include "TempDir.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

using namespace quarn;
using namespace quarn::test;

namespace {

// What the system's answer for a device that does not exist is called.
#ifdef _WIN32
const QString kNoSuchDevice = QStringLiteral("no such port");
#else
// Compared only as the beginning of what follows the device path in the status line, so text after
// it is not checked.
const QString kNoSuchDevice = QStringLiteral("no such device");
#endif

class MainWindowTest : public WindowTest {};

// Column 2 holds the channel's summary, such as 145.12500-HOME, and column 1 its number.
// QTableWidget::item() gives null for a cell that has no item, so this relies on the window making
// one for blank channels as well.
QString Row(TMainForm &form, int index) {
    return Find<QTableWidget>(form, "ChannelStringGrid")->item(index, 2)->text();
}

// Goes through key events rather than setText(), so the edit's input mask, length limit and
// editing signals all take part. Selecting everything first makes the typed text replace the old
// value. The focus stays in the edit afterwards, so callers that need the value stored must leave
// the channel or run a command that takes the editor in.
void TypeInto(QLineEdit *edit, const QString &text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

TEST_F(MainWindowTest, StartsAsModelAOnCom1WithChannel000AndNothingUnsaved) {
    RadioSimProcess sim({"--unpaced"});
    auto form = StartForm(sim.PtyPath(), dialogs);

    // windowTitle() returns the [*] placeholder as it was set; Qt draws an asterisk there only
    // while the window is marked modified.
    EXPECT_EQ(form->windowTitle(), "Quarn Control Program[*]") << "no file: the program's caption";
    EXPECT_FALSE(form->isWindowModified());
    EXPECT_TRUE(Find<QAction>(*form, "A1")->isChecked());
    EXPECT_FALSE(Find<QAction>(*form, "E1")->isChecked());
    EXPECT_TRUE(Find<QAction>(*form, "Com11")->isChecked());
    EXPECT_FALSE(Find<QAction>(*form, "Com21")->isChecked());
    EXPECT_TRUE(form->ComPort().PortOk());
    EXPECT_EQ(StatusText(*form), "");

    auto *grid = Find<QTableWidget>(*form, "ChannelStringGrid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount() + 1, 221) << "220 channels under the heading row";
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Ch.");
    EXPECT_EQ(grid->item(0, 1)->text(), "000");
    EXPECT_EQ(grid->item(219, 1)->text(), "U9");
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(form->Image().Channels.CurrentIndex, 0);
    // displayText() includes the input mask's blanks, so an empty frequency reads as three spaces,
    // the dot and five spaces.
    EXPECT_EQ(Find<QLineEdit>(*form, "RxFreqEdit")->displayText(), "   .     ");
    EXPECT_EQ(Find<QComboBox>(*form, "RxStepComboBox")->currentText(), "5 kHz");
    EXPECT_FALSE(form->Image().UnsavedChanges);

    auto *pages = Find<QTabWidget>(*form, "PageControl1");
    QStringList captions;
    for (int i = 0; i < pages->count(); ++i)
        captions << pages->tabText(i);
    EXPECT_EQ(captions, QStringList({"Memory Channels", "Radio", "APRS", "SSTV/Sky Command",
                                     "Packet Terminal"}));
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_FALSE(Find<QGroupBox>(*form, "AMFMRadioGroup")->isVisible());

    // F1 in the channel list opens its help topic.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F1);
    ASSERT_NE(form->HelpWindow(), nullptr);
    EXPECT_EQ(form->HelpWindow()->CurrentPage(), THelpWindow::TopicUrl(21));
    form->HelpWindow()->hide();

    // Closing writes the settings; the next start takes a stored model E from them.
    form->move(300, 200);
    // The settings are read only after close(), which is what writes them. The port is stored by
    // its number, 1 for the first, and the model as 0 for A and 1 for E.
    form->close();
    QSettings settings("Bovanti", "Quarn");
    EXPECT_EQ(settings.value("Settings/ComPort").toInt(), 1);
    EXPECT_EQ(settings.value("Settings/Model").toInt(), 0);
    // Compared with x() rather than 300, since a window system may place the window somewhere
    // other than where move() asked.
    EXPECT_EQ(settings.value("Positions/FormLeft").toInt(), form->x());
    // The old window is destroyed before the model is changed in the store, so it cannot write its
    // own value over the 1, and sync() puts the change in place before the next window reads it.
    form.reset();
    settings.setValue("Settings/Model", 1);
    settings.sync();
    form = StartForm(sim.PtyPath(), dialogs);
    EXPECT_TRUE(Find<QAction>(*form, "E1")->isChecked());
    EXPECT_FALSE(Find<QAction>(*form, "A1")->isChecked());
    // The stored model shapes more than the menu: tab 3 loses its Sky Command part and the default
    // step becomes 12.5 kHz instead of 5 kHz.
    EXPECT_EQ(Find<QTabWidget>(*form, "PageControl1")->tabText(3), "SSTV");
    EXPECT_EQ(Find<QComboBox>(*form, "RxStepComboBox")->currentText(), "12.5 kHz");
}

TEST_F(MainWindowTest, EditorWorksWithoutAPortAndAReadReportsTheLostRadio) {
    auto form = StartForm(NoDevice(), dialogs);
    // The component's text first, then the device and what is wrong with it.
    EXPECT_TRUE(StatusText(*form).startsWith(QStringLiteral("Comport Unavailable. "
                                                            "/nonexistent/quarn-test-tty: ") +
                                             kNoSuchDevice))
        << StatusText(*form).toStdString();
    for (const char *item : {"Com11", "Com21", "Com31", "Com41"})
        EXPECT_FALSE(Find<QAction>(*form, item)->isChecked()) << item;

    auto *grid = Find<QTableWidget>(*form, "ChannelStringGrid");
    auto *rx = Find<QLineEdit>(*form, "RxFreqEdit");
    auto *name = Find<QLineEdit>(*form, "MemoryNameEdit");

    // Keyboard moves in the grid move the editor; the edited channel is stored and marked.
    grid->setFocus();
    // The window starts on row 0, so five presses of Down reach channel 005.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(form->Image().Channels.CurrentIndex, 5);
    TypeInto(rx, "145125");
    TypeInto(name, "HOME");
    Find<QCheckBox>(*form, "ToneCheckBox")->click();
    EXPECT_TRUE(Find<QCheckBox>(*form, "ToneCheckBox")->isChecked());
    Find<QCheckBox>(*form, "CTSSCheckBox")->click();
    EXPECT_FALSE(Find<QCheckBox>(*form, "ToneCheckBox")->isChecked()) << "CTCSS unticks tone";
    Find<QRadioButton>(*form, "PlusShiftRadioButton")->click();
    EXPECT_TRUE(Find<QLineEdit>(*form, "OffsetFreqEdit")->isVisible());
    EXPECT_FALSE(Find<QLineEdit>(*form, "TxFreqEdit")->isVisible());
    // The AM/FM choice follows the text as it is typed, with the focus still in the edit. 145125
    // is typed again afterwards because the record checked below must hold that frequency and not
    // 120 MHz.
    TypeInto(rx, "120");
    EXPECT_TRUE(Find<QGroupBox>(*form, "AMFMRadioGroup")->isVisible()) << "air band on model A";
    TypeInto(rx, "145125");
    EXPECT_FALSE(Find<QGroupBox>(*form, "AMFMRadioGroup")->isVisible());
    grid->setFocus();
    // Moving on to row 6 stores the editor into channel 005, so the row's text, its change mark
    // and its record are checked only after this key.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(Row(*form, 5), "145.12500-HOME");
    EXPECT_TRUE(form->Image().Channels.ChangeMark(5));
    // The first 22 characters are enough to cover what was edited: eleven digits of frequency in
    // hertz, so 145125 typed as MHz digits becomes 00145125000, then five one-digit fields with
    // their commas. The two 1s among them come from the plus shift and the CTCSS tick set above.
    EXPECT_EQ(form->Image().Channels.At(5).RxRecord.substr(0, 22), "00145125000,0,1,0,0,1,");
    EXPECT_TRUE(form->Image().UnsavedChanges);

    // The first click after entering an edit selects its text; the next places the caret.
    QTest::keyClick(grid, Qt::Key_Up);
    grid->setFocus();
    // The grid was given the focus just before, so this click is the one that enters the edit. The
    // second click lands on the same spot with the focus already there, which is the only
    // difference between them.
    QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(4, name->height() / 2));
    EXPECT_EQ(name->selectedText(), "HOME");
    QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(4, name->height() / 2));
    EXPECT_EQ(name->selectedText(), "");

    // Clear blanks the row and keeps the channel current.
    Find<QPushButton>(*form, "ClearButton")->click();
    EXPECT_EQ(Row(*form, 5), "");
    EXPECT_EQ(name->text(), "");

    // Tabs lay out the page; model E shows no call channels.
    auto *tabs = Find<QTabBar>(*form, "TabSet1");
    tabs->setCurrentIndex(3);
    EXPECT_TRUE(Find<QGroupBox>(*form, "DTMFGroupBox")->isVisible());
    EXPECT_FALSE(grid->isVisible());
    EXPECT_FALSE(rx->isVisible());
    // Triggered while tab 3 is open, so index 0 afterwards can only come from the model change.
    Find<QAction>(*form, "E1")->trigger();
    EXPECT_EQ(tabs->currentIndex(), 0) << "a model change shows the channels";
    EXPECT_TRUE(grid->isVisible());
    tabs->setCurrentIndex(2);
    EXPECT_TRUE(Find<QWidget>(*form, "CNALabel")->isVisible());
    EXPECT_FALSE(Find<QPushButton>(*form, "ClearButton")->isVisible());
    tabs->setCurrentIndex(0);

    // No port: the read fails after the reply timeout, and the port's diagnosis stays.
    dialogs.PromptAnswers.push_back(FileCommandHost::Answer::No);
    // The answer No lets the read go on without saving. trigger() comes back after the reply
    // timeout, and the status must still begin with the port's diagnosis rather than a general
    // read error, because that is what tells the user which device is missing.
    Find<QAction>(*form, "Readradio1")->trigger();
    EXPECT_EQ(dialogs.Prompts, 1) << "the edits are unsaved";
    EXPECT_TRUE(StatusText(*form).startsWith(QStringLiteral("Comport Unavailable. "
                                                            "/nonexistent/quarn-test-tty: ") +
                                             kNoSuchDevice))
        << StatusText(*form).toStdString();
    EXPECT_FALSE(form->ProgressWindow()->isVisible());
    EXPECT_TRUE(Find<QAction>(*form, "Readradio1")->isEnabled());
}

TEST_F(MainWindowTest, ReadRadioFillsTheGridAndChangedOnlyWritesTheEditedChannel) {
    // The backup before the write is a new one, not one an earlier run left.
    std::filesystem::remove_all(TMainForm::BackupFolder());
    RadioSimProcess sim({"--unpaced", "--fill", "150"});
    auto form = StartForm(sim.PtyPath(), dialogs);
    DrawEveryStep(*form);
    auto *bar = form->ProgressWindow()->ProgressBar();
    bool commandsDisabled = false;
    // This runs inside trigger(), in the middle of the transfer, which is the only time the
    // commands are off. It samples at exactly step 10, hence DrawEveryStep above, so that the bar
    // does not skip that value. The flag starts false, so a transfer that never reports step 10
    // fails the check as well.
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        if (value == 10)
            commandsDisabled = !Find<QAction>(*form, "Readradio1")->isEnabled() &&
                               !Find<QAction>(*form, "ReadFile1")->isEnabled() &&
                               !Find<QAction>(*form, "Writefile1")->isEnabled() &&
                               !Find<QAction>(*form, "Com21")->isEnabled() &&
                               !Find<QAction>(*form, "E1")->isEnabled() &&
                               !Find<QAction>(*form, "All1")->isEnabled();
    });

    Find<QAction>(*form, "Readradio1")->trigger();
    EXPECT_TRUE(StatusText(*form).startsWith("Read the radio: 282 steps in "))
        << StatusText(*form).toStdString();
    EXPECT_TRUE(SaysBackupKept(*form)) << StatusText(*form).toStdString();
    EXPECT_TRUE(commandsDisabled) << "commands that would clash are off during a transfer";
    EXPECT_TRUE(Find<QAction>(*form, "Readradio1")->isEnabled());
    EXPECT_FALSE(form->ProgressWindow()->isVisible());
    // Each row is compared with the text the image gives for it, and the rows that are not blank
    // are counted: 150 of the 220, as many as the simulator was told to fill.
    int filled = 0;
    for (int i = 0; i < 220; ++i) {
        EXPECT_EQ(Row(*form, i), QString::fromStdString(form->Image().Channels.GridText(i)));
        filled += Row(*form, i).isEmpty() ? 0 : 1;
    }
    EXPECT_EQ(filled, 150);
    EXPECT_TRUE(Row(*form, 0).startsWith("14")) << Row(*form, 0).toStdString();
    EXPECT_EQ(Find<QLineEdit>(*form, "MemoryNameEdit")->text(), "HOME") << "channel 000 shown";

    // Edit channel 005 and leave it; a changed-only write sends exactly that channel.
    auto *grid = Find<QTableWidget>(*form, "ChannelStringGrid");
    grid->setCurrentCell(5, 1);
    TypeInto(Find<QLineEdit>(*form, "MemoryNameEdit"), "NEWNAME");
    grid->setCurrentCell(6, 1);
    EXPECT_TRUE(Row(*form, 5).endsWith("-NEWNAME"));
    // Marks where the log stands after the read, so that only the commands of the write are looked
    // at below.
    const std::size_t before = sim.LogLines().size();
    Find<QAction>(*form, "Changedonly1")->trigger();
    // The radio's old values are kept first, and what was written is checked.
    const QString wrote = StatusText(*form);
    EXPECT_TRUE(wrote.startsWith("Backup of the radio before writing kept in ")) << wrote.toStdString();
    EXPECT_TRUE(wrote.contains("_before-write.d7s. Wrote 1 changed entry and 0 settings to the "
                               "radio in "))
        << wrote.toStdString();
    EXPECT_TRUE(wrote.endsWith(" Checked: the radio holds what was written."))
        << wrote.toStdString();
    auto log = sim.LogLines();
    std::vector<std::string> writes;
    // The backup before the write and the check after it also send commands, so queries have to be
    // told from writes. An MW line is a write. An MNA line may be either: the query MNA 0,005 is
    // exactly 9 characters long, while MNA 0,005,NEWNAME is longer because it carries a name.
    for (std::size_t i = before; i < log.size(); ++i)
        if (log[i].starts_with("MW") || (log[i].starts_with("MNA") && log[i].size() > 9))
            writes.push_back(log[i]);
    ASSERT_EQ(writes.size(), 2u) << "the channel's record and its name";
    EXPECT_TRUE(writes[0].starts_with("MW 0,0,005,"));
    EXPECT_EQ(writes[1], "MNA 0,005,NEWNAME");
    EXPECT_FALSE(form->Image().Channels.ChangeMark(5));
}

// Neither a read nor a write-all loses what the user has without asking first.
TEST_F(MainWindowTest, ReadRadioAsksAboutEditsAndWriteAllAsksBeforeErasingTheRadio) {
    // Emptied so that the read below leaves exactly one backup, which backups[0] then names for
    // certain.
    std::filesystem::remove_all(TMainForm::BackupFolder());
    RadioSimProcess sim({"--unpaced", "--fill", "20"});
    auto form = StartForm(sim.PtyPath(), dialogs);
    // Qt's default coarse timers may be off by about 5 percent of their interval, so the precise
    // type has to be asked for explicitly.
    EXPECT_EQ(form->Timer1().timerType(), Qt::PreciseTimer);

    // An edit still in the editor counts as unsaved.
    TypeInto(Find<QLineEdit>(*form, "MemoryNameEdit"), "MINE");
    dialogs.PromptAnswers.push_back(FileCommandHost::Answer::Cancel);
    Find<QAction>(*form, "Readradio1")->trigger();
    EXPECT_EQ(dialogs.Prompts, 1);
    EXPECT_TRUE(sim.LogLines().empty()) << "Cancel reads nothing";
    // The row was never left, so MINE in the image shows that the command took the editor in
    // before it checked for unsaved changes. Without that step the edit would be lost with no
    // question asked.
    EXPECT_EQ(form->Image().Channels.At(0).Name, "MINE");

    // Write radio, All from start-up values would erase the radio: No writes nothing.
    Find<QAction>(*form, "All1")->trigger();
    ASSERT_EQ(dialogs.OverwriteQuestions.size(), 1u);
    EXPECT_NE(dialogs.OverwriteQuestions[0].find("overwrite every channel"), std::string::npos);
    EXPECT_TRUE(sim.LogLines().empty());

    // After a complete read, writing everything asks nothing.
    dialogs.PromptAnswers.push_back(FileCommandHost::Answer::No);
    Find<QAction>(*form, "Readradio1")->trigger();
    ASSERT_TRUE(StatusText(*form).startsWith("Read the radio: "))
        << StatusText(*form).toStdString();
    // The read is kept as a backup, and the status bar says where.
    const auto backups = ListBackups(TMainForm::BackupFolder());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(StatusText(*form).endsWith(
        QString::fromStdString(" Backup kept in " + backups[0].Path + ".")))
        << StatusText(*form).toStdString();
    // MINE was dropped by the answer No, and the editor shows the name read from the radio
    // instead.
    EXPECT_EQ(Find<QLineEdit>(*form, "MemoryNameEdit")->text(), "HOME");
    Find<QAction>(*form, "All1")->trigger();
    EXPECT_TRUE(StatusText(*form).contains(
        "_before-write.d7s. Wrote every entry and setting to the radio: "))
        << StatusText(*form).toStdString();
    // Still the one question from before the read: values that came from a complete read can be
    // written back without erasing anything the user has not seen.
    EXPECT_EQ(dialogs.OverwriteQuestions.size(), 1u);
    EXPECT_EQ(sim.LogLines().back(), "DL 0");

    // From start-up values again, the question also counts what the write changes against the
    // read just kept.
    form->Image().ResetToDefaults();
    // Taken after the reset and before the command, so an equal size afterwards shows that not
    // even a query was sent.
    const std::size_t sent = sim.LogLines().size();
    Find<QAction>(*form, "All1")->trigger();
    ASSERT_EQ(dialogs.OverwriteQuestions.size(), 2u);
    // The simulator was filled with 20 channels and the reset left them blank in the image, so the
    // write would change 20 against the kept read. The date and time come from the name of that
    // backup, taken from the list made right after the read.
    EXPECT_NE(dialogs.OverwriteQuestions[1].find("Against the newest backup of this model, read " +
                                                 backups[0].Name.Date + " " + backups[0].Name.Time +
                                                 ", the write changes 20 channels and "),
              std::string::npos)
        << dialogs.OverwriteQuestions[1];
    EXPECT_EQ(sim.LogLines().size(), sent) << "No writes nothing";
}

TEST_F(MainWindowTest, CancelStopsATransferAndClosingDuringOneClosesAfterIt) {
    RadioSimProcess sim({"--unpaced", "--fill", "30"});
    auto form = StartForm(sim.PtyPath(), dialogs);
    DrawEveryStep(*form);
    QProgressBar *bar = form->ProgressWindow()->ProgressBar();
    // A relative count, because the folder may already hold backups from earlier tests; the check
    // at the end is that none of the three stopped reads added one.
    const std::size_t backups = ListBackups(TMainForm::BackupFolder()).size();
    int cancelAt = 3;
    // The click is posted with a zero timer instead of made here, so it arrives from the event
    // loop as a user's click would, after the bar's signal has returned. cancelAt is captured by
    // reference, so changing it later also changes this handler.
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        if (value == cancelAt)
            QTimer::singleShot(0, form->ProgressWindow()->CancelButton(), &QPushButton::click);
    });
    Find<QAction>(*form, "Readradio1")->trigger();
    EXPECT_TRUE(StatusText(*form).startsWith("Cancelled by user. Read cancelled after "))
        << StatusText(*form).toStdString();
    EXPECT_FALSE(form->ProgressWindow()->isVisible());
    // Cancel was asked for at step 3 of some 280; staying below 10 shows that the transfer stops
    // within a few steps rather than running on.
    EXPECT_LT(bar->value(), 10);

    // Escape in the progress window is Cancel too.
    cancelAt = 2;
    // The first handler has to go before the next read: it sees the new cancelAt too and would
    // click the Cancel button at step 2, so the read would stop even if Escape did nothing.
    // Passing nullptr for the rest removes every connection made from the bar's signals.
    QObject::disconnect(bar, nullptr, nullptr, nullptr);
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        if (value == cancelAt)
            QTimer::singleShot(0, [&] { QTest::keyClick(form->ProgressWindow(), Qt::Key_Escape); });
    });
    Find<QAction>(*form, "Readradio1")->trigger();
    EXPECT_TRUE(StatusText(*form).startsWith("Cancelled by user. Read cancelled after "))
        << StatusText(*form).toStdString();

    // Closing the window during a transfer cancels it and closes once it has unwound.
    QObject::disconnect(bar, nullptr, nullptr, nullptr);
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        if (value == 5)
            QTimer::singleShot(0, form.get(), &QWidget::close);
    });
    // The read is queued here instead of called, so it starts from the event loop that WaitFor
    // runs. close() arrives at step 5, in the middle of the transfer, and the window becomes
    // hidden only once the read has ended as cancelled.
    QTimer::singleShot(0, Find<QAction>(*form, "Readradio1"), &QAction::trigger);
    EXPECT_TRUE(WaitFor([&] { return !form->isVisible(); }));
    EXPECT_TRUE(StatusText(*form).startsWith("Cancelled by user. Read cancelled after "))
        << StatusText(*form).toStdString();
    EXPECT_FALSE(form->TransferRunning());
    EXPECT_EQ(ListBackups(TMainForm::BackupFolder()).size(), backups)
        << "only a read that ran to its end is kept";
}

TEST_F(MainWindowTest, SaveLoadRoundTripWithTheMendsAndTheClosePrompt) {
    TempDir dir;
    auto form = StartForm(NoDevice(), dialogs);
    auto *grid = Find<QTableWidget>(*form, "ChannelStringGrid");
    auto *name = Find<QLineEdit>(*form, "MemoryNameEdit");
    grid->setCurrentCell(2, 1);
    TypeInto(Find<QLineEdit>(*form, "RxFreqEdit"), "438006");
    TypeInto(name, "REP");

    // Save takes the editor in first.
    dialogs.SaveAnswers = {dir.File("a.d7s")};
    Find<QAction>(*form, "Writefile1")->trigger();
    EXPECT_EQ(StatusText(*form), "Saved a.d7s.");
    EXPECT_FALSE(form->Image().UnsavedChanges);
    EXPECT_EQ(Row(*form, 2), "438.00600-REP");

    // Change it, then load the file back, dropping the change.
    TypeInto(name, "OTHER");
    // Leaving row 2 stores OTHER into the image, so the load has a real change to ask about and
    // the old name coming back proves that the file was read.
    grid->setCurrentCell(3, 1);
    dialogs.PromptAnswers = {FileCommandHost::Answer::No};
    dialogs.OpenAnswers = {dir.File("a.d7s")};
    Find<QAction>(*form, "ReadFile1")->trigger();
    EXPECT_EQ(dialogs.Prompts, 1);
    EXPECT_EQ(Row(*form, 2), "438.00600-REP");
    EXPECT_FALSE(form->Image().UnsavedChanges);
    EXPECT_EQ(form->Files().CurrentFile(), dir.File("a.d7s"));

    // A damaged file changes nothing and says where it broke.
    {
        QFile good(QString::fromStdString(dir.File("a.d7s")));
        ASSERT_TRUE(good.open(QIODevice::ReadOnly));
        QByteArray bytes = good.readAll();
        QFile bad(QString::fromStdString(dir.File("bad.d7s")));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        // Cuts after the first line end at or beyond byte 200. The +2 keeps that CR LF, so the
        // copy consists of whole lines with the rest absent, and the error must be about the early
        // end and not about a broken line.
        bad.write(bytes.left(bytes.indexOf("\r\n", 200) + 2));
    }
    grid->setCurrentCell(4, 1);
    TypeInto(name, "KEEP");
    grid->setCurrentCell(5, 1);
    dialogs.PromptAnswers = {FileCommandHost::Answer::No};
    dialogs.OpenAnswers = {dir.File("bad.d7s")};
    Find<QAction>(*form, "ReadFile1")->trigger();
    EXPECT_EQ(dialogs.Prompts, 2);
    EXPECT_TRUE(StatusText(*form).startsWith(
        QString::fromStdString("Could not load " + dir.File("bad.d7s") + ": line ")));
    EXPECT_TRUE(StatusText(*form).endsWith("the file ends early. Nothing was changed."))
        << StatusText(*form).toStdString();
    // The answer No only gives up saving; as the load failed, the unsaved name, the other channels
    // and the current file all stay as they were. A load therefore has to be complete before it
    // may replace the image.
    EXPECT_EQ(form->Image().Channels.At(4).Name, "KEEP");
    EXPECT_EQ(Row(*form, 2), "438.00600-REP");
    EXPECT_EQ(form->Files().CurrentFile(), dir.File("a.d7s"));

    // A save that cannot replace the target says so and keeps the changes unsaved.
    QDir().mkpath(QString::fromStdString(dir.File("folder.d7s") + "/inside"));
    // The target is a folder with something in it, so it can neither be opened as a file nor
    // removed the way an empty one could.
    dialogs.SaveAnswers = {dir.File("folder.d7s")};
    Find<QAction>(*form, "SaveAs1")->trigger();
    EXPECT_EQ(StatusText(*form).toStdString(),
              "Could not open " + dir.File("folder.d7s") + ". Is a directory.");
    EXPECT_TRUE(form->Image().UnsavedChanges);

    // Closing with unsaved changes asks: Cancel keeps the window, No closes it.
    dialogs.PromptAnswers = {FileCommandHost::Answer::Cancel};
    form->close();
    EXPECT_TRUE(form->isVisible());
    dialogs.PromptAnswers = {FileCommandHost::Answer::No};
    form->close();
    EXPECT_FALSE(form->isVisible());
    // The prompts add up over the whole test: one for each of the two loads and one for each of
    // the two closes. The saves ask nothing here.
    EXPECT_EQ(dialogs.Prompts, 4);
}

TEST_F(MainWindowTest, ClosingAsksAboutAnEditStillInTheEditor) {
    auto form = StartForm(NoDevice(), dialogs);
    TypeInto(Find<QLineEdit>(*form, "RxFreqEdit"), "145125");
    TypeInto(Find<QLineEdit>(*form, "MemoryNameEdit"), "FRESH");
    dialogs.PromptAnswers = {FileCommandHost::Answer::Cancel};
    // Closed with channel 000 still current and never left, so the edit exists only in the
    // widgets. It has to be stored before the window decides whether anything is unsaved, which
    // the name in the image confirms after Cancel.
    form->close();
    EXPECT_EQ(dialogs.Prompts, 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Image().Channels.At(0).Name, "FRESH");
    dialogs.PromptAnswers = {FileCommandHost::Answer::No};
    form->close();
    EXPECT_FALSE(form->isVisible());
}

// Load asks about an edit still in the editor even before any file was loaded; Cancel, or a
// Save dialog that is cancelled, keeps the edit and loads nothing.
TEST_F(MainWindowTest, LoadAsksAboutAnEditAndStopsUnlessItIsSavedOrDropped) {
    TempDir dir;
    auto form = StartForm(NoDevice(), dialogs);
    {
        // Written beside the window, which so has no file of its own: Yes asks for a name.
        RadioImage empty;
        empty.ResetToDefaults();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the load opens it. Binary mode keeps the bytes as ImageBytes made
        // them, with no line end translated.
        std::ofstream(dir.File("empty.d7s"), std::ios::binary) << ImageBytes(empty);
    }
    TypeInto(Find<QLineEdit>(*form, "RxFreqEdit"), "145125");
    TypeInto(Find<QLineEdit>(*form, "MemoryNameEdit"), "FRESH");
    using A = FileCommandHost::Answer;
    struct Step {
        A answer;
        bool loads;
    };
    // Cancel stops at the prompt, Yes stops because the nullopt below stands for a cancelled Save
    // dialog, and No goes on to load. No has to come last, since it drops the edit that the other
    // two steps check for.
    for (const Step step : {Step{A::Cancel, false}, Step{A::Yes, false}, Step{A::No, true}}) {
        const int promptsBefore = dialogs.Prompts;
        dialogs.PromptAnswers = {step.answer};
        dialogs.SaveAnswers = {std::nullopt};
        dialogs.OpenAnswers = {dir.File("empty.d7s")};
        Find<QAction>(*form, "ReadFile1")->trigger();
        EXPECT_EQ(dialogs.Prompts, promptsBefore + 1);
        // The queued file is taken only when the Open dialog is reached, so an empty queue means
        // the load went ahead. The queues are assigned afresh on each pass because a stopped step
        // leaves its answers behind.
        EXPECT_EQ(dialogs.OpenAnswers.empty(), step.loads);
        EXPECT_EQ(form->Image().Channels.At(0).Name, step.loads ? "" : "FRESH");
    }
    EXPECT_EQ(form->Files().CurrentFile(), dir.File("empty.d7s"));
}

TEST_F(MainWindowTest, LongNamesShowWholeAndTypingStaysLimited) {
    auto form = StartForm(NoDevice(), dialogs);
    const std::string record = "00145125000,2,0,0,0,1,,09,,12,000000000,0,0";
    const std::string longName = "A-NAME-OF-20-LETTERS";
    // Put straight into the table, since typing in the editor could not make a name of 20 letters.
    // The unsaved flag is cleared and the mark is read after this, so later checks see only what
    // moving through the grid does.
    form->Image().Channels.AssignIfChanged(5, record, longName, "");
    form->Image().Channels.AssignIfChanged(6, record, "", "");
    form->Image().UnsavedChanges = false;
    auto *grid = Find<QTableWidget>(*form, "ChannelStringGrid");
    auto *name = Find<QLineEdit>(*form, "MemoryNameEdit");
    const bool markBefore = form->Image().Channels.ChangeMark(5);

    grid->setCurrentCell(5, 1);
    EXPECT_EQ(name->text().toStdString(), longName);
    grid->setCurrentCell(4, 1);
    // Showing the channel and leaving it must store nothing; if the name were cut to the typing
    // limit of 8, merely looking at it would damage it.
    EXPECT_EQ(form->Image().Channels.At(5).Name, longName);
    EXPECT_EQ(form->Image().Channels.ChangeMark(5), markBefore);

    // Typing cannot lengthen a long name past what it was, nor a short one past 8.
    grid->setCurrentCell(5, 1);
    name->setFocus();
    name->end(false);
    // With the caret at the end and nothing selected, the limit for this channel is the 20 letters
    // it already has, so Z is refused. Backspace then leaves 19. On channel 006, whose name is
    // empty, the limit is 8 again and ABCDEFGHIJ ends at H.
    QTest::keyClick(name, Qt::Key_Z);
    EXPECT_EQ(name->text().toStdString(), longName);
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_EQ(name->text().toStdString(), longName.substr(0, 19));
    grid->setCurrentCell(6, 1);
    TypeInto(name, "ABCDEFGHIJ");
    EXPECT_EQ(name->text(), "ABCDEFGH");
}

TEST_F(MainWindowTest, AChannelThatCannotBeShownIsNotEditableAndChangesNoOther) {
    auto form = StartForm(NoDevice(), dialogs);
    const std::string good = "00145125000,2,0,0,0,1,,09,,12,000000000,0,0";
    // Differs from the good record in one field, 1x in place of 12, so that field alone makes the
    // channel impossible to show.
    const std::string bad = "00145125000,2,0,0,0,1,,09,,1x,000000000,0,0";
    auto &channels = form->Image().Channels;
    channels.AssignIfChanged(4, good, "GOOD", "");
    channels.AssignIfChanged(5, bad, "BAD", "");
    auto *grid = Find<QTableWidget>(*form, "ChannelStringGrid");
    grid->setCurrentCell(4, 1);
    form->Image().UnsavedChanges = false;
    const auto before4 = channels.At(4);

    // Channel 004 was in the editor until now. If the failed show left its values there as though
    // they belonged to channel 005, leaving for row 6 would store them over the bad record, so
    // both channels are compared afterwards.
    grid->setCurrentCell(5, 1);
    EXPECT_TRUE(StatusText(*form).startsWith("Channel 005 cannot be shown"))
        << StatusText(*form).toStdString();
    EXPECT_FALSE(Find<QLineEdit>(*form, "RxFreqEdit")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>(*form, "MemoryNameEdit")->isEnabled());
    // Clear stays enabled while the fields are off, because it needs nothing from the record it
    // replaces.
    EXPECT_TRUE(Find<QPushButton>(*form, "ClearButton")->isEnabled());
    grid->setCurrentCell(6, 1);
    EXPECT_TRUE(Find<QLineEdit>(*form, "RxFreqEdit")->isEnabled());
    EXPECT_EQ(channels.At(4), before4);
    EXPECT_EQ(channels.At(5).RxRecord, bad);
    EXPECT_FALSE(form->Image().UnsavedChanges);

    // Clear is the way out.
    grid->setCurrentCell(5, 1);
    QTest::mouseClick(Find<QPushButton>(*form, "ClearButton"), Qt::LeftButton);
    EXPECT_TRUE(IsEmptyRecord(channels.At(5).RxRecord));
    EXPECT_TRUE(Find<QLineEdit>(*form, "RxFreqEdit")->isEnabled());
}

// A radio of the other model is neither read nor written; the window offers the radio's
// model, as the Model menu sets it, and after Read radio reads again.
TEST_F(MainWindowTest, ARadioOfTheOtherModelIsOfferedItsModel) {
    RadioSimProcess sim({"--unpaced", "--model", "E", "--fill", "5"});
    auto form = StartForm(sim.PtyPath(), dialogs);
    ASSERT_EQ(form->Image().RadioModel, kModelA);
    struct Question {
        std::string text;
        bool yesByDefault;
    };
    std::vector<Question> asked;
    // One answer for each question expected, in order: true for the read, then false and true for
    // the two passes of the write loop. A command that asks once more needs another entry here,
    // since front() must not be called on an empty deque.
    std::deque<bool> answers{true, false, true};
    form->RadioModelOffer().Ask = [&](const std::string &question, bool yesByDefault) {
        asked.push_back({question, yesByDefault});
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    };

    Find<QAction>(*form, "Readradio1")->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "The radio is a TH-D7E; Quarn is set to the TH-D7A.\n\nSwitch Quarn "
                             "to the TH-D7E and read the radio again?");
    EXPECT_TRUE(asked[0].yesByDefault);
    EXPECT_TRUE(Find<QAction>(*form, "E1")->isChecked());
    EXPECT_EQ(form->Image().RadioModel, kModelE);
    // One trigger() covers it all: the question, the switch to model E and a second read that runs
    // to its end.
    EXPECT_TRUE(StatusText(*form).startsWith("Read the radio: 279 steps in "))
        << StatusText(*form).toStdString();
    EXPECT_EQ(form->Image().Channels.At(0).Name, "HOME");

    // Set to model A again from the menu: a write stops before any section, No keeps model A,
    // Yes switches and writes nothing.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        Find<QAction>(*form, "A1")->trigger();
        ASSERT_EQ(form->Image().RadioModel, kModelA);
        const std::size_t before = sim.LogLines().size();
        Find<QAction>(*form, "Changedonly1")->trigger();
        // The read asked once, so the No pass makes two questions and the Yes pass three.
        ASSERT_EQ(asked.size(), yes ? 3u : 2u);
        EXPECT_FALSE(asked.back().yesByDefault) << "a write is not switched by default";
        EXPECT_EQ(asked.back().text.rfind("The radio is a TH-D7E; the values here are for a "
                                          "TH-D7A.\n\nSwitch Quarn to the TH-D7E?",
                                          0),
                  0u)
            << asked.back().text;
        const QString stopped = "This file is for a TH-D7A; the radio is a TH-D7E. Nothing was "
                                "written to the radio.";
        EXPECT_EQ(StatusText(*form), yes ? stopped + " Quarn is set to the TH-D7E now." : stopped);
        EXPECT_EQ(form->Image().RadioModel, yes ? kModelE : kModelA);
        EXPECT_EQ(Find<QAction>(*form, "E1")->isChecked(), yes);
        const auto log = sim.LogLines();
        // Only what was logged after the command started is compared. Two commands went out, ID
        // and TH, and no MW, so the write stopped before any channel was sent, whichever answer
        // was given.
        EXPECT_EQ(
            std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(before), log.end()),
            (std::vector<std::string>{"ID", "TH"}));
    }
}

// A file read from a model-A radio and saved is remembered as model A, where quarnctl finds it
// too; loaded into a window set to model E (kept from its last run), the load asks whether to
// switch. Switched, a write to a model-E radio stops before anything is written, as it does for
// any image of the other model.
TEST_F(MainWindowTest, AFileOfTheOtherModelAsksBeforeItLoads) {
    TempDir dir;
    const std::string file = dir.File("two-meter.d7s");
    std::string key;
    {
        RadioSimProcess a({"--unpaced", "--model", "A", "--fill", "20"});
        auto form = StartForm(a.PtyPath(), dialogs);
        Find<QAction>(*form, "Readradio1")->trigger();
        ASSERT_TRUE(SaysBackupKept(*form)) << StatusText(*form).toStdString();
        dialogs.SaveAnswers = {file};
        Find<QAction>(*form, "SaveAs1")->trigger();
        ASSERT_EQ(StatusText(*form), "Saved two-meter.d7s.");
        std::string bytes, why;
        ASSERT_TRUE(ReadInputFile(file, kMaxSaveFileBytes, bytes, why)) << why;
        // The key is made from the file's bytes alone, not its path, so a renamed or copied file
        // is still recognised, while one with different contents counts as another file.
        key = FileModels::Key(bytes);
        // What the window keeps, quarnctl reads.
        const auto kept = FileModels::StoredValue(key);
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(FileModels::ParseValue(*kept)->Model, kModelA) << *kept;
        // Sets model E and closes, which stores it, so the next window starts as E with a file
        // remembered as A. The block ends the first simulator and window before the second pair
        // starts.
        Find<QAction>(*form, "E1")->trigger();
        form->close();
    }
    EXPECT_TRUE(dialogs.ModelQuestions.empty());

    RadioSimProcess e({"--unpaced", "--model", "E"});
    auto form = StartForm(e.PtyPath(), dialogs);
    ASSERT_TRUE(Find<QAction>(*form, "E1")->isChecked());
    dialogs.OpenAnswers = {file};
    dialogs.SwitchModelAnswers = {true};
    Find<QAction>(*form, "ReadFile1")->trigger();
    EXPECT_EQ(dialogs.ModelQuestions,
              std::vector<std::string>{
                  "two-meter.d7s was last loaded or saved for a TH-D7A; Quarn is set to the "
                  "TH-D7E.\n\nSwitch Quarn to the TH-D7A for this file? If you keep the TH-D7E, "
                  "the file's values are loaded as they are, and Write radio writes them to a "
                  "TH-D7E."});
    EXPECT_EQ(StatusText(*form), "Loaded two-meter.d7s. Quarn is set to the TH-D7A now.");
    EXPECT_TRUE(Find<QAction>(*form, "A1")->isChecked());
    EXPECT_FALSE(Find<QAction>(*form, "E1")->isChecked());
    EXPECT_EQ(Find<QTabWidget>(*form, "PageControl1")->tabText(3), "SSTV/Sky Command");
    EXPECT_EQ(form->Files().CurrentFile(), file);

    // The write stops at the radio's model, and offers it.
    std::vector<std::string> offered;
    // Replaces the question box and answers No, so the window keeps model A and the status says
    // only that nothing was written.
    form->RadioModelOffer().Ask = [&offered](const std::string &question, bool) {
        offered.push_back(question);
        return false;
    };
    const std::size_t before = e.LogLines().size();
    Find<QAction>(*form, "Changedonly1")->trigger();
    EXPECT_EQ(StatusText(*form), "This file is for a TH-D7A; the radio is a TH-D7E. Nothing was "
                                 "written to the radio.");
    EXPECT_EQ(offered.size(), 1u);
    const auto log = e.LogLines();
    EXPECT_EQ(
        std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(before), log.end()),
        (std::vector<std::string>{"ID", "TH"}));

    // Set to model E by hand and loaded again: kept at E, the file is remembered so.
    Find<QAction>(*form, "E1")->trigger();
    dialogs.OpenAnswers = {file};
    // The file is still remembered as model A, so loading it into a window set to E asks a second
    // time; this answer keeps E.
    dialogs.SwitchModelAnswers = {false};
    Find<QAction>(*form, "ReadFile1")->trigger();
    EXPECT_EQ(dialogs.ModelQuestions.size(), 2u);
    EXPECT_EQ(StatusText(*form), "Loaded two-meter.d7s. Quarn stays set to the TH-D7E.");
    EXPECT_TRUE(Find<QAction>(*form, "E1")->isChecked());
    // Loading did not alter the file, so its key is the same and the entry now says E: the newest
    // answer replaces the older one.
    EXPECT_EQ(FileModels::ParseValue(FileModels::StoredValue(key).value_or(""))->Model, kModelE);
}

// The window keeps the newest models only; an entry it cannot read goes first.
TEST_F(MainWindowTest, TheWindowKeepsTheModelsOfTheNewestFiles) {
    {
        QSettings settings("Bovanti", "Quarn");
        settings.setValue("FileModels/junk", "not a model");
        // Together with the junk entry this makes exactly kMaximum, so the next one remembered
        // pushes one out. The keys are i as 16 hexadecimal digits padded with zeros, so i = 1
        // gives fifteen zeros and a 1, and each value is stamped 1000 + i, which makes i = 0 the
        // oldest.
        for (std::size_t i = 0; i + 1 < FileModels::kMaximum; ++i)
            settings.setValue(QString("FileModels/%1").arg(i, 16, 16, QChar('0')),
                              QString::fromStdString(FileModels::Value(kModelE, 1000 + i)));
    }
    FileModelSettings::Remember(std::string(16, 'f'), kModelA, 5000);
    QSettings settings("Bovanti", "Quarn");
    settings.beginGroup("FileModels");
    EXPECT_EQ(static_cast<std::size_t>(settings.childKeys().size()), FileModels::kMaximum);
    EXPECT_FALSE(settings.contains("junk"));
    EXPECT_EQ(settings.value(QString(16, 'f')).toString(), "A 5000");
    // The junk entry is already gone, so this one pushes out the lowest stamp, 1000 under the key
    // of sixteen zeros, while 1001 stays. The settings object opened earlier sees the change
    // because QSettings objects for the same store share their data within a process.
    FileModelSettings::Remember(std::string(15, 'f') + "e", kModelE, 5001);
    EXPECT_EQ(static_cast<std::size_t>(settings.childKeys().size()), FileModels::kMaximum);
    EXPECT_FALSE(settings.contains(QString(16, '0'))) << "the oldest went";
    EXPECT_TRUE(settings.contains(QString(15, '0') + "1"));
    // Read by both routes, the window's own settings and the lookup quarnctl uses, which must
    // agree on the place and the text of an entry.
    EXPECT_EQ(FileModelSettings::Value(std::string(15, 'f') + "e"), "E 5001");
    EXPECT_EQ(FileModels::StoredValue(std::string(15, 'f') + "e"), "E 5001");
}

// The question's own box: the file's model is the default answer, Escape keeps the window's.
TEST_F(MainWindowTest, TheFileModelQuestionOffersBothModels) {
    auto form = StartForm(NoDevice(), dialogs);
    const std::string question = FileModels::LoadQuestion(
        "/f/two-meter.d7s", {KnownFileModel::Source::Remembered, kModelA, {}}, kModelE);
    // The box is built but not run, so its texts and buttons can be checked without a modal loop
    // waiting for an answer.
    const auto box = form->RadioModelOffer().FileModelBox(question, kModelA, kModelE);
    EXPECT_EQ(box->windowTitle(), "Radio model");
    EXPECT_EQ(box->text().toStdString(), question);
    auto *switchButton = box->findChild<QPushButton *>("SwitchModelButton");
    auto *keep = box->findChild<QPushButton *>("KeepModelButton");
    ASSERT_NE(switchButton, nullptr);
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(switchButton->text(), "Switch to TH-D7A");
    EXPECT_EQ(keep->text(), "Keep TH-D7E");
    EXPECT_EQ(box->defaultButton(), switchButton);
    EXPECT_EQ(box->escapeButton(), keep);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    EXPECT_FALSE(box->grab().isNull());
    box->hide();
}

TEST_F(MainWindowTest, ASplitChannelWithTheRadiosWholeTransmitRecordIsEditableWithANote) {
    auto form = StartForm(NoDevice(), dialogs);
    // A real radio answers the transmit query of a split channel with a whole record.
    const std::string rx = "00439000000,4,0,0,0,0,,09,,09,,0,0";
    // Eleven digits and twelve more fields with their commas make the 43 characters that the note
    // below reports. The received record differs in shape: its field before the last two is empty
    // where this one has nine zeros.
    const std::string tx = "00431845000,4,0,0,0,0,,09,,09,000000000,0,0";
    auto &channels = form->Image().Channels;
    channels.AssignIfChanged(3, rx, "SPLIT", tx);
    form->Image().UnsavedChanges = false;
    auto *grid = Find<QTableWidget>(*form, "ChannelStringGrid");

    grid->setCurrentCell(3, 1);
    EXPECT_EQ(StatusText(*form).toStdString(),
              "Channel 003: the radio's transmit record of 43 characters is shown as its "
              "frequency and step; it is kept unless you change this channel.");
    EXPECT_TRUE(Find<QLineEdit>(*form, "RxFreqEdit")->isEnabled());
    EXPECT_TRUE(Find<QLineEdit>(*form, "TxFreqEdit")->isEnabled());
    // 431845000 Hz is shown as 431.845; trimmed() drops blanks around the digits.
    EXPECT_EQ(Find<QLineEdit>(*form, "TxFreqEdit")->text().trimmed(), "431.845");

    // Looking changes nothing; a new name changes only the name.
    grid->setCurrentCell(4, 1);
    grid->setCurrentCell(3, 1);
    // Slot takes the transmit record second and the name third, while AssignIfChanged takes the
    // name second. All are strings, so a swapped pair would still compile.
    EXPECT_EQ(channels.At(3), (ChannelTable::Slot{rx, tx, "SPLIT"}));
    EXPECT_FALSE(form->Image().UnsavedChanges);
    TypeInto(Find<QLineEdit>(*form, "MemoryNameEdit"), "AIR");
    grid->setCurrentCell(4, 1);
    EXPECT_EQ(channels.At(3), (ChannelTable::Slot{rx, tx, "AIR"}));
}

// The terminal is made when its tab is first shown; what the exchange wrote before is all there.
TEST_F(MainWindowTest, TerminalBuiltWhenFirstShownHoldsWhatAReadWroteBefore) {
    RadioSimProcess sim({"--unpaced", "--fill", "3"});
    auto form = StartForm(sim.PtyPath(), dialogs);
    form->Readradio1Click();
    ASSERT_TRUE(SaysBackupKept(*form)) << StatusText(*form).toStdString();
    EXPECT_EQ(form->findChild<QPlainTextEdit *>("PacketRCVEdit"), nullptr)
        << "not made before its tab is shown";

    form->findChild<QTabWidget *>("PageControl1")->setCurrentIndex(4);
    auto *view = form->findChild<QPlainTextEdit *>("PacketRCVEdit");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->accessibleName(), "Received packets");
    // The new view gets its text by way of the event loop, so the test waits for the read's last
    // command instead of looking at once.
    ASSERT_TRUE(WaitFor([&] { return view->toPlainText().contains("DL "); }))
        << view->toPlainText().toStdString();
    // The newest lines, the read's last command at the end.
    EXPECT_GT(view->blockCount(), 50);
    // Empty parts are skipped because a line end at the close of the text would otherwise make the
    // last entry blank.
    const QStringList lines = view->toPlainText().split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.last().startsWith("DL ")) << lines.last().toStdString();
}

TEST_F(MainWindowTest, TerminalSendsATypedLineAndShowsTheAnswer) {
    RadioSimProcess sim({"--unpaced"});
    auto form = StartForm(sim.PtyPath(), dialogs);
    // The terminal's widgets exist only once the tab has been shown, so this has to come before
    // they are looked up.
    Find<QTabWidget>(*form, "PageControl1")->setCurrentIndex(4);
    auto *input = Find<QPlainTextEdit>(*form, "PacketXMTEdit");
    auto *view = Find<QPlainTextEdit>(*form, "PacketRCVEdit");
    input->setFocus();
    QTest::keyClicks(input, "ID");
    QTest::keyClick(input, Qt::Key_Return);
    // Waits for text that only the answer contains; the echo of the typed ID would not match it.
    EXPECT_TRUE(WaitFor([&] { return view->toPlainText().contains("ID TH-D7"); }))
        << view->toPlainText().toStdString();
    EXPECT_TRUE(view->toPlainText().startsWith("ID\n")) << "the echo comes first";
    EXPECT_EQ(input->toPlainText(), "ID\n");
    // The simulator is a separate process, so its log may lag behind the screen; wait for the
    // command to be recorded before reading the last line.
    EXPECT_TRUE(sim.WaitForCommands(1, std::chrono::milliseconds(5000)));
    EXPECT_EQ(sim.LogLines().back(), "ID");

    // In a plain text edit Ctrl+C copies the selection; here it is shown as ^C on a line of its
    // own, below the line already sent.
    QTest::keyClick(input, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(input->toPlainText(), "ID\n^C\n");
}
