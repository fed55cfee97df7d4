/*
 * Drives the real main window through its menus, shortcuts and mouse, and checks the grid text,
 * the channel table behind it and the undo history. The fixture builds a fresh window with five
 * known channels and an empty history for each test, and fails the test afterwards if the
 * application showed an error. Commands are triggered by their action's name or by key events sent
 * to the focused widget, so focus and the current cell have to be set first. Tests that meet a
 * modal dialog queue their answer on a timer before opening it, because the opening call does not
 * return until the dialog closes.
 */
#include "GuiTestSupport.h"

#include "CsvPlacementQuestion.h"
#include "EditorCommandWiring.h"
#include "MenuMnemonics.h"
#include "SpinButton.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace quarn;
using namespace quarn::test;

namespace {

// Holds one window per test; no state passes from one test to the next, since SetUp clears the
// stored settings and the shared error list before it builds the window.
class EditCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stored settings would outlive the window of an earlier test, so they are cleared before
        // the new window is built.
        QSettings("Bovanti", "Quarn").clear();
        ShownErrors.clear();
        form = StartForm(NoDevice(), dialogs);
        grid = Find<QTableWidget>(*form, "ChannelStringGrid");
        // Channels 000-004 on 145.000 to 145.004 MHz, as a load would leave them.
        for (int i = 0; i < 5; ++i)
            form->Image().Channels.AssignIfChanged(
                i, "0014500" + std::to_string(i) + "000,1,0,0,0,0,,09,,09,000000000,0,0",
                "CH" + std::to_string(i), "");
        // Channel 0 goes into the editor fields, which is why tests find 145.000 in the receive
        // frequency field. Clearing the history last makes the tests' own command the first step,
        // so one undo must leave nothing more to undo.
        form->Image().Channels.ShowInEditor(0);
        form->Image().History.Clear();
    }
    // Errors arrive through the application's error display and not as a test failure, so an
    // unexpected one is turned into a failure here, with its text.
    void TearDown() override {
        EXPECT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join("\n").toStdString();
    }
    // Text of the grid's third column, frequency and name joined by a dash, such as
    // "145.00200-CH2" for slot 2; an emptied channel gives "". The cell must have an item, since
    // the pointer is not checked.
    QString Row(int slot) { return grid->item(slot, 2)->text(); }
    QAction *Action(const char *name) { return Find<QAction>(*form, name); }

    // Declared before the window so that it is destroyed after it: the window keeps a pointer to
    // these dialogs.
    ScriptedDialogs dialogs;
    std::unique_ptr<TMainForm> form;
    // Owned by the window; valid from SetUp until the window goes.
    QTableWidget *grid = nullptr;
};

} // namespace

// Pins titles and order together. Separators are written as "|" so that a moved group shows up in
// the comparison as well as a moved item.
TEST_F(EditCommandsTest, EditMenuSitsBetweenFilesAndRadio) {
    QStringList titles;
    for (QAction *a : form->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&Files", "&Edit", "&Radio", "&Help"}));
    QStringList items;
    for (QAction *a : form->EditCommands().EditMenu()->actions())
        items << (a->isSeparator() ? QString("|") : a->text());
    EXPECT_EQ(items, (QStringList{"&Undo", "&Redo", "|", "&Copy", "|", "Cu&t and Clear",
                                  "Cut and &Shrink", "&Delete", "|", "&Insert", "&Overwrite", "|",
                                  "Sort by &Name", "Sort by &Freq", "|",
                                  "&Paste into free channels", "Set on se&lected channels..."}));
}

// Every item of every menu can be chosen from the keyboard, with a letter of its own in its
// menu; the captions that come with a letter keep it.
TEST_F(EditCommandsTest, EveryMenuItemHasAMnemonicOfItsOwn) {
    // A std::function and not a plain lambda because it calls itself for submenus. The list of
    // taken letters is local to each call, so a submenu may reuse a letter of its parent but not
    // one of its own level. The path only serves the failure message.
    std::function<void(QMenu *, const QString &)> check = [&](QMenu *menu, const QString &path) {
        QStringList taken;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                continue;
            // A caption without a mnemonic gives a null character, which fails on its own before
            // the check for repeats.
            const QChar m = MnemonicOf(a->text());
            EXPECT_FALSE(m.isNull()) << (path + " > " + a->text()).toStdString();
            EXPECT_FALSE(taken.contains(m))
                << (path + " > " + a->text() + " repeats " + m).toStdString();
            taken << m;
            if (a->menu())
                check(a->menu(), path + " > " + a->text());
        }
    };
    QStringList bar;
    for (QAction *a : form->menuBar()->actions()) {
        bar << MnemonicOf(a->text());
        check(a->menu(), a->text());
    }
    // One letter for each title of the bar in order: Files, Edit, Radio, Help. Comparing the
    // joined string checks the letters and that they differ.
    EXPECT_EQ(bar.join(""), "FERH");
    // The pop-up menus do not hang on the menu bar, so the walk above does not reach them.
    check(Find<QMenu>(*form, "PopupMenu1"), "channel list");
    check(Find<QMenu>(*form, "PopupMenu2"), "receive frequency");

    // These captions are pinned letter by letter, so resolving a clash elsewhere by moving one of
    // their mnemonics fails here.
    auto caption = [&](const char *name) { return Action(name)->text(); };
    EXPECT_EQ(caption("ReadFile1"), "&Load");
    EXPECT_EQ(caption("eXit1"), "e&Xit");
    EXPECT_EQ(caption("ExportCsv1"), "&Export channels (CSV)\u2026");
    EXPECT_EQ(caption("ImportCsv1"), "&Import channels (CSV)\u2026");
    EXPECT_EQ(caption("OpenBackup1"), "&Open backup...");
    EXPECT_EQ(caption("CompareFile1"), "&Compare with file...");
    EXPECT_EQ(caption("Readradio1"), "&Read radio");
    EXPECT_EQ(caption("Changedonly1"), "&Changed only");
}

TEST_F(EditCommandsTest, ReadAndWriteRadioHaveShortcutsOfTheirOwn) {
    const QKeySequence read(Qt::CTRL | Qt::SHIFT | Qt::Key_R);
    const QKeySequence write(Qt::CTRL | Qt::SHIFT | Qt::Key_W);
    EXPECT_EQ(Action("Readradio1")->shortcut(), read);
    EXPECT_EQ(Action("Changedonly1")->shortcut(), write);
    // Looks at every action of the window, not just those in menus, and at all shortcuts of each.
    // Qt treats a key shared by two active actions as ambiguous and triggers neither.
    for (QAction *a : form->findChildren<QAction *>()) {
        if (a->objectName() == "Readradio1" || a->objectName() == "Changedonly1")
            continue;
        for (const QKeySequence &keys : a->shortcuts())
            EXPECT_TRUE(keys != read && keys != write) << a->text().toStdString();
    }
}

TEST_F(EditCommandsTest, RedoShowsCtrlYAndKeepsThePlatformsRedoKeys) {
    QAction *redo = Action("Redo1");
    // The first key in an action's list is the one a menu displays, so Ctrl+Y has to lead even
    // where the platform puts another redo key first.
    EXPECT_EQ(redo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y)) << "the key the menu shows";
    const QList<QKeySequence> keys = redo->shortcuts();
    EXPECT_TRUE(keys.contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    for (const QKeySequence &platform : QKeySequence::keyBindings(QKeySequence::Redo))
        EXPECT_TRUE(keys.contains(platform)) << platform.toString().toStdString();
    // Ctrl+Y or Ctrl+Shift+Z can also be among the platform's own bindings. A set drops repeats,
    // so equal sizes mean that merging the lists added no key a second time.
    EXPECT_EQ(keys.size(), QSet<QKeySequence>(keys.begin(), keys.end()).size()) << "no key twice";

    grid->setFocus();
    grid->setCurrentCell(2, 1);
    // Gives redo something to act on: the cut empties slot 2, each undo brings "145.00200-CH2"
    // back and each redo key must empty it again. The second undo is needed so that Ctrl+Y starts
    // from a filled slot.
    Action("CutandClear1")->trigger();
    ASSERT_EQ(Row(2), "");
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Row(2), "145.00200-CH2");
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Row(2), "") << "the platform's redo";
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Row(2), "");
}

TEST_F(EditCommandsTest, DeleteInTheGridEmptiesTheSelectedChannelsAsOneStep) {
    ChannelTable &channels = form->Image().Channels;
    // As read from the radio: no channel marked.
    const auto entries = channels.UndoEntries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        channels.RestoreUndoEntry(i, {entries[i].value, false});
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    // Rows 1 to 3 over the full width. Channels 0 and 4 stay outside on either side and show that
    // the command keeps to the selection.
    grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 3, grid->columnCount() - 1), true);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(channels.At(0).Name, "CH0");
    EXPECT_EQ(Row(1), "");
    EXPECT_EQ(Row(3), "");
    EXPECT_EQ(channels.At(4).Name, "CH4");
    // Record and change mark must agree: set for 1, 2 and 3, untouched for 0 and 4.
    for (int i = 0; i <= 4; ++i) {
        EXPECT_EQ(IsEmptyRecord(channels.At(i).RxRecord), i >= 1 && i <= 3) << i;
        EXPECT_EQ(channels.ChangeMark(i), i >= 1 && i <= 3) << i;
    }
    EXPECT_EQ(channels.CopyCount, 0) << "Delete copies nothing";
    EXPECT_EQ(grid->selectedRanges().size(), 1);
    EXPECT_EQ(grid->selectedRanges().first().rowCount(), 1) << "the selection collapses";

    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Row(1), "145.00100-CH1");
    EXPECT_EQ(Row(3), "145.00300-CH3");
    // Undo restores the mark along with the content, so a channel that is back as it was no longer
    // counts as changed.
    EXPECT_FALSE(channels.ChangeMark(2));
    EXPECT_FALSE(form->Image().History.CanUndo()) << "one step";

    // In a text field Delete deletes text, not channels.
    auto *name = Find<QLineEdit>(*form, "MemoryNameEdit");
    name->setFocus();
    name->setCursorPosition(0);
    QTest::keyClick(name, Qt::Key_Delete);
    // The editor shows channel 1, the current row, so the field held "CH1" and lost its first
    // letter.
    EXPECT_EQ(name->text(), "H1");
    EXPECT_EQ(channels.At(2).Name, "CH2");
}

TEST_F(EditCommandsTest, SortWithOneRowSelectedSaysWhyInTheStatusBar) {
    grid->setFocus();
    grid->setCurrentCell(2, 1);
    // A snapshot of all channels, values and marks, to prove that the refused sort touched
    // nothing; the history check proves it left no empty undo step either.
    const auto before = form->Image().Channels.UndoEntries();
    Action("SortbyName1")->trigger();
    EXPECT_TRUE(StatusText(*form).startsWith("Nothing to sort: Sort by Name orders the selected "
                                             "rows"))
        << StatusText(*form).toStdString();
    EXPECT_TRUE(form->Image().Channels.UndoEntries() == before);
    EXPECT_FALSE(form->Image().History.CanUndo());
}

TEST_F(EditCommandsTest, SpinButtonStepsTheReceiveFrequency) {
    auto *rx = Find<QLineEdit>(*form, "RxFreqEdit");
    ASSERT_EQ(rx->text(), "145.000");
    Find<QComboBox>(*form, "RxStepComboBox")->setCurrentIndex(6);
    // The list and the editor's own copy of the step are set to the same index, so the spin button
    // finds one step whichever of them it reads. Index 6 is 25 kHz here: 145.000 goes up to
    // 145.025.
    form->Image().Editor.Controls.RxStepComboBox = 6;
    QTest::mouseClick(Find<TCSpinButton>(*form, "RxSpinButton")->UpButton(), Qt::LeftButton);
    EXPECT_EQ(rx->text(), "145.025");
    // The unit button moves by a whole MHz and leaves the rest alone: 145.025 goes down to
    // 144.025.
    QTest::mouseClick(Find<TCSpinButton>(*form, "RxUnitSpinButton")->DownButton(), Qt::LeftButton);
    EXPECT_EQ(rx->text(), "144.025");
}

TEST_F(EditCommandsTest, PopupCutThenCtrlZInTheGridTakesItBack) {
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 3, grid->columnCount() - 1), true);
    Action("CutandClear1")->trigger();
    EXPECT_EQ(Row(1), "");
    EXPECT_EQ(Row(3), "");
    EXPECT_EQ(grid->selectedRanges().size(), 1);
    EXPECT_EQ(grid->selectedRanges().first().rowCount(), 1) << "the selection collapses";
    // Cutting fills the copy buffer with the three rows, unlike Delete, which leaves it empty.
    EXPECT_EQ(form->Image().Channels.CopyCount, 3);
    EXPECT_TRUE(form->Image().History.CanUndo());

    // Ctrl+Z belongs to whatever has the focus, so the grid is given it again before the key is
    // sent.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Row(1), "145.00100-CH1");
    EXPECT_EQ(Row(3), "145.00300-CH3");
    EXPECT_FALSE(form->Image().History.CanUndo());

    QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Row(2), "");
}

TEST_F(EditCommandsTest, CtrlCCopiesOnlyWhileTheGridHasTheFocus) {
    grid->setFocus();
    grid->setCurrentCell(2, 1);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(form->Image().Channels.CopyCount, 1);
    EXPECT_EQ(form->Image().Channels.CopyBuffer[0].Name, "CH2");

    // Reset after the grid's copy, so that a count above 0 below could only come from the key
    // press in the text field.
    form->Image().Channels.CopyCount = 0;
    auto *name = Find<QLineEdit>(*form, "MemoryNameEdit");
    name->setFocus();
    name->selectAll();
    QTest::keyClick(name, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(form->Image().Channels.CopyCount, 0) << "the text field keeps its Ctrl+C";
}

TEST_F(EditCommandsTest, AHalfTypedFrequencyCannotBeLeft) {
    auto *rx = Find<QLineEdit>(*form, "RxFreqEdit");
    rx->setFocus();
    rx->setCursorPosition(0);
    // Typing, unlike setting the text from code, marks the field as modified; the missing leading
    // digit leaves a frequency that is not accepted.
    QTest::keyClick(rx, Qt::Key_Delete);
    ASSERT_TRUE(rx->isModified());
    QTest::keyClick(rx, Qt::Key_Tab);
    EXPECT_TRUE(rx->hasFocus());
    // Tab and the mouse are separate ways out of the field, so both are tried. The press aims at
    // row 4 and the current row has to stay 0.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(4, 1)).center());
    EXPECT_EQ(grid->currentRow(), 0) << "the press on another row was refused";
    // Escape restores the last good text, after which the field can be left again.
    QTest::keyClick(rx, Qt::Key_Escape);
    EXPECT_EQ(rx->text(), "145.000");
    QTest::keyClick(rx, Qt::Key_Tab);
    EXPECT_FALSE(rx->hasFocus());
}

TEST_F(EditCommandsTest, VfoItemPutsTheVfoIntoTheChannel) {
    auto *item = Find<QMenu>(*form, "PopupMenu2")->actions().at(1); // "VFO &2"
    // The item is found by position, so its caption is checked before it is triggered; a reordered
    // menu stops the test here.
    ASSERT_EQ(item->text(), "VFO &2");
    item->trigger();
    // The first 11 characters of a record are its frequency in Hz, such as 00145002000 for 145.002
    // MHz. The comparison leaves the other fields out.
    EXPECT_EQ(form->Image().Channels.At(0).RxRecord.substr(0, 11),
              form->Image().Vfos.At(1).Record.substr(0, 11));
    // Everything after the first dash is the name, so "145.00200-CH2" would give "CH2".
    EXPECT_EQ(Row(0).section('-', 1), "") << "the name is cleared";
}

TEST_F(EditCommandsTest, DoubleClickOnAStepListTakesTheStandardStep) {
    auto *step = Find<QComboBox>(*form, "RxStepComboBox");
    ASSERT_EQ(step->currentIndex(), 1);
    QTest::mouseDClick(step, Qt::LeftButton);
    // Waits because the change may come only after further events. The list must also end up
    // closed, since the first press of a double-click would normally open it.
    EXPECT_TRUE(WaitFor([&] { return step->currentIndex() == 0; }, 3000))
        << "145 MHz on model A: 5 kHz";
    EXPECT_FALSE(step->view()->isVisible());
}

TEST_F(EditCommandsTest, PopupMenusOpenFromTheKeyboard) {
    auto *popup1 = Find<QMenu>(*form, "PopupMenu1");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(WaitFor([&] { return popup1->isVisible(); }, 3000));
    // Hidden before the next part, because an open pop-up takes the keyboard from the other
    // widgets.
    popup1->hide();

    auto *popup2 = Find<QMenu>(*form, "PopupMenu2");
    auto *rx = Find<QLineEdit>(*form, "RxFreqEdit");
    rx->setFocus();
    QTest::keyClick(rx, Qt::Key_Menu);
    EXPECT_TRUE(WaitFor([&] { return popup2->isVisible(); }, 3000));
    popup2->hide();
}

// A right-click inside the selection keeps it and the current row; outside it, the clicked row
// is selected first. Either way the pop-up menu opens.
TEST_F(EditCommandsTest, RightClickKeepsTheSelectionAndTheCurrentRow) {
    auto *popup1 = Find<QMenu>(*form, "PopupMenu1");
    auto rightClick = [&](int row) {
        const QRect cell = grid->visualItemRect(grid->item(row, 2));
        // QTest sends only the press and release, so the context-menu event is built by hand
        // below. The press comes first because it is what could change the selection.
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cell.center());
        // The platform follows the press with the context-menu event.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, cell.center(),
                               grid->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(grid->viewport(), &menu);
        EXPECT_TRUE(WaitFor([&] { return popup1->isVisible(); }, 3000)) << row;
        popup1->hide();
    };
    // The rows covered by the selection: Qt may report one block of rows as several ranges.
    auto selectedRows = [&] {
        // Starts from an impossible range, so an empty selection yields (rowCount, -1) and matches
        // no expected pair.
        int top = grid->rowCount(), bottom = -1;
        for (const QTableWidgetSelectionRange &r : grid->selectedRanges()) {
            top = std::min(top, r.topRow());
            bottom = std::max(bottom, r.bottomRow());
        }
        return std::make_pair(top, bottom);
    };
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 3, grid->columnCount() - 1), true);
    rightClick(3);
    EXPECT_EQ(grid->currentRow(), 1);
    // The editor counts grid rows from 1 where Qt counts from 0: Qt's row 1 is 2 here, and row 5
    // below is 6.
    EXPECT_EQ(form->Image().Editor.ChannelGridRow, 2);
    EXPECT_EQ(selectedRows(), std::make_pair(1, 3));

    rightClick(5);
    EXPECT_EQ(grid->currentRow(), 5);
    EXPECT_EQ(form->Image().Editor.ChannelGridRow, 6);
    EXPECT_EQ(selectedRows(), std::make_pair(5, 5));
    EXPECT_EQ(form->Image().Editor.ChannelSelectionTop, 6);
    EXPECT_EQ(form->Image().Editor.ChannelSelectionBottom, 6);
}

// The dialog is worked from the keyboard as a user would: the field list, the value, Enter.
TEST_F(EditCommandsTest, SetOnSelectedChannelsSetsTheShiftOnTheSelectionAsOneStep) {
    ChannelTable &channels = form->Image().Channels;
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 3, grid->columnCount() - 1), true);
    bool shown = false;
    // Queued before the command is triggered: the trigger blocks in the dialog's own event loop,
    // and that loop runs this answer.
    QTimer::singleShot(0, form.get(), [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), "SetOnSelectedDialog");
        shown = true;
        // Each visible, focusable control with a name needs an accessible name for screen readers.
        // Qt's internal children, whose names start with "qt_", are left out.
        for (QWidget *w : dialog->findChildren<QWidget *>()) {
            if (w->focusPolicy() != Qt::NoFocus && !qobject_cast<QDialog *>(w) &&
                w->isVisibleTo(dialog) && !w->objectName().isEmpty() &&
                !w->objectName().startsWith("qt_")) {
                EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
            }
        }
        auto *field = dialog->findChild<QComboBox *>("FieldComboBox");
        auto *shift = dialog->findChild<QComboBox *>("ShiftComboBox");
        auto *offset = dialog->findChild<QDoubleSpinBox *>("OffsetSpinBox");
        ASSERT_TRUE(field && shift && offset);
        EXPECT_FALSE(shift->isEnabled()) << "only the chosen field's controls";
        field->setCurrentIndex(3); // "Shift and offset"
        EXPECT_TRUE(shift->isEnabled());
        shift->setCurrentIndex(1); // "+Shift"
        offset->setValue(0.6);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    Action("SetOnSelected1")->trigger();
    // A failed ASSERT inside the lambda leaves only the lambda, so this stops the test if the
    // dialog never came up.
    ASSERT_TRUE(shown);
    for (int i = 0; i <= 4; ++i) {
        // Positions count from 1: character 15 is the shift, and the 9 characters from 31 are the
        // offset in Hz, so 0.6 MHz reads 000600000.
        EXPECT_EQ(RecordField(channels.At(i).RxRecord, 15), i >= 1 && i <= 3 ? "1" : "0") << i;
        EXPECT_EQ(RecordField(channels.At(i).RxRecord, 31, 9),
                  i >= 1 && i <= 3 ? "000600000" : "000000000")
            << i;
    }
    EXPECT_EQ(StatusText(*form), "Set +shift 0.60 MHz on 3 channels.");
    EXPECT_EQ(form->Image().History.UndoCount(), 1u);
    Action("Undo1")->trigger();
    EXPECT_EQ(RecordField(channels.At(2).RxRecord, 15), "0");
    EXPECT_FALSE(form->Image().History.CanUndo());

    // Cancel sets nothing.
    QTimer::singleShot(0, form.get(), [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    Action("SetOnSelected1")->trigger();
    EXPECT_FALSE(form->Image().History.CanUndo());
}

TEST_F(EditCommandsTest, PasteIntoFreeChannelsFromThePopupFillsEmptySlots) {
    ChannelTable &channels = form->Image().Channels;
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, grid->columnCount() - 1), true);
    Action("Copy1")->trigger();
    // Taken from the pop-up's own list and not from the window, to prove that the item is offered
    // there.
    QAction *paste = nullptr;
    for (QAction *a : Find<QMenu>(*form, "PopupMenu1")->actions())
        if (a->objectName() == "PasteIntoFree1")
            paste = a;
    ASSERT_NE(paste, nullptr) << "in the channel list's pop-up";
    // Pasting starts at row 3, but 3 and 4 are filled, so the two copied channels land in 5 and 6.
    grid->setCurrentCell(3, 1);
    paste->trigger();
    EXPECT_EQ(Row(3), "145.00300-CH3") << "filled slots are passed over";
    EXPECT_EQ(Row(5), "145.00100-CH1");
    EXPECT_EQ(Row(6), "145.00200-CH2");
    EXPECT_TRUE(channels.ChangeMark(5));
    EXPECT_EQ(StatusText(*form), "Pasted 2 channels into 005-006.");
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Row(5), "");
    EXPECT_EQ(Row(6), "");
}

// The CSV import's placement question, answered as a user would, by its buttons.
TEST_F(EditCommandsTest, CsvPlacementQuestionOffersLocationsOrFreeChannels) {
    struct Case {
        const char *button; // null: Escape
        std::optional<CsvPlacement> answer;
    } cases[] = {{"AtLocationsButton", CsvPlacement::AtLocations},
                 {"IntoFreeChannelsButton", CsvPlacement::IntoFreeChannels},
                 {nullptr, std::nullopt}};
    // The answer is queued first, then the question blocks inside the comparison until the button
    // or Escape closes it. Escape has to give no answer at all, not one of the two placements.
    for (const Case &c : cases) {
        QTimer::singleShot(0, form.get(), [&] {
            QWidget *box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->objectName(), "CsvPlacementQuestion");
            if (c.button) {
                auto *button = box->findChild<QPushButton *>(c.button);
                ASSERT_NE(button, nullptr) << c.button;
                button->click();
            } else {
                QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        EXPECT_EQ(AskCsvPlacementQuestion(form.get()), c.answer) << (c.button ? c.button : "Esc");
    }
}

// Return on a drop-down list whose list is closed presses the dialog's default button, OK, on
// every desktop (GTK's theme would open the list again instead).
TEST_F(EditCommandsTest, ReturnOnAClosedListOfSetOnSelectedChannelsPressesOk) {
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    bool accepted = false;
    QTimer::singleShot(0, form.get(), [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *field = dialog->findChild<QComboBox *>("FieldComboBox");
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->setCurrentIndex(3); // "Shift and offset"
        // Connected before the key is sent, so the flag tells OK from any other way of closing.
        QObject::connect(dialog, &QDialog::accepted, [&] { accepted = true; });
        QTest::keyClick(field, Qt::Key_Return);
        // If Return did not close the dialog, it is rejected here; otherwise the trigger below
        // would never return and the test would hang instead of failing.
        if (dialog->isVisible())
            dialog->reject();
    });
    Action("SetOnSelected1")->trigger();
    EXPECT_TRUE(accepted);
}
