/*
 * Exercises the main window from the outside: errors thrown in event handlers, the program icon,
 * the decimal comma, the device dialog, CSV import and export, and the save question. Tests of the
 * window build a form with no usable device, look its widgets up by object name, and compare what
 * is shown with what the image holds. A dialog that blocks is driven by a zero-delay timer queued
 * before the call that opens it, so the timer runs inside the dialog's own event loop. The stored
 * settings, the default locale and ShownErrors belong to the whole process, so tests that depend
 * on them reset them first or put them back.
 */
#include "GuiTestSupport.h"

#include "ChangedDialog.h"
#include "PortDialog.h"
#include "QuarnApplication.h"
#include "RadioSimProcess.h"
#include "TempDir.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

using namespace quarn;
using namespace quarn::test;

namespace {

// An object whose event handler fails, as a menu command with an error would.
class FailingHandler : public QObject {
public:
    bool event(QEvent *e) override {
        // Just this one event type throws; the rest go to QObject, so events Qt sends on its own
        // account are still handled.
        if (e->type() == QEvent::User)
            throw std::runtime_error("Send Error: 5");
        return QObject::event(e);
    }
};

} // namespace

// sendEvent() passes through the application object's notify(), so the exception has to be caught
// there. If it got through, it would leave sendEvent() and fail the test.
TEST(ShellTest, ErrorsFromEventHandlersAreShownAndTheProgramGoesOn) {
    ShownErrors.clear();
    FailingHandler handler;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&handler, &event);
    // The exception's text gets the program's name in front and a full stop behind it.
    EXPECT_EQ(ShownErrors, QStringList{"Quarn: Send Error: 5."});
    // A second failure must be reported like the first: the list grows to 2, so dispatch still
    // works and no error is swallowed as a repeat.
    QCoreApplication::sendEvent(&handler, &event);
    EXPECT_EQ(ShownErrors.size(), 2);
    ShownErrors.clear();
}

// The window system is offered the title and task bar sizes; a larger icon is still there when
// it is drawn, from its own file rather than scaled up.
TEST(ShellTest, ProgramIconOffersSmallSizesAndDrawsLargeOnesOnDemand) {
    const QIcon icon = QApplication::windowIcon();
    const QList<QSize> offered{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
    EXPECT_EQ(icon.availableSizes(), offered);
    // Sizes up to 256 are drawn as asked even when they are not offered: 20 gives 20 and 100 gives
    // 100. Above the largest file the size stops growing, so 512 gives 256.
    const struct {
        int asked;
        int drawn;
    } cases[] = {{16, 16}, {20, 20}, {32, 32}, {64, 64}, {100, 100}, {256, 256}, {512, 256}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        // The device pixel ratio is fixed at 1.0, so the image's pixel size can be compared with
        // the asked size on a high-density screen too.
        const QImage image = icon.pixmap(QSize(c.asked, c.asked), 1.0).toImage();
        EXPECT_EQ(image.size(), QSize(c.drawn, c.drawn));
        EXPECT_EQ(icon.actualSize(QSize(c.asked, c.asked)), QSize(c.drawn, c.drawn));
        // The picture itself, not an empty square.
        EXPECT_GT(qAlpha(image.pixel(c.drawn / 2, c.drawn / 2)), 0);
    }
    // The 256 px file itself, not a smaller one scaled up.
    QImage large = icon.pixmap(QSize(256, 256), 1.0).toImage();
    QImage file(":/icons/quarn-256.png");
    // Images of different pixel formats compare unequal whatever they show, so both sides are
    // brought to one format first.
    EXPECT_EQ(large.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              file.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_FALSE(icon.pixmap(QSize(32, 32), 1.0, QIcon::Disabled).isNull());
}

TEST(ShellTest, CommaSeparatorChangesMasksAndToneTexts) {
    QSettings("Bovanti", "Quarn").clear();
    // The comma has to be the default before the form is built. The locale goes back to C straight
    // after, which spares later tests and shows that the form keeps the separator it started with.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);
    QLocale::setDefault(QLocale::c());

    auto *rx = Find<QLineEdit>(*form, "RxFreqEdit");
    EXPECT_EQ(rx->inputMask().toStdString(), "999,00000");
    // An empty field shows a blank for each digit around the fixed comma: three before it, five
    // after.
    EXPECT_EQ(rx->displayText(), "   ,     ");
    EXPECT_EQ(Find<QLineEdit>(*form, "OffsetFreqEdit")->inputMask().toStdString(), "9,##");
    EXPECT_EQ(Find<QComboBox>(*form, "CTSSComboBox")->itemText(0), "67,0 Hz");
    EXPECT_EQ(Find<QComboBox>(*form, "ToneComboBox")->itemText(11), "100,0 Hz");
    EXPECT_EQ(Find<QComboBox>(*form, "RxStepComboBox")->itemText(1), "6.25 kHz")
        << "the step list is not rewritten";

    // Typing a frequency with the comma builds the exact record.
    rx->setFocus();
    rx->selectAll();
    // Only digits are typed, as the mask supplies the comma: 43800625 becomes 438,00625.
    QTest::keyClicks(rx, "43800625");
    // Moving the focus away ends the edit before the channel is collected from the editor.
    Find<QWidget>(*form, "ChannelStringGrid")->setFocus();
    form->Image().Channels.CollectFromEditor();
    // The record holds the frequency in Hz, padded to eleven digits: 438,00625 MHz is 438006250
    // Hz, hence 00438006250.
    EXPECT_EQ(form->Image().Channels.At(0).RxRecord.substr(0, 11), "00438006250");
    // The grid joins frequency and name with a dash; this channel has no name, so the text ends
    // there.
    EXPECT_EQ(form->Image().Channels.GridText(0), "438,00625-");
}

TEST(ShellTest, PortDialogStoresTheChosenDeviceAndOpensIt) {
    QSettings("Bovanti", "Quarn").clear();
    RadioSimProcess sim({"--unpaced"});
    ScriptedDialogs dialogs;
    // As the mapping label below shows for Com 1, such a variable overrides the stored device. It
    // must be absent for Com 2, or the choice made here would not count.
    UnsetEnvironment("QUARN_COM2");
    auto form = StartForm(NoDevice(), dialogs);
    auto *item = Find<QAction>(*form, "ChooseDevice1");
    ASSERT_NE(item, nullptr);
    const QList<QAction *> items = Find<QMenu>(*form, "ComPort1")->actions();
    const auto at = items.indexOf(item);
    // Guards the two look-backs below, and also catches indexOf()'s -1 for an entry that is not in
    // this menu.
    ASSERT_GE(at, 2);
    EXPECT_TRUE(items[at - 1]->isSeparator());
    EXPECT_EQ(items[at - 2]->objectName(), "Com41");

    TPortDialog *dialog = form->PortDialog();
    // Replaces the search for ports, so the list holds the simulator's terminal alone, whatever
    // the machine has.
    dialog->Scan = [&] {
        SerialPortEntry entry;
        entry.Path = sim.PtyPath();
        entry.Driver = "pty";
        return std::vector<SerialPortEntry>{entry};
    };
    // Queued before ChooseDevice1Click(), which returns only after the dialog is closed; the
    // accept() at the end lets it go on.
    QTimer::singleShot(0, dialog, [&] {
        auto *list = dialog->findChild<QTreeWidget *>("PortListView");
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(list->topLevelItem(0)->text(1), "serial port, driver pty");
        // The index counts from 0, so 1 is Com 2. That is why the path is later expected under
        // ComDevice2 and Com21 is the checked entry.
        dialog->findChild<QComboBox *>("ComNumberComboBox")->setCurrentIndex(1);
        list->setCurrentItem(list->topLevelItem(0));
        EXPECT_EQ(dialog->findChild<QLineEdit *>("DevicePathEdit")->text(),
                  QString::fromStdString(sim.PtyPath()));
        EXPECT_TRUE(dialog->findChild<QLabel *>("MappingLabel")
                        ->text()
                        .contains("Com 1: /nonexistent/quarn-test-tty (QUARN_COM1 overrides"));
        dialog->accept();
    });
    form->ChooseDevice1Click();
    // Read through a new QSettings object, so the check sees the stored value and not a field of
    // the form.
    EXPECT_EQ(QSettings("Bovanti", "Quarn").value("Settings/ComDevice2").toString().toStdString(),
              sim.PtyPath());
    EXPECT_TRUE(form->ComPort().PortOk());
    EXPECT_TRUE(Find<QAction>(*form, "Com21")->isChecked());
    EXPECT_EQ(StatusText(*form), "");
}

namespace {

// Answers the CSV questions without showing a dialog and keeps what the import reports. One Path
// serves both opening and saving, so a test sets it anew before each command.
class CsvDialogs : public ChannelCsvHost {
public:
    std::optional<std::string> AskCsvOpenFileName() override { return Path; }
    std::optional<std::string> AskCsvSaveFileName() override { return Path; }
    void SetStatusText(const std::string &) override {}
    void ShowImportSummary(const std::string &summary,
                           const std::vector<std::string> &rows) override {
        Summary = summary;
        Rows = rows;
    }
    std::optional<std::string> Path;
    std::string Summary;
    std::vector<std::string> Rows;
};

} // namespace

TEST(ShellTest, CsvImportStoresChannelsAsAnEditAndExportWritesThem) {
    QSettings("Bovanti", "Quarn").clear();
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);
    QStringList names;
    for (QAction *action : Find<QMenu>(*form, "Files1")->actions())
        names << action->objectName();
    // Fixes the order of the first five entries and leaves those below them free to change.
    EXPECT_EQ(names.mid(0, 5),
              QStringList({"ReadFile1", "Writefile1", "SaveAs1", "ExportCsv1", "ImportCsv1"}));
    EXPECT_EQ(Find<QAction>(*form, "ExportCsv1")->text(), "&Export channels (CSV)\u2026");
    EXPECT_EQ(Find<QAction>(*form, "ImportCsv1")->text(), "&Import channels (CSV)\u2026");

    TempDir dir;
    CsvDialogs csv;
    csv.Path = dir.File("in.csv");
    {
        // The inner block closes the stream, so the whole file is on disk before the import reads
        // it.
        std::ofstream out(*csv.Path);
        out << "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,Mode,TStep\n"
               "0,HOME,145.125000,-,0.600000,Tone,88.5,FM,12.50\n"
               "7,DCS,145.500000,,0,DTCS,88.5,FM,12.50\n";
    }
    form->SetCsvDialogs(&csv);
    Find<QAction>(*form, "ImportCsv1")->trigger();
    // Location 0 is stored unchanged; the DTCS row for location 7 is the skipped one. The row list
    // still has an entry for both.
    EXPECT_EQ(csv.Summary, "2 rows: 1 stored (0 adapted), 1 skipped.");
    ASSERT_EQ(csv.Rows.size(), 2u);
    EXPECT_EQ(Find<QTableWidget>(*form, "ChannelStringGrid")->item(0, 2)->text(),
              "145.12500-HOME");
    EXPECT_EQ(Find<QLineEdit>(*form, "RxFreqEdit")->text(), "145.125")
        << "the shown channel takes the imported values";
    // An import counts as an edit: the image is marked unsaved and channel 0 carries a change
    // mark.
    EXPECT_TRUE(form->Image().UnsavedChanges);
    EXPECT_TRUE(form->Image().Channels.ChangeMark(0));
    EXPECT_TRUE(StatusText(*form).startsWith("Imported "));

    // The same host now answers with another name, so the export does not overwrite the file that
    // was imported.
    csv.Path = dir.File("out.csv");
    Find<QAction>(*form, "ExportCsv1")->trigger();
    std::ifstream in(*csv.Path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("0,HOME,145.125000,-,0.600000,Tone,88.5"), std::string::npos)
        << text.str();
}

// The "Save File?" question after a read names where the image came from, keeps its three
// lines, and shows the platform's question icon.
TEST(ShellTest, TheSaveQuestionNamesWhereTheImageCameFromWithAQuestionIcon) {
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);
    // Sets the image's origin directly, so no radio has to be read.
    form->Files().ImageReadFromRadio();
    const std::string name = form->Files().SaveQuestionName();
    EXPECT_EQ(name, "(not saved yet) from the radio (A)");
    TChangedDialog dialog(form.get());
    QStringList shown;
    bool icon = false;
    QTimer::singleShot(0, &dialog, [&] {
        for (const char *label : {"FileLabel", "Label1", "ChangedLabel"})
            shown << dialog.findChild<QLabel *>(label)->text();
        // isVisible() is true only while the dialog is up, so the result is noted here and checked
        // after Ask() has returned.
        auto *question = dialog.findChild<QLabel *>("QuestionIcon");
        icon = question && question->isVisible() && !question->pixmap().isNull();
        dialog.findChild<QWidget *>("NoButton")->setFocus();
        // Space presses the focused button, so the answer takes the same way as a user's key.
        QTest::keyClick(dialog.findChild<QWidget *>("NoButton"), Qt::Key_Space);
    });
    EXPECT_EQ(dialog.Ask(QString::fromStdString(name), true), TChangedDialog::No);
    // The list would be empty had the timer not run, so this also proves that the dialog was
    // really examined.
    EXPECT_EQ(shown, (QStringList{"The file:", "(not saved yet) from the radio (A)",
                                  "has changed.  Save it?"}));
    EXPECT_TRUE(icon);
}

// The CSV import's summary shows whole inside its dialog, which lies on the screen, however
// long the summary is.
TEST(ShellTest, TheCsvImportSummaryShowsWholeInsideItsDialog) {
    ScriptedDialogs dialogs;
    auto form = StartForm(NoDevice(), dialogs);
    std::string summary = "Imported 150 channels from channels.csv into their own locations.";
    for (int i = 0; i < 6; ++i)
        summary += " 12 rows were skipped because their frequency is outside the radio's bands.";
    bool inside = false, whole = false, onScreen = false;
    QTimer::singleShot(0, form.get(), [&] {
        // ShowImportSummary() makes the dialog itself, so it can only be found as the active modal
        // window. Without one the three flags stay false and the checks fail.
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Lets pending layout and resize events finish before anything is measured.
        QCoreApplication::processEvents();
        auto *text = dialog->findChild<QLabel *>("CsvImportSummaryText");
        if (text) {
            // The label's corner is mapped to the dialog's coordinates first, as its own position
            // is relative to its direct parent.
            inside =
                dialog->rect().contains(QRect(text->mapTo(dialog, QPoint(0, 0)), text->size()));
            // A wrapped label lower than the height its width calls for would hide its last lines,
            // though text() still returned them all.
            whole = text->text() == QString::fromStdString(summary) &&
                    text->height() >= text->heightForWidth(text->width());
        }
        // The frame counts too, and the available area leaves out task bars and the like.
        onScreen = dialog->screen()->availableGeometry().contains(dialog->frameGeometry());
        dialog->accept();
    });
    form->ShowImportSummary(summary, {"row 2: skipped"});
    EXPECT_TRUE(inside) << "the summary is cut at the dialog's edge";
    EXPECT_TRUE(whole);
    EXPECT_TRUE(onScreen);
}
