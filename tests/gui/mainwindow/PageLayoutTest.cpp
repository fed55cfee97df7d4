/*
 * Checks how the pages of the main window are laid out, and how some labels, colours and grid
 * cells follow the image, with no device connected. The helpers find the fields of a page, look
 * for their labels and compare positions in window coordinates; CheckPage and CheckTabs apply them
 * to one page and to one row of tab buttons. A parameterised test walks the pages with them for
 * two models and two window sizes. Settle has to run after a resize or page change and before
 * positions are read, since Qt lays widgets out later, through events. The other tests each build
 * their own form and look at one page or control.
 */
#include "GuiTestSupport.h"

#include "WrappingTabBar.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

using namespace quarn;
using namespace quarn::test;

namespace {

// Text fields, lists and number fields: the controls that need a label beside them.
bool IsField(QWidget *w) {
    if (!qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w) &&
        !qobject_cast<QAbstractSpinBox *>(w))
        return false;
    // The text field inside a number field or list is part of it.
    QWidget *parent = w->parentWidget();
    // Without this a number field would be counted twice, and its inner text field would fail for
    // having no label of its own. A widget with no parent passes, as qobject_cast of null gives
    // null.
    return !qobject_cast<QAbstractSpinBox *>(parent) && !qobject_cast<QComboBox *>(parent);
}

// Searches an item of a layout and the layouts nested in it. A spacer is neither widget nor layout
// and gives false. Only layouts are followed, so a field inside a container widget is not found
// through that container.
bool Contains(QLayoutItem *item, QWidget *w) {
    if (item->widget() == w)
        return true;
    if (QLayout *inner = item->layout())
        for (int i = 0; i < inner->count(); ++i)
            if (Contains(inner->itemAt(i), w))
                return true;
    return false;
}

// A field is labelled when a shown label names it as its buddy, or when it stands in a grid
// row that starts with such a label (the minutes beside the degrees of a position).
bool Labelled(QWidget *page, QWidget *field) {
    for (QLabel *label : page->findChildren<QLabel *>())
        if (label->isVisible() && label->buddy() == field)
            return true;
    for (QGridLayout *grid : page->findChildren<QGridLayout *>()) {
        for (int i = 0; i < grid->count(); ++i) {
            // A field may sit in a layout nested in the cell, so the whole item is searched and
            // the cell's row is used for it.
            if (!Contains(grid->itemAt(i), field))
                continue;
            int row, column, rows, columns;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            // Gives null when column 0 of the row is empty, hence the test on the next line.
            QLayoutItem *first = grid->itemAtPosition(row, 0);
            auto *label = first ? qobject_cast<QLabel *>(first->widget()) : nullptr;
            // The buddy need not be this field: the label names one field of the row, and that is
            // enough for the others beside it.
            if (label && label->isVisible() && label->buddy())
                return true;
        }
    }
    return false;
}

// Widgets with different parents have positions that can't be compared; mapped to the window they
// can.
QRect InWindow(QWidget *w, QWidget *window) {
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// Delivers waiting layout requests and then the other events. One layout pass can post requests
// for further widgets, so a single round could leave sizes half updated; three rounds let nested
// pages come to rest.
void Settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// Checks the page shown now: every field labelled, at most half the page wide, and inside the
// window.
void CheckPage(TMainForm &form, QWidget *page, const QString &where) {
    // Adds the model and page names to each failure, without which one field name would not tell
    // which pass went wrong.
    SCOPED_TRACE(where.toStdString());
    for (QWidget *w : page->findChildren<QWidget *>()) {
        // isVisible is false also when a parent is hidden, so controls that the current model or
        // page does not show are left out.
        if (!w->isVisible() || !IsField(w))
            continue;
        EXPECT_TRUE(Labelled(page, w)) << w->objectName().toStdString() << " has no label";
        // Whole-number division: on a page 781 wide a field may take up to 390.
        EXPECT_LE(w->width(), page->width() / 2)
            << w->objectName().toStdString() << " is " << w->width() << " of " << page->width();
        EXPECT_TRUE(form.rect().contains(InWindow(w, &form)))
            << w->objectName().toStdString() << " is cut";
    }
}

// Every tab button of the page control shown whole inside the window.
void CheckTabs(TMainForm &form, const char *pages) {
    SCOPED_TRACE(pages);
    auto *control = Find<QTabWidget>(form, pages);
    // The button bar is found by name, the page control's name with Tabs added: PageControl2 has
    // PageControl2Tabs.
    auto *bar = form.findChild<WrappingTabBar *>(QString(pages) + "Tabs");
    ASSERT_NE(bar, nullptr);
    // The loop below relies on one button for each page. A failed ASSERT leaves only this helper,
    // so the calling test goes on.
    ASSERT_EQ(bar->count(), control->count());
    for (int i = 0; i < bar->count(); ++i) {
        QWidget *tab = bar->Tab(i);
        EXPECT_TRUE(tab->isVisible()) << i;
        // The position of a tab is relative to its parent, so this compares it with the bar's own
        // rectangle; the next check uses window coordinates.
        EXPECT_TRUE(bar->rect().contains(QRect(tab->pos(), tab->size()))) << i << " cut";
        EXPECT_TRUE(form.rect().contains(InWindow(tab, &form))) << i << " outside";
    }
}

// The parameter is the window size. The plain tests below share the suite name without using this
// fixture; there is no clash, because the parameterised suite is registered with the prefix
// WindowSizes/.
class PageLayoutTest : public ::testing::TestWithParam<QSize> {};

TEST_P(PageLayoutTest, EveryPageShowsItsFieldsLabelledCompactAndWhole) {
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);
    form->resize(GetParam());
    Settle();
    // A window can't shrink below its minimum size, so this fails at 800x600 if the pages need
    // more room than that.
    ASSERT_EQ(form->size(), GetParam());
    auto *top = Find<QTabWidget>(*form, "PageControl1");
    for (const char *model : {"A1", "E1"}) {
        Find<QAction>(*form, model)->trigger();
        // Pages 1 and 2 hold a page control of their own, whose pages are visited one by one; page
        // 3 has none and is checked directly.
        for (int pageIndex = 1; pageIndex <= 3; ++pageIndex) {
            top->setCurrentIndex(pageIndex);
            Settle();
            const QString where = QString("%1 %2").arg(model, top->tabText(pageIndex));
            if (pageIndex == 3) {
                CheckPage(*form, top->currentWidget(), where);
                continue;
            }
            const char *inner = pageIndex == 1 ? "PageControl2" : "PageControl3";
            CheckTabs(*form, inner);
            auto *pages = Find<QTabWidget>(*form, inner);
            for (int i = 0; i < pages->count(); ++i) {
                pages->setCurrentIndex(i);
                Settle();
                CheckPage(*form, pages->currentWidget(), where + " " + pages->tabText(i));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    WindowSizes, PageLayoutTest, ::testing::Values(TMainForm::kDefaultSize, QSize(800, 600)),
    [](const auto &info) {
        // Names each case by its size, such as 800x600. Test names allow only letters, digits and
        // underscores, which is why a plain x joins the numbers.
        return QString("%1x%2").arg(info.param.width()).arg(info.param.height()).toStdString();
    });

TEST(PageLayoutTest, TabButtonsAndPageControlChooseTheSamePage) {
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);
    Find<QTabWidget>(*form, "PageControl1")->setCurrentIndex(2);
    auto *pages = Find<QTabWidget>(*form, "PageControl3");
    auto *bar = form->findChild<WrappingTabBar *>("PageControl3Tabs");
    ASSERT_NE(bar, nullptr);
    // Indexes start at 0, so this is the eleventh button. The click tests the way from button to
    // page, and setCurrentIndex below the way from page to button.
    QTest::mouseClick(bar->Tab(10), Qt::LeftButton);
    EXPECT_EQ(pages->currentIndex(), 10);
    EXPECT_EQ(pages->currentWidget()->objectName(), "PositionLimitSheet");
    pages->setCurrentIndex(4);
    // The cast holds only while Tab returns button widgets.
    EXPECT_TRUE(static_cast<QAbstractButton *>(bar->Tab(4))->isChecked());
    EXPECT_FALSE(static_cast<QAbstractButton *>(bar->Tab(10))->isChecked());
    // The page control's own tab bar stays hidden, as the wrapping bar stands in for it.
    EXPECT_FALSE(pages->tabBar()->isVisible());
}

TEST(PageLayoutTest, IconPageNamesTheChosenSymbol) {
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);
    Find<QTabWidget>(*form, "PageControl1")->setCurrentIndex(2);
    Find<QTabWidget>(*form, "PageControl3")->setCurrentIndex(4);
    auto *meaning = Find<QLabel>(*form, "SymbolMeaningLabel");
    EXPECT_EQ(meaning->text(), "") << "no table and symbol chosen";
    AprsSettingsBlock &aprs = form->Image().AprsSettings;
    // The edits go straight to the image, not through the widgets, so the label has to follow the
    // image itself.
    aprs.Edit(aprs.FieldIndex("IconRadioGroup"), 1);
    aprs.Edit(aprs.FieldIndex("TableComboBox"), 0);
    // The symbol list starts at the character '!', so the index is the distance from it: '>' is 62
    // and '!' is 33, which gives 29.
    aprs.Edit(aprs.FieldIndex("SymbolComboBox"), '>' - '!');
    EXPECT_EQ(meaning->text(), "/> Car");
    aprs.Edit(aprs.FieldIndex("TableComboBox"), 1);
    // The escaped text is a single backslash: table 1 puts it before the symbol where table 0 puts
    // a slash.
    EXPECT_EQ(meaning->text(), "\\> Car (overlay)");
    // The built-in icon list shows its items whole.
    auto *icons = Find<QComboBox>(*form, "IconComboBox");
    const int widest = icons->fontMetrics().horizontalAdvance("Kenwood W");
    // Strictly wider than the text, because the box also needs room for its frame and arrow.
    EXPECT_GT(icons->width(), widest);
}

// Model E has no call channels: its Call tab keeps the list tabs where every tab has them and
// says so in a plain note where the list would be.
TEST(PageLayoutTest, ModelECallTabKeepsTheListTabsInPlaceWithAPlainNote) {
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);
    Find<QAction>(*form, "E1")->trigger();
    auto *tabs = Find<QTabBar>(*form, "TabSet1");
    auto *note = Find<QLabel>(*form, "CNALabel");
    Settle();
    // The place on the channel tab is the reference that the other tabs are compared with.
    const QRect onChannels = InWindow(tabs, form.get());
    // Tab 2 comes last on purpose: the checks after the loop look at the note, which is shown on
    // the Call tab.
    for (int tab : {1, 3, 2}) {
        tabs->setCurrentIndex(tab);
        Settle();
        EXPECT_EQ(InWindow(tabs, form.get()), onChannels) << "tab " << tab;
    }
    ASSERT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), "Call Channels not available");
    EXPECT_EQ(note->font(), form->font()) << "a plain note";
    const QRect shown = InWindow(note, form.get());
    // bottom() of a QRect is its last row of pixels, so a note that ends right above the tabs
    // passes.
    EXPECT_LE(shown.bottom(), onChannels.top()) << "above the list tabs";
    EXPECT_LT(shown.left(), form->width() / 2) << "where the list stands";
    tabs->setCurrentIndex(0);
    EXPECT_FALSE(note->isVisible());
}

// The position limit is shown in the unit the Unit page chooses, and "0 = Off" stands apart
// from the number and its unit.
TEST(PageLayoutTest, PositionLimitShowsTheUnitOfTheUnitSetting) {
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);
    Find<QTabWidget>(*form, "PageControl1")->setCurrentIndex(2);
    auto *aprs = Find<QTabWidget>(*form, "PageControl3");
    aprs->setCurrentIndex(10);
    Settle();
    auto *unit = Find<QLabel>(*form, "PositionLimitUnitLabel");
    auto *off = Find<QLabel>(*form, "OffLabel");
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(unit->text(), "miles");
    EXPECT_EQ(off->text(), "0 = Off");
    // Measured from the right edge of the unit to the left edge of the off text; it must be at
    // least as wide as two blanks in the label's font.
    const int gap = off->mapTo(form.get(), QPoint(0, 0)).x() -
                    (unit->mapTo(form.get(), QPoint(0, 0)).x() + unit->width());
    EXPECT_GE(gap, unit->fontMetrics().horizontalAdvance("  "));

    aprs->setCurrentIndex(11);
    Find<QAbstractButton>(*form, "UnitRadioGroup1")->click();
    // The limit page is hidden at this moment, so the label has to change without its page being
    // shown.
    EXPECT_EQ(unit->text(), "km");
    // A unit the image takes from elsewhere too.
    AprsSettingsBlock &block = form->Image().AprsSettings;
    // Index 0 is miles and 1 is km. This edit goes past the buttons, so the label can't depend on
    // clicks alone.
    block.Edit(block.FieldIndex("UnitRadioGroup"), 0);
    EXPECT_EQ(unit->text(), "miles");
    Find<QAbstractButton>(*form, "UnitRadioGroup1")->click();
    aprs->setCurrentIndex(10);
    Settle();
    EXPECT_EQ(unit->text(), "km");
    EXPECT_TRUE(unit->isVisible());
}

TEST(PageLayoutTest, TerminalGivesTheReceivedTextTheLargerPartAndColoursSentLines) {
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);
    Find<QTabWidget>(*form, "PageControl1")->setCurrentIndex(4);
    Settle();
    auto *received = Find<QPlainTextEdit>(*form, "PacketRCVEdit");
    auto *input = Find<QPlainTextEdit>(*form, "PacketXMTEdit");
    EXPECT_GT(received->height(), 2 * input->height());
    EXPECT_FALSE(received->isUndoRedoEnabled()) << "what is shown keeps no undo history";

    // A view made by the test writes into the form's own text box. It is declared after the form
    // and so is destroyed before the box it is attached to.
    PlainTextTerminalView view;
    view.Attach(received);
    // Empties the box first, since the comparison below is with its whole text.
    received->clear();
    view.AppendSent("ID\n");
    view.Append("ID TH-D7\n");
    view.AppendSent("AI 0\n");
    // The box is drawn a moment later, once for all three.
    ASSERT_TRUE(WaitFor([&] { return received->toPlainText() == "ID\nID TH-D7\nAI 0\n"; }))
        << received->toPlainText().toStdString();
    // Each line of text is a block, and the first fragment of a block carries the colour its text
    // was added with. The blocks are sent, received, sent.
    QTextBlock block = received->document()->firstBlock();
    const QColor sent = block.begin().fragment().charFormat().foreground().color();
    block = block.next();
    const QColor reply = block.begin().fragment().charFormat().foreground().color();
    EXPECT_EQ(block.text(), "ID TH-D7");
    EXPECT_NE(sent, reply);
    // A line sent after a reply must go back to the first colour, so the reply's colour may not
    // carry over.
    EXPECT_EQ(block.next().begin().fragment().charFormat().foreground().color(), sent);
}

TEST(PageLayoutTest, ChannelGridHasAHeadingAndReadOnlyColumnsOfTheRecord) {
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);
    auto *grid = Find<QTableWidget>(*form, "ChannelStringGrid");
    ASSERT_EQ(grid->columnCount(), 9);
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "MHz-Name");
    ChannelTable &channels = form->Image().Channels;
    // The first field is in Hz: 00145125000 becomes 145.12500, to which the name is joined with a
    // dash. The offset 000600000 becomes 0.60 in the same way.
    channels.AssignIfChanged(5, "00145125000,0,2,0,1,0,,09,,09,000600000,0,0", "HOME", "");
    // The row is redrawn explicitly before its cells are read.
    channels.UpdateGridRow(5);
    EXPECT_EQ(grid->item(5, 2)->text(), "145.12500-HOME");
    QStringList extra;
    // Columns 3 to 8 give six texts, compared as one list so that a value in the wrong column
    // shows up with its neighbours.
    for (int c = 3; c < 9; ++c)
        extra << grid->item(5, c)->text();
    EXPECT_EQ(extra, (QStringList{"HOME", "", "-", "0.60", "T 88.5", "5 kHz"}));
}

} // namespace
