/*
 * Drives the main window with no device attached and checks that the channel card leaves it
 * correctly as a PDF and as a print preview, that exports spare the current file, and that a
 * name's bytes read alike in several views. The tests put channels straight into the form's image,
 * trigger actions or edit widgets, then read the status bar, the widgets and the files on disk.
 * File names come from scripted answers, which have to be installed on the form before the action
 * that asks for them is triggered.
 */
#include "ChannelCardCommands.h"
#include "CompareWindow.h"
#include "GuiTestSupport.h"
#include "RadioImage.h"
#include "TempDir.h"
#include "TraceCommands.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

using namespace quarn;
using namespace quarn::test;

namespace {

using ChannelCardWindowTest = WindowTest;

// Reads in binary mode so that comparisons are byte for byte. A file that cannot be opened gives
// an empty string, which then fails the caller's checks on the content.
std::string Slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Uses channels 0 and 12 with a gap between them, so the "2 channels" expected later must be a
// count of those in use and not the highest index. The first name carries characters that HTML
// reserves.
void FillChannels(TMainForm &form) {
    form.Image().Channels.AssignIfChanged(0, "00145500000,6,0,0,0,0,,09,,09,000000000,0,0",
                                          "<HOME&>", "");
    form.Image().Channels.AssignIfChanged(12, "00145125000,3,2,0,1,0,,09,,09,000600000,0,1", "RPT",
                                          "");
}

// EXPECT stands here because gtest's ASSERT macros return without a value, which a function
// returning a reference cannot do. The object is a child of the form, so the reference is good
// only while the form lives.
ChannelCardCommands &Commands(TMainForm &form) {
    auto *commands = form.findChild<ChannelCardCommands *>("ChannelCardCommands");
    EXPECT_NE(commands, nullptr);
    return *commands;
}

TEST_F(ChannelCardWindowTest, ExportChannelPdfWritesTheCardAsPdf) {
#ifdef _WIN32
    SKIP_ON_WINDOWS("under wine the export's QTemporaryDir faults in Qt's "
                    "QRandomGenerator::_fillRange (from QTemporaryFileName::generateNext): a fault "
                    "of the Windows build to mend, not of this test");
#else
    auto form = StartForm(NoDevice(), dialogs);
    FillChannels(*form);
    auto *files = Find<QMenu>(*form, "Files1");
    auto *print = Find<QAction>(*form, "PrintChannelList1");
    auto *pdf = Find<QAction>(*form, "ExportChannelPdf1");
    ASSERT_NE(print, nullptr);
    ASSERT_NE(pdf, nullptr);
    EXPECT_TRUE(files->actions().contains(print));
    EXPECT_TRUE(files->actions().contains(pdf));
    EXPECT_EQ(print->text(), "&Print channel list...");
    EXPECT_EQ(pdf->text(), "Export channel list (P&DF)...");

    // The card holds the channels in use, names escaped.
    const QString html = Commands(*form).CardHtml();
    // Unescaped, the angle brackets would make the name read as a tag and it would vanish from the
    // rendered card.
    EXPECT_TRUE(html.contains("&lt;HOME&amp;&gt;")) << html.toStdString();
    EXPECT_TRUE(html.contains("2 channels in use"));

    TempDir dir;
    const std::string path = dir.File("card.pdf");
    std::string offered;
    // The lambda refers to locals of the test, so they must live until the last trigger that can
    // call it. Later steps swap in other answers on the same form.
    Commands(*form).AskPdfFileName = [&](const std::string &name) {
        offered = name;
        return std::optional<std::string>(path);
    };
    pdf->trigger();
    EXPECT_TRUE(offered.ends_with("/channels.pdf")) << offered;
    const std::string bytes = Slurp(path);
    // Searching backwards from position 0 can match only at the very start, so the result is 0 or
    // npos.
    EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u) << "a PDF file";
    EXPECT_GT(bytes.size(), 1000u);
    EXPECT_EQ(StatusText(*form).toStdString(),
              "Channel list of 2 channels exported to " + path + ".");
    // Only the PDF is left in the folder: no temporary file stays behind.
    int entries = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 1);

    // No file chosen, and a folder that does not exist: the status bar says why not.
    Commands(*form).AskPdfFileName = [](const std::string &) { return std::nullopt; };
    // An empty optional plays the part of a cancelled file dialog.
    pdf->trigger();
    EXPECT_EQ(StatusText(*form), "Channel list not exported: no file was chosen.");
    // The parent folders are never created, so the name is well formed but nothing can be written
    // there.
    const std::string missing = dir.File("no/such/card.pdf");
    Commands(*form).AskPdfFileName = [&](const std::string &) {
        return std::optional<std::string>(missing);
    };
    pdf->trigger();
    EXPECT_TRUE(StatusText(*form).startsWith("Export failed: ")) << StatusText(*form).toStdString();
    EXPECT_TRUE(
        StatusText(*form).endsWith(QString::fromStdString(missing) + " was left unchanged."));
    EXPECT_FALSE(std::filesystem::exists(missing));
#endif
}

// The file dialogs of the CSV commands, answered from a script.
class CsvSaveAnswer : public ChannelCsvHost {
public:
    std::optional<std::string> AskCsvOpenFileName() override { return std::nullopt; }
    // Hands back whatever the test last put in Path; while it is unset, the answer is that no file
    // was chosen.
    std::optional<std::string> AskCsvSaveFileName() override { return Path; }
    void SetStatusText(const std::string &) override {}
    void ShowImportSummary(const std::string &, const std::vector<std::string> &) override {}
    std::optional<std::string> Path;
};

// The window's exports (CSV, PDF) and the saved serial trace never replace the current file,
// however its name is written: they are refused and the file stays as it was.
TEST_F(ChannelCardWindowTest, ExportsDoNotReplaceTheCurrentFile) {
    auto form = StartForm(NoDevice(), dialogs);
    FillChannels(*form);
    TempDir dir;
    const std::string current = dir.File("s.d7s");
    // Saving also makes this the current file, the state that the refusals below depend on.
    ASSERT_TRUE(form->Files().SaveFile(current));
    ASSERT_EQ(form->Files().CurrentFile(), current);
    const std::string saved = Slurp(current);
    // The second spelling names the same file through "/./", so comparing the two names as plain
    // text would not match them.
    std::vector<std::string> names{current, dir.Path() + "/./s.d7s"};
#ifndef _WIN32
    // (A Windows program gets no symbolic links without the user's privilege for them.)
    std::filesystem::create_symlink("s.d7s", dir.File("link.d7s"));
    // The link has a different file name altogether; only following it leads back to s.d7s.
    names.push_back(dir.File("link.d7s"));
#endif
    CsvSaveAnswer csv;
    form->SetCsvDialogs(&csv);
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        // The message repeats the name as it was given, so for the link it shows link.d7s and not
        // the file behind it.
        const QString refused = QString::fromStdString(
            "Export failed: " + name +
            " is the current file, which the export would replace; it was left unchanged.");
        csv.Path = name;
        Find<QAction>(*form, "ExportCsv1")->trigger();
        EXPECT_EQ(StatusText(*form), refused);
        Commands(*form).AskPdfFileName = [&](const std::string &) {
            return std::optional<std::string>(name);
        };
        Find<QAction>(*form, "ExportChannelPdf1")->trigger();
        EXPECT_EQ(StatusText(*form), refused);
        form->Traces().AskFileName = [&](const std::string &) {
            return std::optional<std::string>(name);
        };
        Find<QAction>(*form, "SaveSerialTrace1")->trigger();
        EXPECT_EQ(StatusText(*form).toStdString(),
                  "Serial trace not saved to " + name +
                      ": it is the current file, which the trace would replace.");
        // Compared after all three attempts, so a write by any one of them shows up here.
        EXPECT_EQ(Slurp(current), saved);
        EXPECT_EQ(form->Files().CurrentFile(), current);
    }
    // Another file is written as before.
    csv.Path = dir.File("out.csv");
    // Shows that the refusal depends on the target: the same command succeeds with a name that is
    // not the current file.
    Find<QAction>(*form, "ExportCsv1")->trigger();
    EXPECT_TRUE(StatusText(*form).startsWith("Exported ")) << StatusText(*form).toStdString();
    // csv was declared after the form and is destroyed before it, so the form must let go of the
    // pointer first.
    form->SetCsvDialogs(nullptr);
}

TEST_F(ChannelCardWindowTest, PrintChannelListShowsAPreview) {
    auto form = StartForm(NoDevice(), dialogs);
    FillChannels(*form);
    auto *print = Find<QAction>(*form, "PrintChannelList1");
    ASSERT_NE(print, nullptr);

    // The preview is modal: a timer looks for it, waits until it shows a page and closes it.
    int pages = 0;
    bool seen = false;
    QDeadlineTimer deadline(15000);
    QTimer poll;
    poll.setInterval(20);
    // Runs inside the dialog's own event loop while trigger() is blocked, which is why the timer
    // has to be started before the action.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (deadline.hasExpired())
                poll.stop();
            return;
        }
        seen = dialog->objectName() == "PrintPreviewDialog";
        auto *preview = dialog->findChild<QPrintPreviewWidget *>();
        pages = preview ? preview->pageCount() : 0;
        // Past the deadline the dialog is closed even without a page, so the test fails on the
        // page count instead of hanging.
        if (pages > 0 || deadline.hasExpired()) {
            poll.stop();
            dialog->reject();
        }
    });
    poll.start();
    print->trigger();
    EXPECT_TRUE(seen);
    EXPECT_GE(pages, 1);
    EXPECT_EQ(StatusText(*form), "Channel list not printed.");
}

// A name's bytes read one way in the window, on the card that is printed and made into a PDF,
// and in the compare window: a byte of 0x80 and above as its Latin-1 character. A character
// that no byte holds, typed into the name, is held as "?".
TEST_F(ChannelCardWindowTest, TheWindowTheCardAndTheCompareReadANameAlike) {
    auto form = StartForm(NoDevice(), dialogs);
    TempDir dir;
    // Saved while channel 0 has no such name yet, to give the compare window a difference to
    // report.
    const std::string before = dir.File("before.d7s");
    ASSERT_TRUE(form->Files().SaveFile(before));
    form->Image().Channels.AssignIfChanged(0, "00145500000,6,0,0,0,0,,09,,09,000000000,0,0",
                                           "Caf\xe9", "");
    form->Image().Channels.UpdateGridRow(0);
    auto *grid = Find<QTableWidget>(*form, "ChannelStringGrid");
    auto *name = Find<QLineEdit>(*form, "MemoryNameEdit");
    // Qt signals a change of current cell only when the cell differs, so going to row 1 first
    // makes sure row 0 is entered anew and the name edit is loaded from it.
    grid->setCurrentCell(1, 1);
    grid->setCurrentCell(0, 1);
    // Byte E9 is U+00E9 in Latin-1, which UTF-8 writes as C3 A9.
    const QString cafe = QString::fromUtf8("Caf\xc3\xa9");
    EXPECT_EQ(name->text(), cafe);
    EXPECT_EQ(grid->item(0, 3)->text(), cafe);
    EXPECT_TRUE(Commands(*form).CardHtml().contains("<td>" + cafe + "</td>"))
        << Commands(*form).CardHtml().toStdString();
    form->CompareWith(before);
    ASSERT_TRUE(form->CompareWindow()->isVisible());
    EXPECT_TRUE(form->CompareWindow()->ReportText().contains("name " + cafe))
        << form->CompareWindow()->ReportText().toStdString();
    form->CompareWindow()->close();

    name->setFocus();
    // With everything selected, the first key replaces the old name instead of adding to it.
    name->selectAll();
    // Keys with their own text: QTest::keyClicks takes only ASCII.
    for (const QString &key : {QString::fromUtf8("\xc3\xa9"), QString::fromUtf8("\xd0\x96")})
        QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, key, Qt::NoModifier);
    // U+00E9 fits in one byte and is held as E9; U+0416 is above FF and becomes "?".
    EXPECT_EQ(form->Image().Editor.Controls.MemoryNameEdit, "\xe9?");
    EXPECT_EQ(name->text(), QString::fromUtf8("\xc3\xa9?"));
    EXPECT_TRUE(
        form->statusBar()->currentMessage().contains(QString::fromUtf8("\"\xd0\x96\" (U+0416)")))
        << form->statusBar()->currentMessage().toStdString();
}

} // namespace
