/*
 * Drives the main window through its list tabs and checks that the VFO, Call and DTMF grids, the
 * edit panels and the image behind the form agree. Two tests read a simulated radio first; the
 * other starts with no device and types its own values. The index of TabSet1 picks the list: 0
 * channels, 1 VFO, 2 Call, 3 DTMF. What is typed in a panel belongs to the current row and is
 * looked for in the grid after another row is chosen, so the order of row changes and edits
 * matters.
 */
#include "GuiTestSupport.h"

#include "RadioImage.h"
#include "RadioSimProcess.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace quarn;
using namespace quarn::test;

namespace {

class MemoryListsTest : public WindowTest {};

// The cell must already hold an item, as item() returns null for an empty or out-of-range one and
// the result is used at once. In these grids column 1 holds the label and column 2 the value.
QString Cell(TMainForm &form, const char *grid, int row, int column) {
    return Find<QTableWidget>(form, grid)->item(row, column)->text();
}

// Sends real key events, so input checks and edit signals run as they do for a user. Selecting all
// first lets the first key replace the old text; an empty text sends no key and leaves the field
// as it was.
void TypeInto(QLineEdit *edit, const QString &text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

// The VFO, Call and DTMF grids are made when their lists are first chosen: then they show what
// the image holds, stand where Tab visits them after the channel grid, and have their names.
TEST_F(MemoryListsTest, ListGridsMadeWhenFirstChosenShowTheImage) {
    // Declared before the form, so it is destroyed after it and is still there while the form
    // closes.
    RadioSimProcess sim({"--unpaced", "--fill", "3"});
    auto form = StartForm(sim.PtyPath(), dialogs);
    form->Readradio1Click();
    ASSERT_TRUE(SaysBackupKept(*form)) << StatusText(*form).toStdString();
    // findChild only looks: it returns null for a grid that does not exist yet, which is the
    // result wanted here.
    for (const char *name : {"VFOStringGrid", "CallStringGrid", "DTMFStringGrid"})
        EXPECT_EQ(form->findChild<QTableWidget *>(name), nullptr) << name << " made at start";

    // Choosing one list makes all three grids: the Call and DTMF grids are used below, hidden,
    // although their own tabs were not chosen.
    form->findChild<QTabBar *>("TabSet1")->setCurrentIndex(1);
    auto *vfoGrid = form->findChild<QTableWidget *>("VFOStringGrid");
    ASSERT_NE(vfoGrid, nullptr);
    EXPECT_TRUE(vfoGrid->isVisible());
    EXPECT_FALSE(form->findChild<QTableWidget *>("CallStringGrid")->isVisible());
    EXPECT_FALSE(form->findChild<QTableWidget *>("DTMFStringGrid")->isVisible());
    EXPECT_EQ(vfoGrid->accessibleName(), "VFOs");
    EXPECT_EQ(form->findChild<QTableWidget *>("DTMFStringGrid")->accessibleName(), "DTMF memories");
    const RadioImage &image = form->Image();
    const char *labels[] = {"118", "144", "S144", "440"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(vfoGrid->item(i, 1)->text(), labels[i]);
        EXPECT_EQ(vfoGrid->item(i, 2)->text(), QString::fromStdString(image.Vfos.GridText(i)));
    }
    // The image counts grid rows from 1 and the table widget from 0, so a VfoGridRow of 1 means
    // current row 0.
    EXPECT_EQ(vfoGrid->currentRow(), image.Editor.VfoGridRow - 1);
    auto *dtmfGrid = form->findChild<QTableWidget *>("DTMFStringGrid");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(dtmfGrid->item(i, 2)->text(), QString::fromStdString(image.Dtmf.GridText(i)));

    // Tab visits them where they stand: after the channel grid, before the list tabs.
    QList<QWidget *> chain;
    // The focus chain is a ring, so the walk ends when it comes back to the form. Positions in the
    // list are then the order in which Tab meets the widgets.
    for (QWidget *w = form->nextInFocusChain(); w && w != form.get(); w = w->nextInFocusChain())
        chain << w;
    const auto at = [&](const char *name) {
        return chain.indexOf(form->findChild<QWidget *>(name));
    };
    EXPECT_LT(at("ChannelStringGrid"), at("VFOStringGrid"));
    EXPECT_LT(at("VFOStringGrid"), at("CallStringGrid"));
    EXPECT_LT(at("CallStringGrid"), at("DTMFStringGrid"));
    EXPECT_LT(at("DTMFStringGrid"), at("TabSet1"));
    EXPECT_LT(at("DTMFStringGrid"), at("RxFreqEdit"));
}

TEST_F(MemoryListsTest, EachTabShowsItsGridAndPanels) {
    auto form = StartForm(NoDevice(), dialogs);
    auto *tabs = Find<QTabBar>(*form, "TabSet1");
    auto *vfoGrid = Find<QTableWidget>(*form, "VFOStringGrid");
    auto *power = Find<QComboBox>(*form, "PowerComboBox");
    auto *lower = Find<QLineEdit>(*form, "LowerVFOEdit");

    // VFO: four rows with labels and frequencies, the program VFO group and the power list.
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(vfoGrid->isVisible());
    EXPECT_FALSE(Find<QTableWidget>(*form, "ChannelStringGrid")->isVisible());
    ASSERT_EQ(vfoGrid->rowCount(), 4);
    const char *labels[] = {"118", "144", "S144", "440"};
    const char *mhz[] = {"118.00000", "144.00000", "144.00000", "440.00000"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Cell(*form, "VFOStringGrid", i, 1), labels[i]);
        EXPECT_EQ(Cell(*form, "VFOStringGrid", i, 2), mhz[i]);
    }
    EXPECT_TRUE(Find<QGroupBox>(*form, "ProgramVFOGroupBox")->isVisible());
    EXPECT_FALSE(Find<QGroupBox>(*form, "MemoryNameGroupBox")->isVisible());
    EXPECT_TRUE(power->isVisible());
    EXPECT_FALSE(Find<QRadioButton>(*form, "SplitRadioButton")->isEnabled()) << "split covered";
    EXPECT_EQ(lower->displayText(), "118");
    EXPECT_EQ(Find<QLineEdit>(*form, "UpperVFOEdit")->displayText(), "135");
    // Only the 144 and 440 rows (1 and 3) have a power setting to choose. The loop ends on row 3,
    // and the checks and edits after it depend on that row being current.
    for (int row = 0; row < 4; ++row) {
        vfoGrid->setCurrentCell(row, 1);
        EXPECT_EQ(power->isEnabled(), row == 1 || row == 3) << row;
    }
    // The field shows two blanks where the grid shows the last two zeros of 440.00000.
    EXPECT_EQ(Find<QLineEdit>(*form, "RxFreqEdit")->displayText(), "440.000  ");

    // An edit is stored and shown in the grid when the row changes.
    TypeInto(lower, "430");
    Find<QLineEdit>(*form, "RxFreqEdit")->setFocus();
    // Only digits are typed: 43850 is read as 438.50 MHz and shows in the grid as 438.50000.
    TypeInto(Find<QLineEdit>(*form, "RxFreqEdit"), "43850");
    power->setCurrentIndex(1);
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the test emits it by hand.
    emit power->activated(1);
    // Leaving row 3 is the step that the grid and image checks below wait for; they all look at
    // row 3, not at the new row 0.
    vfoGrid->setCurrentCell(0, 1);
    EXPECT_EQ(Cell(*form, "VFOStringGrid", 3, 2), "438.50000");
    EXPECT_EQ(form->Image().Vfos.At(3).LowerLimit, 430);
    EXPECT_EQ(form->Image().Vfos.At(3).Power, 1);
    EXPECT_TRUE(form->Image().Vfos.ChangeMark(3));

    // Call: two rows, the record controls, no name group.
    tabs->setCurrentIndex(2);
    EXPECT_TRUE(Find<QTableWidget>(*form, "CallStringGrid")->isVisible());
    EXPECT_EQ(Cell(*form, "CallStringGrid", 0, 1), "144");
    EXPECT_EQ(Cell(*form, "CallStringGrid", 1, 2), "440.00000");
    EXPECT_FALSE(Find<QLabel>(*form, "CNALabel")->isVisible());
    EXPECT_TRUE(Find<QRadioButton>(*form, "SplitRadioButton")->isEnabled());
    EXPECT_FALSE(Find<QGroupBox>(*form, "ProgramVFOGroupBox")->isVisible());

    // DTMF: ten numbered rows showing the codes, never the names.
    tabs->setCurrentIndex(3);
    auto *dtmfGrid = Find<QTableWidget>(*form, "DTMFStringGrid");
    EXPECT_TRUE(dtmfGrid->isVisible());
    ASSERT_EQ(dtmfGrid->rowCount(), 10);
    EXPECT_EQ(Cell(*form, "DTMFStringGrid", 9, 1), "9");
    dtmfGrid->setCurrentCell(2, 1);
    // A code is fitted as it is typed, and the status bar says what was changed.
    TypeInto(Find<QLineEdit>(*form, "DTMFEdit"), "12e4x#*");
    // The e and the x are dropped, since letters go no further than D, and the rest keeps its
    // order: 12e4x#* becomes 124#*.
    EXPECT_EQ(Find<QLineEdit>(*form, "DTMFEdit")->text(), "124#*");
    EXPECT_EQ(StatusText(*form),
              "Removed what is not a DTMF digit: a code holds 0-9, A-D, *, # and blanks.");
    // The blank at the end is a valid part of a code and has to survive into the grid.
    TypeInto(Find<QLineEdit>(*form, "DTMFEdit"), "12*# ");
    TypeInto(Find<QLineEdit>(*form, "DTMFNameEdit"), "Door");
    dtmfGrid->setCurrentCell(3, 1);
    EXPECT_EQ(Cell(*form, "DTMFStringGrid", 2, 2), "12*# ");
    // The name is checked in the image because the grid shows the code alone.
    EXPECT_EQ(form->Image().Dtmf.At(2).Name, "Door");
    // The clear button works on the current row, so row 2 must be chosen again first; otherwise
    // row 3 would be cleared.
    dtmfGrid->setCurrentCell(2, 1);
    Find<QPushButton>(*form, "ClearButton")->click();
    EXPECT_EQ(Cell(*form, "DTMFStringGrid", 2, 2), "");
    EXPECT_EQ(Find<QLineEdit>(*form, "DTMFNameEdit")->text(), "");

    // Model E: the call list is replaced by the message.
    Find<QAction>(*form, "E1")->trigger();
    // The model was changed while the DTMF tab was shown, so this step enters the Call tab with
    // model E already in force.
    tabs->setCurrentIndex(2);
    auto *cna = Find<QLabel>(*form, "CNALabel");
    EXPECT_TRUE(cna->isVisible());
    EXPECT_EQ(cna->text(), "Call Channels not available");
    EXPECT_FALSE(Find<QTableWidget>(*form, "CallStringGrid")->isVisible());
    EXPECT_FALSE(Find<QLineEdit>(*form, "RxFreqEdit")->isVisible());
    tabs->setCurrentIndex(0);
}

TEST_F(MemoryListsTest, ReadRadioFillsTheVfoCallAndDtmfGrids) {
    RadioSimProcess sim({"--unpaced", "--fill", "3"});
    auto form = StartForm(sim.PtyPath(), dialogs);
    // Goes through the menu action, where the first test calls Readradio1Click directly, so the
    // link between the two is covered as well.
    Find<QAction>(*form, "Readradio1")->trigger();
    ASSERT_TRUE(StatusText(*form).startsWith("Read the radio: "))
        << StatusText(*form).toStdString();
    EXPECT_TRUE(SaysBackupKept(*form)) << StatusText(*form).toStdString();
    // A form with no device shows 144.00000 in this row, so 145.50000 can only have come from the
    // read.
    EXPECT_EQ(Cell(*form, "VFOStringGrid", 1, 2), "145.50000");
    EXPECT_EQ(Cell(*form, "CallStringGrid", 0, 2), "145.00000");
    EXPECT_EQ(Cell(*form, "DTMFStringGrid", 0, 2), "0123456789");

    auto *tabs = Find<QTabBar>(*form, "TabSet1");
    tabs->setCurrentIndex(2);
    // The second call row holds a split pair, so its transmit frequency has a value of its own,
    // 445.000.
    Find<QTableWidget>(*form, "CallStringGrid")->setCurrentCell(1, 1);
    EXPECT_TRUE(Find<QRadioButton>(*form, "SplitRadioButton")->isChecked()) << "split call 440";
    EXPECT_EQ(Find<QLineEdit>(*form, "TxFreqEdit")->displayText(), "445.000  ");
    tabs->setCurrentIndex(3);
    // No row is chosen here: changing the tab alone has to load the current DTMF memory into the
    // panel.
    EXPECT_EQ(Find<QLineEdit>(*form, "DTMFNameEdit")->text(), "HOME");
    tabs->setCurrentIndex(0);
}
