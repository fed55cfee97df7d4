#pragma once

#include "FileCommands.h"
#include "MainForm.h"

#include <QPointer>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A test that does not apply on Windows says why; the build lists it there as skipped with that
// reason (the reason is string literals only, for the build to read).
#define SKIP_ON_WINDOWS(reason) GTEST_SKIP() << reason


namespace quarn::test {


// A program of this build by the path the build system gives (on Windows under wine a host path
// such as /work/build/src/app/quarn.exe, which names a file only on the drive that maps the
// host's root: the drive this test program was started from).
std::string ProgramPath(const std::string &path);

// Errors the application's general error display was asked to show during a test.
extern QStringList ShownErrors;

// Answers the window's file dialogs and prompts from a script, so tests never block in a
// modal dialog.
class ScriptedDialogs : public FileCommandHost {
public:
    std::deque<std::optional<std::string>> OpenAnswers, SaveAnswers;
    std::deque<Answer> PromptAnswers;
    int Prompts = 0;
    std::deque<bool> ReplaceAnswers; // none left: No
    // What the Save dialog was preset with, the files the replace question and the "Save
    // File?" question named, in order.
    std::vector<std::string> SavePresets, ReplaceAsked, PromptedFor;

    std::optional<std::string> AskOpenFileName() override;
    std::optional<std::string> AskSaveFileName(const std::string &preset) override;
    bool AskReplaceFile(const std::string &path) override;
    Answer AskSaveChanges(const std::string &fileName, bool offerCancel) override;
    void SetStatusText(const std::string &) override {}
    bool AskOverwriteRadio(const std::string &question) override;

    std::deque<bool> OverwriteAnswers; // none left: No
    std::vector<std::string> OverwriteQuestions;

    // The load's question about the file's model: true switches to the file's model; none
    // left: the window keeps its own.
    bool AskSwitchModel(const std::string &question, RadioModelId file,
                        RadioModelId window) override;
    std::deque<bool> SwitchModelAnswers;
    std::vector<std::string> ModelQuestions;
};

// Waits, handling events, until the condition holds; false at the deadline.
bool WaitFor(const std::function<bool()> &condition, int timeoutMs = 15000);

// Starts the main window with COM 1 mapped to the given device, the scripted dialogs in place
// and the window shown and active.
std::unique_ptr<TMainForm> StartForm(const std::string &com1Device, ScriptedDialogs &dialogs);

// Lets the progress window draw every step of the next transfers (it draws at most four a
// second otherwise), so that a test can act at a step the bar shows.
void DrawEveryStep(TMainForm &form);

// A device path that cannot be opened.
std::string NoDevice();

// The status bar's text.
QString StatusText(TMainForm &form);
// Whether the status bar holds what a read that ran to its end says: where its backup went.
bool SaysBackupKept(TMainForm &form);

// Closes a modal dialog that nothing has answered for a long while and fails the test, so a
// test whose script missed a dialog ends with a message instead of waiting for ever.
class ModalWatchdog {
public:
    ModalWatchdog();

private:
    void Check();

    QTimer timer_;
    QPointer<QWidget> watched_;
    int ticks_ = 0;
};

// A window test's fixture: fresh settings, scripted dialogs, no modal dialog left waiting, and
// no error shown by the application's general error display.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings("Bovanti", "Quarn").clear();
        ShownErrors.clear();
    }
    ModalWatchdog watchdog;
    void TearDown() override {
        EXPECT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join("\n").toStdString();
    }

    ScriptedDialogs dialogs;
};

// A control of the window by its name; the settings pages are built first, as if each had
// been shown once.
template <typename T> T *Find(TMainForm &form, const char *name) {
    form.BuildAllPages();
    return form.findChild<T *>(QString::fromLatin1(name));
}

} // namespace quarn::test
