#include "GuiTestSupport.h"

#include "EditorCommandWiring.h"
#include "SpinButton.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace quarn;
using namespace quarn::test;

namespace {

class EditCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings("Bovanti", "Quarn").clear();
        ShownErrors.clear();
        form = StartForm(NoDevice(), dialogs);
        grid = Find<QTableWidget>(*form, "ChannelStringGrid");
        // Channels 000-004 on 145.000 to 145.004 MHz, as a load would leave them.
        for (int i = 0; i < 5; ++i)
            form->Image().Channels.AssignIfChanged(
                i, "0014500" + std::to_string(i) + "000,1,0,0,0,0,,09,,09,000000000,0,0",
                "CH" + std::to_string(i), "");
        form->Image().Channels.ShowInEditor(0);
        form->Image().History.Clear();
    }
    void TearDown() override {
        EXPECT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join("\n").toStdString();
    }
    QString Row(int slot) { return grid->item(slot, 2)->text(); }
    QAction *Action(const char *name) { return Find<QAction>(*form, name); }

    ScriptedDialogs dialogs;
    std::unique_ptr<TMainForm> form;
    QTableWidget *grid = nullptr;
};

} // namespace

TEST_F(EditCommandsTest, EditMenuSitsBetweenFilesAndRadio) {
    QStringList titles;
    for (QAction *a : form->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&Files", "&Edit", "&Radio", "&Help"}));
    QStringList items;
    for (QAction *a : form->EditCommands().EditMenu()->actions())
        if (!a->isSeparator())
            items << a->text();
    EXPECT_EQ(items, (QStringList{"&Undo", "&Redo", "Copy", "Cut and Clear", "Cut and Shrink",
                                  "Insert", "Overwrite", "Sort by Name", "Sort by Freq"}));
}

TEST_F(EditCommandsTest, SpinButtonStepsTheReceiveFrequency) {
    auto *rx = Find<QLineEdit>(*form, "RxFreqEdit");
    ASSERT_EQ(rx->text(), "145.000");
    Find<QComboBox>(*form, "RxStepComboBox")->setCurrentIndex(6);
    form->Image().Editor.Controls.RxStepComboBox = 6;
    QTest::mouseClick(Find<TCSpinButton>(*form, "RxSpinButton")->UpButton(), Qt::LeftButton);
    EXPECT_EQ(rx->text(), "145.025");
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
    EXPECT_EQ(form->Image().Channels.CopyCount, 3);
    EXPECT_TRUE(form->Image().History.CanUndo());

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
    QTest::keyClick(rx, Qt::Key_Delete);
    ASSERT_TRUE(rx->isModified());
    QTest::keyClick(rx, Qt::Key_Tab);
    EXPECT_TRUE(rx->hasFocus());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(4, 1)).center());
    EXPECT_EQ(grid->currentRow(), 0) << "the press on another row was refused";
    QTest::keyClick(rx, Qt::Key_Escape);
    EXPECT_EQ(rx->text(), "145.000");
    QTest::keyClick(rx, Qt::Key_Tab);
    EXPECT_FALSE(rx->hasFocus());
}

TEST_F(EditCommandsTest, VfoItemPutsTheVfoIntoTheChannel) {
    auto *item = Find<QMenu>(*form, "PopupMenu2")->actions().at(1); // "VFO &2"
    ASSERT_EQ(item->text(), "VFO &2");
    item->trigger();
    EXPECT_EQ(form->Image().Channels.At(0).RxRecord.substr(0, 11),
              form->Image().Vfos.At(1).Record.substr(0, 11));
    EXPECT_EQ(Row(0).section('-', 1), "") << "the name is cleared";
}

TEST_F(EditCommandsTest, DoubleClickOnAStepListTakesTheStandardStep) {
    auto *step = Find<QComboBox>(*form, "RxStepComboBox");
    ASSERT_EQ(step->currentIndex(), 1);
    QTest::mouseDClick(step, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return step->currentIndex() == 0; }, 3000))
        << "145 MHz on model A: 5 kHz";
    EXPECT_FALSE(step->view()->isVisible());
}

TEST_F(EditCommandsTest, PopupMenusOpenFromTheKeyboard) {
    auto *popup1 = Find<QMenu>(*form, "PopupMenu1");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(WaitFor([&] { return popup1->isVisible(); }, 3000));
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
    EXPECT_EQ(form->Image().Editor.ChannelGridRow, 2);
    EXPECT_EQ(selectedRows(), std::make_pair(1, 3));

    rightClick(5);
    EXPECT_EQ(grid->currentRow(), 5);
    EXPECT_EQ(form->Image().Editor.ChannelGridRow, 6);
    EXPECT_EQ(selectedRows(), std::make_pair(5, 5));
    EXPECT_EQ(form->Image().Editor.ChannelSelectionTop, 6);
    EXPECT_EQ(form->Image().Editor.ChannelSelectionBottom, 6);
}
