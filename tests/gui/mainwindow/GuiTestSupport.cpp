/*
 * Supplies what the window tests share: scripted answers to the window's questions, a guard
 * against dialogs nobody answers, and helpers that start the window and read its status bar. Each
 * question takes the next answer from the front of its queue, and an empty queue gives the answer
 * that declines. StartForm hands those dialogs to the window, so they must outlive it.
 */
#include "GuiTestSupport.h"
#include "TestEnvironment.h"
#include "TransferProgress.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace quarn::test {

// Filled by the application's error display and shared by all tests, so each fixture empties it
// before it starts.
QStringList ShownErrors;

// An entry may itself be empty, which plays a cancelled dialog in the middle of a script.
std::optional<std::string> ScriptedDialogs::AskOpenFileName() {
    if (OpenAnswers.empty())
        return std::nullopt;
    auto a = OpenAnswers.front();
    OpenAnswers.pop_front();
    return a;
}

// The preset is recorded before the script is looked at, so it can be checked even when the dialog
// counts as cancelled.
std::optional<std::string> ScriptedDialogs::AskSaveFileName(const std::string &preset) {
    SavePresets.push_back(preset);
    if (SaveAnswers.empty())
        return std::nullopt;
    auto a = SaveAnswers.front();
    SaveAnswers.pop_front();
    return a;
}

bool ScriptedDialogs::AskReplaceFile(const std::string &path) {
    ReplaceAsked.push_back(path);
    if (ReplaceAnswers.empty())
        return false;
    const bool yes = ReplaceAnswers.front();
    ReplaceAnswers.pop_front();
    return yes;
}

FileCommandHost::Answer ScriptedDialogs::AskSaveChanges(const std::string &fileName,
                                                        bool offerCancel) {
    ++Prompts;
    PromptedFor.push_back(fileName);
    // With nothing scripted the answer is Cancel, or No where the question has no Cancel.
    if (PromptAnswers.empty())
        return offerCancel ? Answer::Cancel : Answer::No;
    Answer a = PromptAnswers.front();
    PromptAnswers.pop_front();
    return a;
}

bool ScriptedDialogs::AskOverwriteRadio(const std::string &question) {
    OverwriteQuestions.push_back(question);
    if (OverwriteAnswers.empty())
        return false;
    bool yes = OverwriteAnswers.front();
    OverwriteAnswers.pop_front();
    return yes;
}

bool ScriptedDialogs::AskSwitchModel(const std::string &question, RadioModelId, RadioModelId) {
    ModelQuestions.push_back(question);
    if (SwitchModelAnswers.empty())
        return false;
    const bool yes = SwitchModelAnswers.front();
    SwitchModelAnswers.pop_front();
    return yes;
}

// A modal dialog runs an event loop of its own, so the timer keeps ticking while the test is
// blocked in it.
ModalWatchdog::ModalWatchdog() {
    timer_.setInterval(500);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Check(); });
    timer_.start();
}

void ModalWatchdog::Check() {
    // Half a minute without an answer: far beyond any dialog a test answers or any transfer it runs.
    constexpr int kTicksAllowed = 60;
    QWidget *modal = QApplication::activeModalWidget();
    // A different dialog, or none, starts the count afresh. The guarded pointer turns null when
    // its dialog is destroyed, so a new dialog at the same address is not taken for the old one.
    if (modal != watched_) {
        watched_ = modal;
        ticks_ = 0;
        return;
    }
    // 60 ticks of 500 ms make 30 seconds, counted from the tick that first saw the dialog.
    if (!modal || ++ticks_ < kTicksAllowed)
        return;
    ADD_FAILURE() << "nothing answered the modal dialog " << modal->objectName().toStdString()
                  << " (" << modal->metaObject()->className() << "); closed it";
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    modal->close();
    watched_ = nullptr;
    ticks_ = 0;
}

bool WaitFor(const std::function<bool()> &condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

std::unique_ptr<TMainForm> StartForm(const std::string &com1Device, ScriptedDialogs &dialogs) {
    SetEnvironment("QUARN_COM1", com1Device);
    auto form = std::make_unique<TMainForm>();
    form->SetDialogs(&dialogs);
    form->show();
    QApplication::setActiveWindow(form.get());
    // Focus and shortcuts work only in an active window. The failure is recorded without
    // returning, since gtest's ASSERT macros need a void function.
    if (!QTest::qWaitForWindowActive(form.get()))
        ADD_FAILURE() << "the main window did not become active";
    return form;
}

std::string ProgramPath(const std::string &path) {
#ifdef _WIN32
    if (!path.empty() && path.front() == '/')
        return QCoreApplication::applicationDirPath().left(2).toStdString() + path;
#endif
    return path;
}

void DrawEveryStep(TMainForm &form) {
    // Each look at the clock finds a draw interval gone by.
    auto now = std::make_shared<TransferProgress::Clock::time_point>();
    form.Progress().Now = [now] { return *now += TransferProgress::kDrawInterval; };
}

std::string NoDevice() {
    return "/nonexistent/quarn-test-tty";
}

QString StatusText(TMainForm &form) {
    return form.statusBar()->currentMessage();
}

bool SaysBackupKept(TMainForm &form) {
    const QString text = StatusText(form);
    // Either text counts: a new backup was written, or the read matched the newest one.
    return text.contains(" Backup kept in ") || text.contains(" Same as the newest backup ");
}

} // namespace quarn::test
