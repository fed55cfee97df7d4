#include "GuiTestSupport.h"

#include "RadioSimProcess.h"
#include "TempDir.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <sstream>

using namespace quarn;
using namespace quarn::test;

namespace {

class SaveCommandsTest : public WindowTest {
protected:
    TempDir dir;
};

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

void TypeName(TMainForm &form, const QString &text) {
    auto *edit = Find<QLineEdit>(form, "MemoryNameEdit");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Answers the dialogs the window opens, one step per dialog in the order they come. The
// window's file dialogs are handed over configured and never shown, so no answer depends on how
// a platform's file dialog behaves on screen; a modal box is answered once it is up. A dialog
// that comes when no step is left, or that a step leaves open, fails the test and is closed, so
// a wrong script can never leave the test waiting.
class ModalAnswers {
public:
    using Step = std::function<void(QWidget *dialog)>;

    ModalAnswers(TMainForm &form, std::deque<Step> steps) : form_(form), steps_(std::move(steps)) {
        form_.SetFileDialogRunner([this](QFileDialog &dialog) {
            dialog.setResult(QDialog::Rejected);
            Answer(&dialog);
            return dialog.result();
        });
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    ~ModalAnswers() { form_.SetFileDialogRunner(nullptr); }
    bool AllDone() const { return steps_.empty(); }
    // What each dialog was: its object name.
    const QStringList &Seen() const { return seen_; }

private:
    void Poll() {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->property("quarnAnswered").toBool())
            return;
        dialog->setProperty("quarnAnswered", true);
        const bool answered = Answer(dialog);
        if (dialog->isVisible()) {
            if (answered)
                ADD_FAILURE() << "the step left " << dialog->objectName().toStdString() << " open";
            if (auto *box = qobject_cast<QDialog *>(dialog))
                box->reject();
            dialog->hide();
        }
    }

    bool Answer(QWidget *dialog) {
        seen_ << dialog->objectName();
        if (steps_.empty()) {
            ADD_FAILURE() << "no answer left for " << dialog->objectName().toStdString();
            return false;
        }
        Step step = std::move(steps_.front());
        steps_.pop_front();
        step(dialog);
        return true;
    }

    TMainForm &form_;
    std::deque<Step> steps_;
    QStringList seen_;
    QTimer timer_;
};

// The Save dialog's step: gives the name the dialog was opened with, then names the file and
// accepts, or cancels when the name is empty.
ModalAnswers::Step ChooseFile(const std::string &path, QString *shownName = nullptr) {
    return [path, shownName](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite))
            << "the window asks about a taken name itself";
        if (shownName && !dialog->selectedFiles().isEmpty())
            *shownName = dialog->selectedFiles().first();
        if (path.empty())
            return;
        dialog->selectFile(QString::fromStdString(path));
        dialog->setResult(QDialog::Accepted);
    };
}

// The replace question's step: gives the question's text and answers it.
ModalAnswers::Step AnswerReplace(QMessageBox::StandardButton answer, QString *text) {
    return [answer, text](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        ASSERT_NE(box, nullptr);
        *text = box->text();
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        box->button(answer)->click();
    };
}

} // namespace

// Save writes the current file without a dialog and asks for a name only without one; Save As
// always asks, and a name that is taken is replaced only after a Yes.
TEST_F(SaveCommandsTest, SaveWritesTheCurrentFileAndSaveAsAsksBeforeReplacing) {
    auto form = StartForm(NoDevice(), dialogs);
    auto *saveAs = Find<QAction>(*form, "SaveAs1");
    ASSERT_NE(saveAs, nullptr);
    EXPECT_EQ(saveAs->text(), "Save &As...");
    EXPECT_TRUE(saveAs->shortcuts().contains(QKeySequence("Ctrl+Shift+S")));

    const std::string demo = dir.File("demo1.d7s"), other = dir.File("other.d7s");
    dialogs.SaveAnswers = {demo};
    QTest::keySequence(form.get(), QKeySequence::Save);
    EXPECT_EQ(StatusText(*form), "Saved demo1.d7s.");
    EXPECT_EQ(form->windowTitle(), "demo1.d7s[*] - Quarn Control Program");

    TypeName(*form, "SECOND");
    QTest::keySequence(form.get(), QKeySequence::Save);
    EXPECT_EQ(dialogs.SavePresets, std::vector<std::string>{""}) << "no dialog the second time";
    EXPECT_NE(ReadAll(demo).find("SECOND"), std::string::npos);

    // Save As onto a taken name: No goes back to the dialog, which is then cancelled.
    WriteAll(other, "old\r\n");
    TypeName(*form, "THIRD");
    dialogs.SaveAnswers = {other, std::nullopt};
    dialogs.ReplaceAnswers = {false};
    QTest::keySequence(form.get(), QKeySequence("Ctrl+Shift+S"));
    EXPECT_EQ(dialogs.ReplaceAsked, std::vector<std::string>{other});
    EXPECT_EQ(dialogs.SavePresets, (std::vector<std::string>{"", demo, other}));
    EXPECT_EQ(ReadAll(other), "old\r\n");
    EXPECT_TRUE(form->Image().UnsavedChanges);
    EXPECT_EQ(form->Files().CurrentFile(), demo);

    // Yes replaces it, and the window now names that file.
    dialogs.SaveAnswers = {other};
    dialogs.ReplaceAnswers = {true};
    saveAs->trigger();
    EXPECT_NE(ReadAll(other).find("THIRD"), std::string::npos);
    EXPECT_EQ(ReadAll(demo).find("THIRD"), std::string::npos);
    EXPECT_EQ(form->windowTitle(), "other.d7s[*] - Quarn Control Program");
    EXPECT_EQ(form->Recent().Paths(), (std::vector<std::string>{other, demo}));

    TypeName(*form, "FOURTH");
    dialogs.PromptAnswers = {FileCommandHost::Answer::Cancel};
    Find<QAction>(*form, "eXit1")->trigger();
    EXPECT_EQ(dialogs.PromptedFor, std::vector<std::string>{other});
    EXPECT_TRUE(form->isVisible());
}

// The window's own dialogs: the Save dialog does not replace a file by itself; the question
// after it names the file, and No brings the dialog back with that name.
TEST_F(SaveCommandsTest, TheWindowsOwnDialogsAskBeforeReplacingAFile) {
    auto form = StartForm(NoDevice(), dialogs);
    form->SetDialogs(nullptr);
    const std::string taken = dir.File("taken.d7s");
    WriteAll(taken, "old\r\n");
    TypeName(*form, "EDIT");

    QString question, nameShownAgain;
    {
        ModalAnswers answers(*form, {ChooseFile(taken), AnswerReplace(QMessageBox::No, &question),
                                     ChooseFile("", &nameShownAgain)});
        Find<QAction>(*form, "SaveAs1")->trigger();
        EXPECT_TRUE(answers.AllDone());
        EXPECT_EQ(answers.Seen(), (QStringList{"SaveDialog1", "ReplaceFileBox", "SaveDialog1"}));
    }
    EXPECT_EQ(question.toStdString(), "The file " + taken + " already exists. Replace it?");
    EXPECT_EQ(nameShownAgain.toStdString(), taken);
    EXPECT_EQ(ReadAll(taken), "old\r\n");
    EXPECT_EQ(form->Files().CurrentFile(), "");

    {
        ModalAnswers answers(*form, {ChooseFile(taken), AnswerReplace(QMessageBox::Yes, &question)});
        Find<QAction>(*form, "Writefile1")->trigger();
        EXPECT_TRUE(answers.AllDone());
    }
    EXPECT_NE(ReadAll(taken).find("EDIT"), std::string::npos);
    EXPECT_EQ(form->Files().CurrentFile(), taken);
    EXPECT_EQ(StatusText(*form), "Saved taken.d7s.");
}

// A read from the radio leaves no current file: the caption names none, and Save asks for a
// name instead of writing the radio's data over the file loaded before.
TEST_F(SaveCommandsTest, ReadRadioLeavesNoCurrentFile) {
    RadioSimProcess sim({"--unpaced", "--fill", "20"});
    auto form = StartForm(sim.PtyPath(), dialogs);
    const std::string file = dir.File("mine.d7s");
    ASSERT_TRUE(form->Files().SaveFile(file));
    const std::string saved = ReadAll(file);
    EXPECT_EQ(form->windowTitle(), "mine.d7s[*] - Quarn Control Program");

    Find<QAction>(*form, "Readradio1")->trigger();
    ASSERT_TRUE(SaysBackupKept(*form)) << StatusText(*form).toStdString();
    EXPECT_EQ(form->Files().CurrentFile(), "");
    EXPECT_EQ(form->windowTitle(), "Quarn Control Program[*]");

    // The progress window had the focus; Ctrl+S reaches the main window once it is active.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    dialogs.SaveAnswers = {std::nullopt};
    QTest::keySequence(form.get(), QKeySequence::Save);
    EXPECT_EQ(dialogs.SavePresets, std::vector<std::string>{""});
    EXPECT_EQ(ReadAll(file), saved);
}

// A file handed over by a second start opens as Load opens one; while a dialog of the window
// is open it is refused with a word, so that nothing cuts into the dialog.
TEST_F(SaveCommandsTest, AHandedFileOpensAfterTheQuestionOrIsRefusedWhileADialogIsOpen) {
    auto form = StartForm(NoDevice(), dialogs);
    const std::string file = dir.File("handed.d7s");
    TypeName(*form, "HANDED");
    ASSERT_TRUE(form->Files().SaveFile(file));
    TypeName(*form, "EDIT");
    form->showMinimized();

    dialogs.PromptAnswers = {FileCommandHost::Answer::No};
    form->OpenHandedFile(QString::fromStdString(file));
    EXPECT_EQ(dialogs.PromptedFor, std::vector<std::string>{file});
    EXPECT_EQ(form->Image().Channels.At(0).Name, "HANDED");
    EXPECT_EQ(StatusText(*form), "Loaded handed.d7s.");
    EXPECT_FALSE(form->isMinimized()) << "the window comes to the front";

    QMessageBox box(QMessageBox::Information, "Busy", "A dialog", QMessageBox::Ok, form.get());
    QTimer::singleShot(0, &box, [&] {
        form->OpenHandedFile(QString::fromStdString(file));
        box.accept();
    });
    box.exec();
    EXPECT_EQ(StatusText(*form).toStdString(),
              "Could not open " + file +
                  " now: finish what the window is doing, then open it with Files, Load.");
    EXPECT_EQ(dialogs.PromptedFor.size(), 1u);

    form->OpenHandedFile(QString::fromStdString(dir.Path()));
    EXPECT_EQ(StatusText(*form).toStdString(),
              "Could not open " + dir.Path() + ". Is a directory.");
}

// Qt's own file dialog opens wide enough for its columns: a size such as "1023.9 KiB" shows
// whole, and the dialog is no larger than the screen.
TEST_F(SaveCommandsTest, QtsOwnFileDialogOpensWideEnoughForItsColumns) {
    auto form = StartForm(NoDevice(), dialogs);
    form->SetDialogs(nullptr);
    bool checked = false;
    form->SetFileDialogRunner([&](QFileDialog &dialog) {
        dialog.show();
        QCoreApplication::processEvents();
        auto *details = dialog.findChild<QTreeView *>("treeView");
        EXPECT_NE(details, nullptr) << "Qt's own dialog";
        if (details) {
            const int size = details->header()->sectionSize(1);
            EXPECT_GE(size, details->fontMetrics().horizontalAdvance("1023.9 KiB") +
                                2 * details->fontMetrics().averageCharWidth())
                << "the Size column cuts its sizes";
            int columns = 0;
            for (int i = 0; i < details->header()->count(); ++i)
                columns += details->header()->sectionSize(i);
            EXPECT_GE(details->viewport()->width(), std::min(columns, 600));
        }
        const QSize room = dialog.screen()->availableSize();
        EXPECT_LE(dialog.width(), room.width());
        EXPECT_LE(dialog.height(), room.height());
        checked = true;
        dialog.hide();
        return int(QDialog::Rejected);
    });
    Find<QAction>(*form, "ReadFile1")->trigger();
    EXPECT_TRUE(checked);
    form->SetFileDialogRunner(nullptr);
}
