/*
 * Feeds received packet lines to the main window and checks what its APRS views, terminal, log and
 * exports make of them. The tests open a window and call SetUpPage, which stores a known position,
 * unit and call and finds the views; only then can RowOf and Cell read the table. Three tests open
 * the window with no device, and where these need lines Receive hands them straight to the
 * exchange. The other runs a simulated radio, so the same kinds of lines arrive over a real port.
 * Expected distances and bearings all follow from the position SetUpPage stores, so a change there
 * changes them too.
 */
#include "GuiTestSupport.h"

#include "AprsMapView.h"
#include "AprsMonitorCommands.h"
#include "AprsViews.h"
#include "PacketTerminalPage.h"
#include "QtTransferPorts.h"
#include "RadioSimProcess.h"
#include "TempDir.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace quarn;
using namespace quarn::test;

namespace {

// Each test gets a fixture of its own, so the window, the views pointer and the table's rows start
// afresh.
class HeardViewsTest : public WindowTest {
protected:
    // My Position 47°36.000' N 122°20.000' W, distances in km, My Call N0CALL-7.
    void SetUpPage(TMainForm &form) {
        // The block is written before the page is switched to. The test that changes the unit
        // later calls RefreshViewpoint before it reads the cells again.
        AprsSettingsBlock &aprs = form.Image().AprsSettings;
        auto store = [&](const char *control, const std::string &text) {
            aprs.Store(aprs.FieldIndex(control), text);
        };
        // Radio groups are stored by the index of the chosen button: here 1 is west for
        // EWRadioGroup and kilometres for UnitRadioGroup, whose 0 gives miles.
        auto choose = [&](const char *control, int index) {
            aprs.Store(aprs.FieldIndex(control), index);
        };
        store("MyCallEdit", "N0CALL-7");
        store("LatDegEdit", "47");
        store("LatMinEdit", "36.000");
        choose("NSRadioGroup", 0);
        store("LongDegEdit", "122");
        store("LongMinEdit", "20.000");
        choose("EWRadioGroup", 1);
        choose("UnitRadioGroup", 1);
        // The views are on the last page of PageControl1. Visibility is waited for because the
        // tests go on to compare widths, map points and keyboard focus.
        auto *top = Find<QTabWidget>(form, "PageControl1");
        top->setCurrentIndex(top->count() - 1);
        views = form.findChild<AprsViews *>("AprsViews");
        ASSERT_NE(views, nullptr);
        ASSERT_TRUE(WaitFor([&] { return views->isVisible(); }));
    }

    // What the port hands over, cut into pieces as a serial line does.
    static void Receive(TMainForm &form, const std::string &lines) {
        // Seven bytes fit no line, so the receiver has to join the pieces: the eighth piece of
        // kLines is "d WA\r\nK", the end of one line and the start of the next. The last piece may
        // be shorter, as substr stops at the end of the text.
        for (std::size_t at = 0; at < lines.size(); at += 7)
            form.Exchange().ComThread1PacketReceived(lines.substr(at, 7));
    }

    // Asks the view's own model, so the row is the one on display and moves with the sort order;
    // look it up anew after each sort or Receive. -1 means that the call has no row.
    int RowOf(const QString &call) const {
        QAbstractItemModel *model = views->HeardView()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, HeardTableModel::Call).data().toString() == call)
                return row;
        return -1;
    }
    QString Cell(const QString &call, int column) const {
        return views->HeardView()->model()->index(RowOf(call), column).data().toString();
    }

    // Set by SetUpPage and owned by the form, so it must not be used before that call or after the
    // form is gone.
    AprsViews *views = nullptr;
};

// One line for each case: two positions, a status, a message to My Call, a bulletin, an object and
// a line that is no packet. Positions are degrees and minutes run together, so 4740.02N is
// 47°40.02' north. The "_" after FIELDDAY marks the object as killed, and "{12" is the message's
// number, not part of its text. The first line ends in \r\n and the others in \r, so both endings
// are covered.
const char kLines[] = "N7TUG-8>APRX29,WIDE1-1:!4740.02N/12223.58WsBallard WA\r\n"
                      "K7ABC>APRS,WIDE2-1*:=4736.00N/12210.00W-Home\r"
                      "K6TZ-11>APTW14,K6ERN,W6SCE-10*:>Monitoring\r"
                      "W1AW>APRS::N0CALL-7 :hello there{12\r"
                      "W1AW>APRS::BLN1     :net at 8\r"
                      "W1AW>APRS:;FIELDDAY _041200z4740.00N/12220.00WEField day\r"
                      "ID TH-D7\r";

// Works on one growing set of stations: later steps rely on the rows, packet counts and distances
// left by earlier ones, so their order matters.
TEST_F(HeardViewsTest, TheHeardTableAndTheMapFollowReceivedLines) {
    auto form = StartForm(NoDevice(), dialogs);
    SetUpPage(*form);
    AprsHeardView *table = views->HeardView();
    AprsMapView *map = views->MapView();
    EXPECT_EQ(table->model()->rowCount(), 0);
    EXPECT_EQ(map->ShownStations(), 0);

    Receive(*form, kLines);
    ASSERT_EQ(table->model()->rowCount(), 5) << "four calls and an object";
    EXPECT_EQ(Cell("N7TUG-8", HeardTableModel::Type), "position");
    EXPECT_EQ(Cell("N7TUG-8", HeardTableModel::Packets), "1");
    // N7TUG-8 lies 4.02' north, about 7.4 km, and 3.58' west, about 4.5 km at this latitude. That
    // makes 8.7 km, at 31 degrees west of north, or 329.
    EXPECT_EQ(Cell("N7TUG-8", HeardTableModel::Distance), "8.7 km");
    EXPECT_EQ(Cell("N7TUG-8", HeardTableModel::Bearing), "329\u00b0 NNW");
    EXPECT_EQ(Cell("N7TUG-8", HeardTableModel::Comment), "Ballard WA");
    EXPECT_TRUE(Cell("N7TUG-8", HeardTableModel::Symbol).startsWith("/s"));
    // 10' of longitude at 47°36' is 10 x 1.85 km x cos(47.6°), about 12.5 km, due east as the
    // latitude is the same.
    EXPECT_EQ(Cell("K7ABC", HeardTableModel::Distance), "12.5 km");
    EXPECT_EQ(Cell("K7ABC", HeardTableModel::Bearing), "90\u00b0 E");
    EXPECT_EQ(Cell("K6TZ-11", HeardTableModel::Comment), "Monitoring");
    // A status carries no position, so the cell stays empty. The comment checked just before shows
    // that the row itself exists.
    EXPECT_EQ(Cell("K6TZ-11", HeardTableModel::Distance), "");
    EXPECT_EQ(Cell("FIELDDAY", HeardTableModel::Type), "object, killed");

    // Each row reads as one sentence.
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(table);
    ASSERT_NE(access, nullptr);
    ASSERT_NE(access->tableInterface(), nullptr);
    QAccessibleInterface *first = access->tableInterface()->cellAt(RowOf("K7ABC"), 0);
    ASSERT_NE(first, nullptr);
    const QString sentence = first->text(QAccessible::Name);
    EXPECT_TRUE(sentence.startsWith("K7ABC, position, last heard ")) << sentence.toStdString();
    EXPECT_TRUE(sentence.contains(", 1 packet, 12.5 kilometres at 90 degrees east, symbol /-"))
        << sentence.toStdString();
    EXPECT_TRUE(sentence.endsWith(", comment Home.")) << sentence.toStdString();
    // The first cell has the sentence as its name; a cell further along the row offers the same
    // sentence as its description.
    EXPECT_EQ(access->tableInterface()->cellAt(RowOf("K7ABC"), 5)->text(QAccessible::Description),
              sentence);

    // The map: the two stations with a position, east to the right, north-north-west up left.
    EXPECT_EQ(map->ShownStations(), 2) << "the killed object is off the map";
    // The farthest station is at 12.5 km: two rings of 5 km would end at 10, three reach 15.
    EXPECT_DOUBLE_EQ(map->Step(), 5);
    EXPECT_EQ(map->Rings(), 3);
    EXPECT_EQ(map->Summary(), "2 stations around My Position, rings every 5 km up to 15 km.");
    EXPECT_EQ(map->accessibleDescription(), map->Summary());
    const QPointF centre(map->width() / 2.0, map->height() / 2.0);
    // Find's result is dereferenced at once, so both calls must have been heard by now.
    // StationPoint can come back without a point, hence the check before x and y are read.
    const auto east = map->StationPoint(*form->AprsMonitor().Monitor().Heard.Find("K7ABC"));
    const auto north = map->StationPoint(*form->AprsMonitor().Monitor().Heard.Find("N7TUG-8"));
    ASSERT_TRUE(east && north);
    EXPECT_GT(east->x(), centre.x());
    EXPECT_NEAR(east->y(), centre.y(), 1);
    EXPECT_LT(north->x(), centre.x());
    EXPECT_LT(north->y(), centre.y());

    // Messages to My Call and bulletins.
    QTreeWidget *messages = views->MessagesView();
    // Only the line to N0CALL-7 and the bulletin count; the object W1AW sent does not appear here.
    ASSERT_EQ(messages->topLevelItemCount(), 2);
    EXPECT_EQ(messages->topLevelItem(0)->text(3), "net at 8") << "newest first";
    EXPECT_EQ(messages->topLevelItem(1)->text(1), "W1AW");
    EXPECT_EQ(messages->topLevelItem(1)->text(3), "hello there");

    // The same station again: its row follows, and a sort by packets puts it first.
    Receive(*form, "K7ABC>APRS:=4736.00N/12200.00W-Moving\r"
                   "K7ABC>APRS:=4736.00N/12200.00W-Moved\r");
    // A known call updates its row instead of adding one. Two more packets make three, and 20' of
    // longitude doubles the distance to 25.0 km, which needs the wider ring step.
    EXPECT_EQ(table->model()->rowCount(), 5);
    EXPECT_EQ(Cell("K7ABC", HeardTableModel::Packets), "3");
    EXPECT_EQ(Cell("K7ABC", HeardTableModel::Distance), "25.0 km");
    EXPECT_EQ(map->Step(), 10);
    table->sortByColumn(HeardTableModel::Packets, Qt::DescendingOrder);
    EXPECT_EQ(RowOf("K7ABC"), 0);
    table->sortByColumn(HeardTableModel::Distance, Qt::AscendingOrder);
    // FIELDDAY is 4' north, about 7.4 km, ahead of 8.7 and 25.0 km. It is killed and off the map,
    // yet keeps its row and its distance.
    EXPECT_EQ(RowOf("FIELDDAY"), 0) << "nearest first";
    EXPECT_EQ(RowOf("N7TUG-8"), 1);
    EXPECT_EQ(RowOf("K7ABC"), 2);
    EXPECT_GT(RowOf("K6TZ-11"), 2) << "no distance last";

    // The unit of the APRS page decides, once the views are shown again.
    form->Image().AprsSettings.Store(form->Image().AprsSettings.FieldIndex("UnitRadioGroup"), 0);
    form->AprsMonitor().RefreshViewpoint();
    EXPECT_EQ(Cell("K7ABC", HeardTableModel::Distance), "15.5 mi");

    // Nothing of this changed the terminal: it shows the lines as they came.
    auto *terminal = Find<QPlainTextEdit>(*form, "PacketRCVEdit");
    // The table is read straight after Receive, but the terminal is waited for. "Moved" is in the
    // last line sent, so once it shows, the earlier lines can be checked without waiting.
    ASSERT_TRUE(WaitFor([&] { return terminal->toPlainText().contains("Moved"); }));
    EXPECT_TRUE(terminal->toPlainText().contains("N7TUG-8>APRX29,WIDE1-1:!4740.02N/12223.58WsBallard WA"));
    EXPECT_TRUE(terminal->toPlainText().contains("ID TH-D7"));

    // While a transfer runs, lines go to the transfer as before and the views stay.
    form->Exchange().TransferInProgress = true;
    // A valid position from a station so far seen only as a relay in K6TZ-11's path: outside a
    // transfer it would make a sixth row.
    Receive(*form, "W6SCE-10>APRS:!3400.00N/11800.00W#digi\r");
    form->Exchange().TransferInProgress = false;
    EXPECT_EQ(table->model()->rowCount(), 5);
}

// End to end: the virtual radio prints heard packets on its port as the radio's TNC does, and
// the window, sending nothing, shows them in the terminal, the table and on the map.
TEST_F(HeardViewsTest, LinesTheRadioPrintsReachTheViewsOverTheSerialPort) {
#ifdef _WIN32
    SKIP_ON_WINDOWS("the virtual radio runs on the host and cannot read the file written here");
#endif
    const TempDir dir;
    {
        // The inner scope closes the stream, so the file is complete before the virtual radio
        // starts to read it.
        std::ofstream heard(dir.File("heard.txt"), std::ios::binary);
        heard << "N7TUG-8>APRX29,WIDE1-1:!4740.02N/12223.58WsBallard WA\n"
                 "K7ABC>APRS,WIDE2-1*:=4736.00N/12210.00W-Home\n"
                 "K6TZ-11>APTW14,K6ERN,W6SCE-10*:>Monitoring\n";
    }
    RadioSimProcess sim({"--print-lines", dir.File("heard.txt"), "--interval-ms", "20"});
    auto form = StartForm(sim.PtyPath(), dialogs);
    SetUpPage(*form);
    ASSERT_TRUE(WaitFor([&] { return views->HeardView()->model()->rowCount() == 3; }))
        << views->HeardView()->model()->rowCount();
    // Compared with "1" and not with "2", because the lines keep coming and the count may pass 2
    // between two looks.
    ASSERT_TRUE(WaitFor([&] { return Cell("K6TZ-11", HeardTableModel::Packets) != "1"; }))
        << "heard again as the lines come round";
    EXPECT_EQ(Cell("K7ABC", HeardTableModel::Distance), "12.5 km");
    EXPECT_EQ(views->MapView()->ShownStations(), 2);
    auto *terminal = Find<QPlainTextEdit>(*form, "PacketRCVEdit");
    EXPECT_TRUE(WaitFor([&] { return terminal->toPlainText().contains("K6TZ-11>APTW14"); }));
    EXPECT_EQ(sim.LogLines(), std::vector<std::string>{}) << "nothing was sent to the radio";
}

// The terminal keeps its controls as they were, and the views come after it for Tab.
TEST_F(HeardViewsTest, TheTerminalIsAsItWasAndTheViewsComeAfterIt) {
    auto form = StartForm(NoDevice(), dialogs);
    SetUpPage(*form);
    auto *page = Find<PacketTerminalPage>(*form, "PacketTerminalSheet");
    auto *receive = Find<QPlainTextEdit>(*form, "PacketRCVEdit");
    auto *input = Find<QPlainTextEdit>(*form, "PacketXMTEdit");
    auto *splitter = Find<QSplitter>(*form, "Splitter1");
    auto *toolBar = Find<QToolBar>(*form, "ToolBar1");
    ASSERT_TRUE(page && receive && input && splitter && toolBar);
    EXPECT_EQ(splitter->orientation(), Qt::Vertical);
    EXPECT_EQ(splitter->handleWidth(), 7);
    EXPECT_EQ(splitter->widget(0), receive);
    EXPECT_EQ(splitter->widget(1), input);
    EXPECT_EQ(toolBar->height(), 31);
    EXPECT_TRUE(toolBar->actions().isEmpty());
    EXPECT_EQ(toolBar->geometry().bottom(), page->rect().bottom()) << "the tool bar at the bottom";
    EXPECT_GT(receive->width(), views->width()) << "the terminal keeps the larger part";
    // 400 characters are far wider than the views. The events are processed first so that the
    // layout has reacted before the widths are compared.
    views->SetLogState(true, QString(400, 'x'));
    QCoreApplication::processEvents();
    EXPECT_GT(receive->width(), views->width()) << "a long log path does not widen the views";
    views->SetLogState(false, {});
    EXPECT_EQ(page->findChild<QTabWidget *>(), nullptr) << "the views are no page control";
    EXPECT_TRUE(views->Tabs()->isVisible());
    EXPECT_GE(views->Tabs()->height(), views->Tabs()->sizeHint().height()) << "the tab row shows";
    EXPECT_EQ(views->Tabs()->count(), 3);

    // Tab: the terminal first, then the views' tab row and controls, each with a name.
    receive->setFocus();
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == receive; }));
    QStringList walk;
    // Each Tab goes to whichever widget the last one reached. An editable QPlainTextEdit keeps Tab
    // as a character unless set otherwise, so the walk also shows that PacketXMTEdit lets the
    // focus go on. Nine steps leave room for controls not named below; only the first stop's place
    // is checked.
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        walk << (now ? now->objectName() : "(none)");
        if (now && now != input && views->isAncestorOf(now) && !qobject_cast<QTabBar *>(now)) {
            EXPECT_FALSE(now->accessibleName().isEmpty()) << now->objectName().toStdString();
        }
    }
    EXPECT_EQ(walk.value(0), "PacketXMTEdit") << walk.join(' ').toStdString();
    for (const char *name : {"AprsViewTabs", "HeardTable", "HeardSortComboBox", "LogToFileButton",
                             "ExportHeardButton"})
        EXPECT_TRUE(walk.contains(name)) << name << " in " << walk.join(' ').toStdString();

    // The tab row chooses the view, also from the keyboard.
    views->Tabs()->setFocus();
    // Right moves one tab on, from the heard table to the map and then to the messages, so this
    // relies on the first tab still being current.
    QTest::keyClick(views->Tabs(), Qt::Key_Right);
    EXPECT_EQ(views->Pages()->currentWidget(), views->MapView());
    QTest::keyClick(views->Tabs(), Qt::Key_Right);
    EXPECT_EQ(views->Pages()->currentWidget(), views->MessagesView());
}

// Answers the heard commands' file questions from a script.
class ScriptedFiles : public aprs::HeardCommandHost {
public:
    // One answer serves both questions and stays until it is replaced, so set it before each click
    // or trigger. Without a value it stands for no file name given.
    std::optional<std::string> Answer;
    std::optional<std::string> AskLogFileName() override { return Answer; }
    std::optional<std::string> AskExportFileName(aprs::ExportFormat) override { return Answer; }
    void SetStatusText(const std::string &) override {}
};

// Reads in binary so that line ends are compared as written. A file that cannot be opened gives an
// empty string, which then fails the searches for its contents.
std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(HeardViewsTest, TheLogAndTheExportsRunFromThePage) {
    const TempDir dir;
    auto form = StartForm(NoDevice(), dialogs);
    SetUpPage(*form);
    ScriptedFiles files;
    // The form keeps using this pointer on later clicks, and files, declared after form, is
    // destroyed before it. The test therefore detaches it at its end.
    form->AprsMonitor().SetDialogs(&files);
    auto *logButton = views->findChild<QPushButton *>("LogToFileButton");
    auto *stopButton = views->findChild<QPushButton *>("StopLoggingButton");
    ASSERT_TRUE(logButton && stopButton);
    EXPECT_FALSE(stopButton->isEnabled()) << "no log by default";

    files.Answer = dir.File("heard.log");
    logButton->click();
    EXPECT_EQ(StatusText(*form), QString::fromStdString("Logging received lines to " +
                                                        dir.File("heard.log") + "."));
    EXPECT_TRUE(stopButton->isEnabled());
    Receive(*form, kLines);
    // Read while logging is still on, so the lines must already have reached the file. Each is
    // searched for from the "Z " before it to the \n after it: the log ends lines in \n whether
    // they came with \r\n or \r.
    const std::string log = ReadAll(dir.File("heard.log"));
    EXPECT_NE(log.find("Z N7TUG-8>APRX29,WIDE1-1:!4740.02N/12223.58WsBallard WA\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Z ID TH-D7\n"), std::string::npos) << "every line, decoded or not";
    stopButton->click();
    EXPECT_FALSE(stopButton->isEnabled());
    Receive(*form, "K1XYZ>APRS:>after\r");
    // The log must equal the copy read before the stop, so even one added byte fails.
    EXPECT_EQ(ReadAll(dir.File("heard.log")), log);

    for (const char *format : {"GPX", "KML", "CSV"}) {
        SCOPED_TRACE(format);
        const std::string path = dir.File(std::string("heard.") + format);
        files.Answer = path;
        auto *action = views->findChild<QAction *>(QString("ExportHeard%1").arg(format));
        ASSERT_NE(action, nullptr);
        action->trigger();
        EXPECT_TRUE(StatusText(*form).startsWith("Exported ")) << StatusText(*form).toStdString();
        EXPECT_NE(ReadAll(path).find("N7TUG-8"), std::string::npos);
    }
    // The unit in the heading follows UnitRadioGroup, which SetUpPage set to kilometres.
    EXPECT_NE(ReadAll(dir.File("heard.CSV")).find(",Distance (km),"), std::string::npos);

    // The directory "missing" is not created, so the file cannot be opened and the export has to
    // report its failure in the status bar.
    files.Answer = dir.File("missing/heard.gpx");
    views->findChild<QAction *>("ExportHeardGPX")->trigger();
    EXPECT_TRUE(StatusText(*form).startsWith("Export failed: ")) << StatusText(*form).toStdString();
    form->AprsMonitor().SetDialogs(nullptr);
}

} // namespace
