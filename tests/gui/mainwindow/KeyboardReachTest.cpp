#include "GuiTestSupport.h"

#include "WrappingTabBar.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace quarn;
using namespace quarn::test;

namespace {

class KeyboardReachTest : public WindowTest {};

QWidget *Focused() {
    return QApplication::focusWidget();
}

QString NameOf(const QWidget *w) {
    return w ? w->objectName() : QStringLiteral("(none)");
}

// Whether w is a control a user types into or chooses with (not a tab of a tab list).
bool IsField(QWidget *w) {
    if (!w || qobject_cast<WrappingTabBar *>(w->parentWidget()) || qobject_cast<QTabBar *>(w))
        return false;
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
           qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QAbstractButton *>(w) ||
           qobject_cast<QAbstractItemView *>(w) || qobject_cast<QPlainTextEdit *>(w);
}

void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Focused(), static_cast<Qt::Key>(key), modifiers);
}

// The names of the widgets Tab visits from the focused one, count presses long.
QStringList TabWalk(int count) {
    QStringList walk;
    for (int i = 0; i < count; ++i) {
        Press(Qt::Key_Tab);
        walk << NameOf(Focused());
    }
    return walk;
}

} // namespace

// As a screen reader reads them: every tab list (the pages, the memory lists, the inner pages of
// Radio and APRS) is a page tab list of page tabs only, each with its name and whether it is
// selected, and a tab's press action chooses its page as a click does.
TEST_F(KeyboardReachTest, EveryTabListHoldsNamedPageTabsWhosePressChoosesThePage) {
    auto form = StartForm(NoDevice(), dialogs);
    auto *top = Find<QTabWidget>(*form, "PageControl1");
    auto *lists = Find<QTabBar>(*form, "TabSet1");
    auto *radio = Find<QTabWidget>(*form, "PageControl2");
    auto *aprs = Find<QTabWidget>(*form, "PageControl3");
    const struct {
        int page; // of PageControl1, shown while the list is read
        QWidget *list;
        std::function<int()> current;
        std::function<QString(int)> text;
        int count;
    } cases[] = {
        {0, lists, [&] { return lists->currentIndex(); }, [&](int i) { return lists->tabText(i); },
         lists->count()},
        {1, Find<WrappingTabBar>(*form, "PageControl2Tabs"), [&] { return radio->currentIndex(); },
         [&](int i) { return radio->tabText(i); }, radio->count()},
        {2, Find<WrappingTabBar>(*form, "PageControl3Tabs"), [&] { return aprs->currentIndex(); },
         [&](int i) { return aprs->tabText(i); }, aprs->count()},
        {0, top->tabBar(), [&] { return top->currentIndex(); },
         [&](int i) { return top->tabText(i); }, top->count()},
    };
    int innerTabs = 0;
    for (const auto &c : cases) {
        top->setCurrentIndex(c.page);
        ASSERT_NE(c.list, nullptr);
        SCOPED_TRACE(c.list->objectName().toStdString());
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(c.list);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->role(), QAccessible::PageTabList);
        ASSERT_EQ(list->childCount(), c.count) << "the tabs and nothing else";
        for (int i = c.count - 1; i >= 0; --i) {
            QAccessibleInterface *tab = list->child(i);
            ASSERT_NE(tab, nullptr) << i;
            EXPECT_EQ(tab->role(), QAccessible::PageTab) << i;
            EXPECT_EQ(tab->text(QAccessible::Name), QString(c.text(i)).remove('&')) << i;
            EXPECT_EQ(list->indexOfChild(tab), i);
            QAccessibleActionInterface *action = tab->actionInterface();
            ASSERT_NE(action, nullptr) << i;
            ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
            action->doAction(QAccessibleActionInterface::pressAction());
            EXPECT_EQ(c.current(), i) << "the press chooses the page";
            for (int j = 0; j < c.count; ++j)
                EXPECT_EQ(list->child(j)->state().selected, j == i) << i << " pressed, " << j;
            innerTabs += c.page != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(innerTabs, 18);
}

// From the main tab bar, Tab goes into the page shown, whichever inner page is chosen; the
// inner tab row is one stop, and Ctrl+Tab, Ctrl+Shift+Tab and the arrow keys choose inner pages.
TEST_F(KeyboardReachTest, TabFromTheMainTabBarReachesAFieldOfEveryPage) {
    auto form = StartForm(NoDevice(), dialogs);
    auto *top = Find<QTabWidget>(*form, "PageControl1");
    auto enterFromTheTabBar = [&](QWidget *page, const QString &where) {
        top->tabBar()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(WaitFor([&] { return top->tabBar()->hasFocus(); }));
        Press(Qt::Key_Tab);
        QWidget *now = Focused();
        EXPECT_TRUE(IsField(now) && page->isAncestorOf(now))
            << where.toStdString() << ": Tab went to " << NameOf(now).toStdString();
    };
    for (int p = 0; p < top->count(); ++p) {
        top->setCurrentIndex(p);
        auto *inner = top->currentWidget()->findChild<QTabWidget *>();
        if (!inner) {
            enterFromTheTabBar(top->currentWidget(), top->tabText(p));
            continue;
        }
        for (int i = 0; i < inner->count(); ++i) {
            inner->setCurrentIndex(i);
            enterFromTheTabBar(inner->currentWidget(), top->tabText(p) + " " + inner->tabText(i));
        }
        inner->setCurrentIndex(0);
    }

    // Inside the APRS page: Ctrl+Tab from a field goes round the main pages, from the tab row
    // round the APRS pages.
    top->setCurrentIndex(2);
    auto *aprs = Find<QTabWidget>(*form, "PageControl3");
    auto *row = Find<WrappingTabBar>(*form, "PageControl3Tabs");
    Find<QLineEdit>(*form, "MyCallEdit")->setFocus();
    ASSERT_TRUE(WaitFor([&] { return Focused() && Focused()->objectName() == "MyCallEdit"; }));
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(top->currentIndex(), 3) << "the next main page";
    EXPECT_EQ(aprs->currentIndex(), 0) << "the APRS page stays";
    Press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(top->currentIndex(), 2);
    Find<QLineEdit>(*form, "MyCallEdit")->setFocus();
    ASSERT_TRUE(WaitFor([&] { return Focused() && Focused()->objectName() == "MyCallEdit"; }));

    // Tab from the page's last field reaches the row at its current tab, once.
    EXPECT_TRUE(TabWalk(1).contains(row->Tab(0)->objectName()));
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(aprs->currentIndex(), 1);
    EXPECT_EQ(Focused(), row->Tab(1)) << "the focus follows the chosen tab";
    Press(Qt::Key_Right);
    EXPECT_EQ(aprs->currentIndex(), 2);
    Press(Qt::Key_End);
    EXPECT_EQ(aprs->currentIndex(), 11);
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(aprs->currentIndex(), 0) << "round to the first page";
    Press(Qt::Key_Left);
    EXPECT_EQ(aprs->currentIndex(), 0);
    EXPECT_EQ(top->currentIndex(), 2);
    const QStringList after = TabWalk(1);
    for (int i = 0; i < row->count(); ++i)
        EXPECT_FALSE(after.contains(row->Tab(i)->objectName())) << "the row is one stop";
}

// Tab visits the memory editor in the order its controls stand: each tone box before its list.
TEST_F(KeyboardReachTest, TabOrderOfTheMemoryEditorFollowsItsLayout) {
    auto form = StartForm(NoDevice(), dialogs);
    Find<QLineEdit>(*form, "RxFreqEdit")->setFocus();
    ASSERT_TRUE(WaitFor([&] { return Focused() && Focused()->objectName() == "RxFreqEdit"; }));
    const QStringList walk = TabWalk(16);
    const QStringList order = {"RxStepComboBox", "CTSSCheckBox", "CTSSComboBox",
                               "ToneCheckBox",   "ToneComboBox", "MemoryNameEdit"};
    for (const QString &name : order)
        EXPECT_TRUE(walk.contains(name)) << name.toStdString();
    for (int i = 1; i < order.size(); ++i)
        EXPECT_LT(walk.indexOf(order[i - 1]), walk.indexOf(order[i]))
            << order[i - 1].toStdString() << " before " << order[i].toStdString() << " in "
            << walk.join(' ').toStdString();
}

// The terminal's input box is no trap: Tab moves on (the radio has no use for a tab character),
// and nothing is typed into the box.
TEST_F(KeyboardReachTest, TabLeavesTheTerminalInput) {
    auto form = StartForm(NoDevice(), dialogs);
    auto *top = Find<QTabWidget>(*form, "PageControl1");
    top->setCurrentIndex(top->count() - 1);
    auto *input = Find<QPlainTextEdit>(*form, "PacketXMTEdit");
    input->setFocus();
    ASSERT_TRUE(WaitFor([&] { return Focused() == input; }));
    Press(Qt::Key_Tab);
    EXPECT_NE(Focused(), input);
    EXPECT_TRUE(input->toPlainText().isEmpty());
}

// The window opens with the focus in the channel list, so the editor shows its current row, the
// first channel, from the start: after a load or a read the editor holds that channel's values.
TEST_F(KeyboardReachTest, TheWindowOpensWithTheFocusInTheChannelList) {
    auto form = StartForm(NoDevice(), dialogs);
    auto *grid = Find<QAbstractItemView>(*form, "ChannelStringGrid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(Focused(), grid) << NameOf(Focused()).toStdString();
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp go round the main pages from a field of
// every page and from the list tabs; Tab from the main tabs then enters the page shown.
TEST_F(KeyboardReachTest, CtrlTabAndCtrlPageKeysGoRoundTheMainPagesFromEveryPage) {
    auto form = StartForm(NoDevice(), dialogs);
    auto *top = Find<QTabWidget>(*form, "PageControl1");
    const int count = top->count();
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int step;
    } keys[] = {{Qt::Key_Tab, Qt::ControlModifier, 1},
                {Qt::Key_PageDown, Qt::ControlModifier, 1},
                {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
                {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, -1},
                {Qt::Key_PageUp, Qt::ControlModifier, -1}};
    for (int page = 0; page < count; ++page) {
        for (const auto &k : keys) {
            top->setCurrentIndex(page);
            QWidget *inner = top->currentWidget();
            if (auto *pages = inner->findChild<QTabWidget *>())
                inner = pages->currentWidget();
            // A field of the page, and on the first page the list tabs too.
            QWidget *field = nullptr;
            for (QWidget *w : inner->findChildren<QWidget *>())
                if (IsField(w) && w->isVisible() && w->isEnabled()) {
                    field = w;
                    break;
                }
            ASSERT_NE(field, nullptr) << page;
            for (QWidget *from :
                 {field,
                  page == 0 ? static_cast<QWidget *>(Find<QTabBar>(*form, "TabSet1")) : field}) {
                top->setCurrentIndex(page);
                from->setFocus(Qt::OtherFocusReason);
                ASSERT_TRUE(WaitFor([&] { return Focused() == from; }));
                Press(k.key, k.modifiers);
                EXPECT_EQ(top->currentIndex(), (page + k.step + count) % count)
                    << "from " << NameOf(from).toStdString() << " on page " << page << ", key "
                    << k.key << " " << k.modifiers.toInt();
            }
        }
    }
    Press(Qt::Key_Tab);
    EXPECT_TRUE(top->currentWidget()->isAncestorOf(Focused())) << NameOf(Focused()).toStdString();
}

// Tab into a group of radio buttons lands on its checked button, and the next Tab leaves it;
// Shift+Tab does the same from the other side.
TEST_F(KeyboardReachTest, TabIntoARadioGroupLandsOnItsCheckedButton) {
    auto form = StartForm(NoDevice(), dialogs);
    auto *plus = Find<QAbstractButton>(*form, "PlusShiftRadioButton");
    plus->click();
    ASSERT_TRUE(plus->isChecked());
    Find<QComboBox>(*form, "RxStepComboBox")->setFocus();
    ASSERT_TRUE(WaitFor([&] { return NameOf(Focused()) == "RxStepComboBox"; }));
    Press(Qt::Key_Tab);
    EXPECT_TRUE(WaitFor([&] { return NameOf(Focused()) == "PlusShiftRadioButton"; }, 2000))
        << NameOf(Focused()).toStdString();
    Press(Qt::Key_Space);
    EXPECT_TRUE(plus->isChecked()) << "Space keeps the choice";
    Press(Qt::Key_Tab);
    EXPECT_TRUE(WaitFor([&] { return NameOf(Focused()) == "ReverseCheckBox"; }, 2000))
        << NameOf(Focused()).toStdString() << "one stop for the group";
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(WaitFor([&] { return NameOf(Focused()) == "PlusShiftRadioButton"; }, 2000))
        << NameOf(Focused()).toStdString();
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(WaitFor([&] { return NameOf(Focused()) == "RxStepComboBox"; }, 2000))
        << NameOf(Focused()).toStdString();
    // The arrow keys choose within the group.
    plus->setFocus(Qt::OtherFocusReason);
    Press(Qt::Key_Right);
    EXPECT_TRUE(Find<QAbstractButton>(*form, "MinusShiftRadioButton")->isChecked());
}

// A screen reader's Toggle action on a button does what a click does: the memory editor shows
// the transmit row for "Split Channel" and the offset row for "+Shift", as Space does.
TEST_F(KeyboardReachTest, AScreenReadersToggleActionMovesTheEditorAsAClickDoes) {
    auto form = StartForm(NoDevice(), dialogs);
    auto act = [&](const char *name) {
        QAccessibleInterface *button =
            QAccessible::queryAccessibleInterface(Find<QWidget>(*form, name));
        ASSERT_NE(button, nullptr);
        QAccessibleActionInterface *actions = button->actionInterface();
        ASSERT_NE(actions, nullptr);
        const QString action =
            actions->actionNames().contains(QAccessibleActionInterface::toggleAction())
                ? QAccessibleActionInterface::toggleAction()
                : QAccessibleActionInterface::pressAction();
        actions->doAction(action);
        QCoreApplication::processEvents();
    };
    act("SplitRadioButton");
    EXPECT_TRUE(Find<QWidget>(*form, "TxFreqEdit")->isVisible());
    EXPECT_TRUE(form->Image().Editor.Controls.TxControlsVisible);
    act("PlusShiftRadioButton");
    EXPECT_TRUE(Find<QWidget>(*form, "OffsetFreqEdit")->isVisible());
    EXPECT_FALSE(Find<QWidget>(*form, "TxFreqEdit")->isVisible());
    act("CTSSCheckBox");
    EXPECT_TRUE(form->Image().Editor.Controls.CTSSCheckBox);
    act("ToneCheckBox");
    EXPECT_TRUE(form->Image().Editor.Controls.ToneCheckBox);
    EXPECT_FALSE(Find<QAbstractButton>(*form, "CTSSCheckBox")->isChecked()) << "they exclude";
    // A settings page's box, too.
    Find<QTabWidget>(*form, "PageControl1")->setCurrentIndex(1);
    auto *beep = Find<QAbstractButton>(*form, "AutoOffsetCheckBox");
    ASSERT_NE(beep, nullptr);
    const int field = form->Image().RadioSettings.FieldIndex("AutoOffsetCheckBox");
    const int before = form->Image().RadioSettings.At(field).Number;
    act("AutoOffsetCheckBox");
    EXPECT_NE(form->Image().RadioSettings.At(field).Number, before);
}
