/*
 * Checks that sorting the channel grid's view changes only which slot is shown where, while the
 * channel table and the undo history stay as they were. The fixture fills slots 0 to 4 so that
 * name order and slot order differ; the tests then sort by heading clicks or menu actions and
 * compare TopSlots with the expected order. Grid items are addressed by slot, clicks by place on
 * screen, and the two agree only while the view is in slot order. Commands given on a sorted view
 * must therefore act on the slot a row shows, not on its position.
 */
#include "GuiTestSupport.h"

#include "MemoryChannelsPage.h"
#include "MenuMnemonics.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quarn;
using namespace quarn::test;

namespace {

using Page = MemoryChannelsPage;

// The old text is selected first so that the first key replaces it. Sending keys, unlike setText,
// also marks the field as modified by the user.
void TypeInto(QLineEdit *edit, const QString &text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Channels 000-004 named E, C, A, D, B on rising frequencies, as a load would leave them.
class ChannelGridViewTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        form = StartForm(NoDevice(), dialogs);
        grid = Find<QTableWidget>(*form, "ChannelStringGrid");
        page = form->findChild<MemoryChannelsPage *>("MemoryChannelsSheet");
        // findChild gives null when there is no such page. A fatal failure here keeps the test
        // body from running with a null pointer.
        ASSERT_NE(page, nullptr);
        const char *names[] = {"E", "C", "A", "D", "B"};
        for (int i = 0; i < 5; ++i) {
            // Slot 2 becomes "00145002000,...", which is 145.002 MHz, with the name A. By
            // frequency the order is 0 1 2 3 4, by name it is 2 4 1 3 0, so a test can tell the
            // two sorts apart.
            form->Image().Channels.AssignIfChanged(
                i, "0014500" + std::to_string(i) + "000,1,0,0,0,0,,09,,09,000000000,0,0", names[i],
                "");
            form->Image().Channels.UpdateGridRow(i);
        }
        form->Image().Channels.ShowInEditor(0);
        // Cleared last, so that anything CanUndo reports later comes from the test itself.
        form->Image().History.Clear();
    }

    // The slots of the view's first rows, top first.
    std::vector<int> TopSlots(int count = 5) {
        // Asks the page for its mapping and does not read the cells, so the tests check the cell
        // texts separately.
        std::vector<int> shown;
        for (int position = 0; position < count; ++position)
            shown.push_back(page->SlotAtViewPosition(position));
        return shown;
    }
    void ClickHeading(int column) {
        QHeaderView *heading = grid->horizontalHeader();
        // Section positions are relative to the viewport, which is also the widget that receives
        // the click. A section at 120 that is 80 wide is clicked at 160; aiming at the centre
        // keeps clear of the edges, where a press would start a resize.
        const QPoint centre(heading->sectionViewportPosition(column) +
                                heading->sectionSize(column) / 2,
                            heading->height() / 2);
        QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, centre);
    }
    // Clicks the row shown at a place on screen (0 is the top row).
    void ClickViewRow(int position) {
        // The y below counts from the first row, so the grid must be scrolled to the top. With
        // rows 24 high, position 4 is clicked at 4 * 24 + 12 = 108. This relies on the rows having
        // the default height.
        grid->scrollToTop();
        const int y = position * grid->verticalHeader()->defaultSectionSize() +
                      grid->verticalHeader()->defaultSectionSize() / 2;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          QPoint(grid->columnViewportPosition(Page::NameColumn) + 5, y));
    }

    // The form owns the window; grid and page only point into it and are valid as long as it
    // lives.
    std::unique_ptr<TMainForm> form;
    QTableWidget *grid = nullptr;
    MemoryChannelsPage *page = nullptr;
};

TEST_F(ChannelGridViewTest, NameAndLockoutColumnsStandBesideTheChannelText) {
    ASSERT_EQ(grid->columnCount(), Page::ColumnCount);
    QStringList headings;
    for (int c = Page::TextColumn; c < Page::ColumnCount; ++c)
        headings << grid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headings,
              (QStringList{"MHz-Name", "Name", "Lockout", "Shift", "Offset", "Tone", "Step"}));
    ChannelTable &channels = form->Image().Channels;
    // This record ends in 1 where the fixture's records end in 0: row 7 must show a lockout mark
    // and row 2 none.
    channels.AssignIfChanged(7, "00145500000,6,0,0,0,0,,09,,09,000000000,0,1", "LOCKED", "");
    channels.UpdateGridRow(7);
    EXPECT_EQ(grid->item(7, Page::NameColumn)->text(), "LOCKED");
    EXPECT_FALSE(grid->item(7, Page::LockoutColumn)->text().isEmpty());
    // The mark in the cell may be any text; what a screen reader announces for it is fixed.
    EXPECT_EQ(grid->item(7, Page::LockoutColumn)->data(Qt::AccessibleTextRole).toString(),
              "Locked out");
    EXPECT_EQ(grid->item(2, Page::NameColumn)->text(), "A");
    EXPECT_TRUE(grid->item(2, Page::LockoutColumn)->text().isEmpty());
    // Slot 8 was never filled, yet its item must exist, since item() would return null otherwise.
    EXPECT_TRUE(grid->item(8, Page::NameColumn)->text().isEmpty());
    EXPECT_FALSE(grid->item(7, Page::LockoutColumn)->flags() & Qt::ItemIsEditable);
}

TEST_F(ChannelGridViewTest, ThreeClicksOnAHeadingSortReverseAndReturnToSlotOrder) {
    // A copy taken before any sorting, compared with the table after all five heading clicks.
    const auto before = form->Image().Channels.UndoEntries();
    const bool unsaved = form->Image().UnsavedChanges;
    QHeaderView *heading = grid->horizontalHeader();

    ClickHeading(Page::NameColumn);
    EXPECT_EQ(TopSlots(), (std::vector<int>{2, 4, 1, 3, 0}));
    EXPECT_EQ(heading->sortIndicatorSection(), Page::NameColumn);
    EXPECT_EQ(heading->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_TRUE(page->ViewSorted());
    // Slot 0 holds E, the last of the five names, so it stands at position 4.
    EXPECT_EQ(page->ViewPositionOfSlot(0), 4);
    // Each row still shows its own slot.
    EXPECT_EQ(grid->item(2, Page::ChannelColumn)->text(), "002");
    EXPECT_EQ(grid->item(2, Page::TextColumn)->text(), "145.00200-A");

    ClickHeading(Page::NameColumn);
    // Only the named channels are reversed, E D C B A. The empty slots stay below them in this
    // order too, or they would fill the top rows.
    EXPECT_EQ(TopSlots(), (std::vector<int>{0, 3, 1, 4, 2}));
    EXPECT_EQ(heading->sortIndicatorOrder(), Qt::DescendingOrder);

    ClickHeading(Page::NameColumn);
    EXPECT_EQ(TopSlots(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(heading->sortIndicatorSection(), -1);
    EXPECT_FALSE(page->ViewSorted());
    // Covers the whole grid, not just the five named rows. The fatal check stops at the first
    // wrong row instead of reporting each one.
    for (int slot = 0; slot < grid->rowCount(); ++slot)
        ASSERT_EQ(page->SlotAtViewPosition(slot), slot);

    // Frequency sorts by the channel text's column; the radio's channels never moved.
    ClickHeading(Page::TextColumn);
    ClickHeading(Page::TextColumn);
    // The second click reverses the frequency order, so 145.004 MHz in slot 4 comes first.
    EXPECT_EQ(TopSlots(), (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_TRUE(form->Image().Channels.UndoEntries() == before);
    EXPECT_FALSE(form->Image().History.CanUndo());
    EXPECT_EQ(form->Image().UnsavedChanges, unsaved);
}

TEST_F(ChannelGridViewTest, EditsOnASortedViewLandOnTheSlotsTheRowsShow) {
    ChannelTable &channels = form->Image().Channels;
    ClickHeading(Page::NameColumn); // A(2) B(4) C(1) D(3) E(0)
    grid->setFocus();

    // The top row is channel 002: the editor shows it and a new name lands there.
    ClickViewRow(0);
    // CurrentIndex is a slot: the top row on screen is position 0 but slot 2.
    EXPECT_EQ(channels.CurrentIndex, 2);
    auto *name = Find<QLineEdit>(*form, "MemoryNameEdit");
    EXPECT_EQ(name->text(), "A");
    TypeInto(name, "ZED");
    grid->setFocus();
    // Down goes to the next row on screen, channel 004, and stores channel 002.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(channels.CurrentIndex, 4);
    EXPECT_EQ(channels.At(2).Name, "ZED");
    EXPECT_TRUE(channels.ChangeMark(2));
    // ZED would now sort behind E, yet slot 2 keeps the top row until a new sort is asked for.
    EXPECT_EQ(page->SlotAtViewPosition(0), 2) << "an edit does not move rows under the user";

    // Delete empties the selected row's channel and only that one.
    QTest::keyClick(grid, Qt::Key_Delete);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(IsEmptyRecord(channels.At(i).RxRecord), i == 4) << i;
    EXPECT_EQ(channels.At(1).Name, "C");
    EXPECT_EQ(channels.At(3).Name, "D");

    // A click picks the clicked row's channel; Cut and Clear takes that one.
    ClickViewRow(4); // E, channel 000
    EXPECT_EQ(channels.CurrentIndex, 0);
    Find<QAction>(*form, "CutandClear1")->trigger();
    EXPECT_TRUE(IsEmptyRecord(channels.At(0).RxRecord));
    EXPECT_EQ(channels.CopyCount, 1);
    EXPECT_EQ(channels.At(1).Name, "C");
    EXPECT_EQ(channels.At(3).Name, "D");

    // Asking for the order again orders the changed channels anew, empty ones last.
    page->SortView(Page::NameColumn, Qt::AscendingOrder);
    // Slots 1, 3 and 2 now hold C, D and ZED. Slots 0 and 4 were emptied and follow in slot order,
    // ahead of the higher empty slots.
    EXPECT_EQ(TopSlots(), (std::vector<int>{1, 3, 2, 0, 4}));
}

TEST_F(ChannelGridViewTest, ASortedViewSelectsOneRowAndSlotMovingCommandsShowSlotOrder) {
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    // Rows 1 to 3 are selected in slot order. Once sorted, neighbours on screen need not be
    // neighbouring slots, so the block must not survive the sort.
    grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 3, grid->columnCount() - 1), true);
    page->SortView(Page::NameColumn, Qt::AscendingOrder);
    ASSERT_EQ(grid->selectedRanges().size(), 1);
    EXPECT_EQ(grid->selectedRanges().first().topRow(), 1);
    EXPECT_EQ(grid->selectedRanges().first().bottomRow(), 1) << "only the current row stays";
    // The editor counts grid rows from 1, so row 1 is stored as 2.
    EXPECT_EQ(form->Image().Editor.ChannelSelectionTop, 2);
    EXPECT_EQ(form->Image().Editor.ChannelSelectionBottom, 2);

    // Sort by Name moves channels between slots: the view returns to slot order to show it.
    Find<QAction>(*form, "SortbyName1")->trigger();
    EXPECT_FALSE(page->ViewSorted());
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), -1);
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::ContiguousSelection);
    // TopSlots lists slot numbers, so this checks the order of the view and not which names the
    // slots hold.
    EXPECT_EQ(TopSlots(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(ChannelGridViewTest, ThePopupOffersTheViewOrdersWithMnemonics) {
    auto *menu = Find<QMenu>(*form, "SortViewMenu");
    QSet<QChar> taken;
    QAction *byName = nullptr;
    QAction *slotOrder = nullptr;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        const QChar mnemonic = MnemonicOf(a->text());
        // A null character means that the caption has no mnemonic.
        EXPECT_FALSE(mnemonic.isNull()) << a->text().toStdString();
        EXPECT_FALSE(taken.contains(mnemonic)) << a->text().toStdString();
        taken.insert(mnemonic);
        if (a->text() == "&Name")
            byName = a;
        if (a->text() == "&Slot Order")
            slotOrder = a;
    }
    ASSERT_NE(byName, nullptr);
    ASSERT_NE(slotOrder, nullptr);
    // A second set, because a letter has to be unique only within its own menu.
    QSet<QChar> popup;
    for (QAction *a : Find<QMenu>(*form, "PopupMenu1")->actions()) {
        if (a->isSeparator())
            continue;
        EXPECT_FALSE(popup.contains(MnemonicOf(a->text()))) << a->text().toStdString();
        popup.insert(MnemonicOf(a->text()));
    }

    byName->trigger();
    EXPECT_EQ(TopSlots(), (std::vector<int>{2, 4, 1, 3, 0}));
    EXPECT_TRUE(byName->isChecked());
    Find<QAction>(*form, "ReverseViewOrder")->trigger();
    // Reversing keeps the Name column and only turns its direction, the same order a second
    // heading click gives.
    EXPECT_EQ(TopSlots(), (std::vector<int>{0, 3, 1, 4, 2}));
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    slotOrder->trigger();
    EXPECT_EQ(TopSlots(), (std::vector<int>{0, 1, 2, 3, 4}));
    // Going back to slot order must also clear the reverse check mark, or the menu would show a
    // direction that no longer applies.
    EXPECT_FALSE(Find<QAction>(*form, "ReverseViewOrder")->isChecked());
}

} // namespace
