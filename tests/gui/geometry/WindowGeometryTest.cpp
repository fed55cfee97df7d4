#include "GuiTestSupport.h"

#include "MemoryChannelsPage.h"
#include "RadioSimProcess.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace quarn;
using namespace quarn::test;

namespace {

class WindowGeometryTest : public WindowTest {};

void Settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

std::string Describe(const QRect &r) {
    return QString("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

QScreen *ScreenNamed(const char *name) {
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

// The window, frame and all, lies on the available area of the screen it is on.
void ExpectOnItsScreen(TMainForm &form, const std::string &where) {
    SCOPED_TRACE(where);
    Settle();
    QScreen *screen = form.screen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    EXPECT_TRUE(area.contains(form.frameGeometry()))
        << Describe(form.frameGeometry()) << " on " << Describe(area) << " of "
        << screen->name().toStdString() << " at scale "
        << qEnvironmentVariable("QT_SCALE_FACTOR", "1").toStdString();
    EXPECT_GE(form.width(), form.minimumWidth());
    EXPECT_GE(form.height(), form.minimumHeight());
}

// A window as a run at another scale or on another screen left it.
void KeepGeometry(const QRect &geometry) {
    TMainForm old;
    old.setGeometry(geometry);
    QSettings settings("Bovanti", "Quarn");
    settings.setValue("Positions/Geometry", old.saveGeometry());
    settings.setValue("Positions/FormLeft", geometry.x());
    settings.setValue("Positions/FormTop", geometry.y());
    settings.sync();
}

QRect InWindow(const QWidget *w, const QWidget *window) {
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// The controls a user reads or uses, not the panels and groups that hold them.
bool IsControl(const QWidget *w) {
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w) ||
           qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QTabBar *>(w);
}

// Every control of the page that shows lies inside the window, at least as large as it needs,
// and overlaps no other control.
void ExpectEveryControlShows(TMainForm &form, QWidget *page, const std::string &where) {
    SCOPED_TRACE(where);
    QList<QWidget *> shown;
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisible() || !IsControl(w) || qobject_cast<QComboBox *>(w->parentWidget()) ||
            qobject_cast<QAbstractSpinBox *>(w->parentWidget()) ||
            qobject_cast<QAbstractItemView *>(w->parentWidget()) ||
            // The spin buttons' halves are drawn small on purpose.
            w->parentWidget()->inherits("quarn::TCSpinButton") ||
            qobject_cast<QAbstractItemView *>(w->parentWidget() ? w->parentWidget()->parentWidget()
                                                                : nullptr))
            continue;
        shown << w;
        const std::string name =
            w->objectName().toStdString() + " (" + w->metaObject()->className() + ")";
        const QRect rect = InWindow(w, &form);
        EXPECT_TRUE(form.rect().contains(rect)) << name << " at " << Describe(rect) << " is cut";
        const QSize least = w->minimumSizeHint();
        if (least.isValid() && !qobject_cast<QAbstractItemView *>(w)) {
            EXPECT_GE(w->height(), least.height()) << name << " is squeezed";
            EXPECT_GE(w->width(), least.width()) << name << " is squeezed";
        }
    }
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j) {
            if (shown[i]->isAncestorOf(shown[j]) || shown[j]->isAncestorOf(shown[i]))
                continue;
            const QRect a = InWindow(shown[i], &form), b = InWindow(shown[j], &form);
            EXPECT_FALSE(a.intersects(b))
                << shown[i]->objectName().toStdString() << " " << Describe(a) << " overlaps "
                << shown[j]->objectName().toStdString() << " " << Describe(b);
        }
}

} // namespace

TEST_F(WindowGeometryTest, AFirstStartOpensWholeOnTheScreen) {
    auto form = StartForm(NoDevice(), dialogs);
    ExpectOnItsScreen(*form, "built-in size and place");
}

// The size and place kept by a run at scale 1 on a large screen, or on a screen that is gone,
// are put onto the screen there is.
TEST_F(WindowGeometryTest, AKeptSizeAndPlaceAreFittedOntoTheScreen) {
    const QRect kept[] = {{388, 230, 1800, 1000},
                          {100, 60, 1500, 900},
                          {2500, 800, 900, 640},
                          {-900, -300, 900, 640}};
    for (const QRect &geometry : kept) {
        KeepGeometry(geometry);
        auto form = StartForm(NoDevice(), dialogs);
        ExpectOnItsScreen(*form, "kept " + Describe(geometry));
        form->close();
    }
}

// Moved to a smaller screen, the window is fitted onto that one.
TEST_F(WindowGeometryTest, AScreenChangeFitsTheWindowOntoTheNewScreen) {
    QScreen *small = ScreenNamed("Small");
    ASSERT_NE(small, nullptr) << "the test's screens are in screens.json";
    auto form = StartForm(NoDevice(), dialogs);
    form->resize(form->screen()->availableSize() - QSize(40, 60));
    form->windowHandle()->setScreen(small);
    ASSERT_TRUE(WaitFor([&] { return form->screen() == small; }));
    ExpectOnItsScreen(*form, "on the small screen");
}

// Made as small as it goes, or kept that small by an earlier run, every control of the memory
// editor still shows, for each list.
TEST_F(WindowGeometryTest, AtItsMinimumSizeEveryControlShows) {
    KeepGeometry(QRect(100, 100, 500, 350));
    auto form = StartForm(NoDevice(), dialogs);
    Settle();
    EXPECT_GT(form->width(), 500) << "the window has a minimum size";
    EXPECT_GT(form->height(), 350) << "the window has a minimum size";
    form->resize(300, 200);
    Settle();
    EXPECT_GT(form->width(), 300);
    EXPECT_LE(form->minimumWidth(), form->screen()->availableSize().width());
    EXPECT_LE(form->minimumHeight(), form->screen()->availableSize().height());
    auto *page = Find<QWidget>(*form, "MemoryChannelsSheet");
    auto *lists = Find<QTabBar>(*form, "TabSet1");
    // A split channel: the editor shows its transmit row.
    form->Image().Channels.AssignIfChanged(1, "00145000000,1,0,0,0,0,,09,,09,,0,0", "SPLIT",
                                           "00146000000,1,");
    form->Image().Channels.UpdateGridRow(1);
    Find<QTableWidget>(*form, "ChannelStringGrid")->setCurrentCell(1, 1);
    ASSERT_TRUE(Find<QWidget>(*form, "TxFreqEdit")->isVisible());
    for (const char *model : {"A1", "E1"}) {
        Find<QAction>(*form, model)->trigger();
        for (int tab = 0; tab < lists->count(); ++tab) {
            lists->setCurrentIndex(tab);
            Settle();
            ExpectEveryControlShows(*form, page,
                                    std::string(model) + " " + lists->tabText(tab).toStdString());
        }
        lists->setCurrentIndex(0);
    }

    // And every other page, with its inner pages.
    auto *top = Find<QTabWidget>(*form, "PageControl1");
    for (int p = 1; p < top->count(); ++p) {
        top->setCurrentIndex(p);
        form->resize(300, 200);
        Settle();
        auto *inner = top->currentWidget()->findChild<QTabWidget *>();
        for (int i = 0; i < (inner ? inner->count() : 1); ++i) {
            if (inner)
                inner->setCurrentIndex(i);
            Settle();
            // Built by appending: GCC 12 at -O3 warns falsely about "literal" + string.
            std::string where = top->tabText(p).toStdString();
            if (inner)
                where.append(" ").append(inner->tabText(i).toStdString());
            ExpectEveryControlShows(*form, inner ? inner->currentWidget() : top->currentWidget(),
                                    where);
        }
    }
    EXPECT_LE(form->minimumHeight(), form->screen()->availableSize().height());
}

// The channel text shows a frequency and an eight-character name whole at every size; room
// beyond the columns' own widths goes to the channel text and the name, not to Step.
TEST_F(WindowGeometryTest, TheChannelGridGivesItsRoomToTheChannelTextAndTheName) {
    auto form = StartForm(NoDevice(), dialogs);
    auto *grid = Find<QTableWidget>(*form, "ChannelStringGrid");
    ChannelTable &channels = form->Image().Channels;
    channels.AssignIfChanged(3, "00147630000,1,0,0,0,0,,09,,09,000000000,0,0", "HOSPITAL", "");
    channels.UpdateGridRow(3);
    const QString text = grid->item(3, MemoryChannelsPage::TextColumn)->text();
    ASSERT_EQ(text, "147.63000-HOSPITAL");
    const int needed = grid->fontMetrics().horizontalAdvance(text) + 6;
    const int step = grid->columnWidth(MemoryChannelsPage::StepColumn);
    auto columns = [grid] {
        int total = 0;
        for (int c = 0; c < grid->columnCount(); ++c)
            total += grid->columnWidth(c);
        return total;
    };
    // As small as the window goes, the columns have their own widths.
    form->resize(form->minimumSize());
    Settle();
    const int natural = columns();
    const int name = grid->columnWidth(MemoryChannelsPage::NameColumn);
    for (const QSize size :
         {form->minimumSize(), TMainForm::kDefaultSize, form->screen()->availableSize()}) {
        form->resize(size);
        Settle();
        SCOPED_TRACE(QString("%1x%2").arg(form->width()).arg(form->height()).toStdString());
        EXPECT_GE(grid->columnWidth(MemoryChannelsPage::TextColumn), needed) << "MHz-Name is cut";
        EXPECT_EQ(grid->columnWidth(MemoryChannelsPage::StepColumn), step);
        // The room beyond the columns' own widths fills the grid, in MHz-Name and Name.
        const int room = grid->viewport()->width() - natural;
        if (room <= 0) {
            EXPECT_EQ(columns(), natural);
            continue;
        }
        EXPECT_LE(columns(), grid->viewport()->width());
        EXPECT_GE(columns(), grid->viewport()->width() - 2);
        if (room > 30) {
            EXPECT_GT(grid->columnWidth(MemoryChannelsPage::NameColumn), name)
                << "Name takes a part";
        }
    }
}

// A read fills the list and the editor: neither moves sideways nor changes its width.
TEST_F(WindowGeometryTest, AReadLeavesTheListAndTheEditorInPlace) {
#ifdef _WIN32
    SKIP_ON_WINDOWS("the virtual radio is reached through the broker in the main window tests");
#endif
    RadioSimProcess sim({"--unpaced", "--fill", "150"});
    auto form = StartForm(sim.PtyPath(), dialogs);
    Settle();
    auto *grid = Find<QTableWidget>(*form, "ChannelStringGrid");
    auto *editor = Find<QWidget>(*form, "EditorPanel");
    const QRect list = InWindow(grid, form.get()), panel = InWindow(editor, form.get());
    const int width = form->width();
    Find<QAction>(*form, "Readradio1")->trigger();
    ASSERT_TRUE(SaysBackupKept(*form)) << StatusText(*form).toStdString();
    for (int row : {0, 4, 13}) {
        grid->setCurrentCell(row, 1);
        Settle();
        EXPECT_EQ(form->width(), width);
        const QRect listNow = InWindow(grid, form.get()), panelNow = InWindow(editor, form.get());
        EXPECT_EQ(listNow.x(), list.x()) << "row " << row;
        EXPECT_EQ(listNow.width(), list.width()) << "row " << row;
        EXPECT_EQ(panelNow.x(), panel.x()) << "row " << row;
        EXPECT_EQ(panelNow.width(), panel.width()) << "row " << row;
    }
}

// The transmit row of a split channel: its label stands apart from its field, and its step list
// shows its item whole, at the window's size and at its minimum.
TEST_F(WindowGeometryTest, TheTransmitRowKeepsItsLabelApartAndItsStepListWhole) {
    auto form = StartForm(NoDevice(), dialogs);
    Find<QAbstractButton>(*form, "SplitRadioButton")->click();
    auto *label = Find<QLabel>(*form, "TransmitLabel");
    auto *field = Find<QLineEdit>(*form, "TxFreqEdit");
    auto *step = Find<QComboBox>(*form, "TxStepComboBox");
    ASSERT_TRUE(field->isVisible());
    for (const QSize size : {form->size(), QSize(300, 200)}) {
        form->resize(size);
        Settle();
        SCOPED_TRACE(QString("%1x%2").arg(form->width()).arg(form->height()).toStdString());
        const int gap = field->mapTo(form.get(), QPoint(0, 0)).x() -
                        (label->mapTo(form.get(), QPoint(0, 0)).x() + label->width());
        EXPECT_GE(gap, 4) << "the label touches its field";
        EXPECT_GE(step->width(), step->sizeHint().width()) << "the step list is squeezed";
        EXPECT_GE(step->width(), step->fontMetrics().horizontalAdvance(step->currentText()) + 20);
        // The offset row stands where the transmit row stood.
        EXPECT_EQ(Find<QWidget>(*form, "OffsetFreqEdit")->x(), field->x());
    }
}
