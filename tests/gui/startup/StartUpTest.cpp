#include "CommandLine.h"
#include "GuiTestSupport.h"
#include "HandOver.h"
#include "QuarnApplication.h"
#include "SingleInstance.h"
#include "StartFile.h"
#include "TempDir.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLineEdit>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace quarn;
using namespace quarn::test;

namespace {

struct Output {
    std::string text;
    int exitCode = -1;
};

// Runs a shell command line and gives what it printed on both streams and its exit code.
Output RunShell(const std::string &command) {
    Output result;
    std::FILE *pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        result.text += buffer;
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Without a display, as on a text console or over ssh.
std::string WithoutDisplay(const std::string &program, const std::string &arguments) {
    return "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + program + "' " + arguments;
}

TEST(VersionTest, EveryProgramPrintsTheProjectVersion) {
    const struct {
        const char *name;
        const char *path;
    } programs[] = {
        {"quarn", QUARN_PATH}, {"quarnctl", QUARNCTL_PATH}, {"radiosim", RADIOSIM_PATH}};
    for (const auto &program : programs) {
        SCOPED_TRACE(program.name);
        const Output out = RunShell(WithoutDisplay(program.path, "--version"));
        EXPECT_EQ(out.exitCode, 0);
        // "quarn 0.1.0\n", or with the checkout's description: "quarn 0.1.0 (git 34ea420)\n".
        const std::string expected = std::string(program.name) + " " + QUARN_PROJECT_VERSION;
        EXPECT_EQ(out.text.substr(0, expected.size()), expected) << out.text;
        const std::string rest = out.text.substr(std::min(expected.size(), out.text.size()));
        EXPECT_TRUE(rest == "\n" || (rest.rfind(" (git ", 0) == 0 && rest.size() > 8 &&
                                     rest.substr(rest.size() - 2) == ")\n"))
            << out.text;
    }
}

TEST(CommandLineTest, QuarnAnswersHelpWithoutADisplayAndRefusesUnknownOptions) {
    const Output help = RunShell(WithoutDisplay(QUARN_PATH, "--help"));
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.text.rfind("Usage: quarn [options] [FILE]\n", 0), 0u) << help.text;

    // Told from Qt's own options only once the application object took those.
    const Output wrong = RunShell("QT_QPA_PLATFORM=offscreen '" QUARN_PATH "' --bogus");
    EXPECT_EQ(wrong.exitCode, 2);
    // (Qt may say something about the environment first.)
    const std::string refusal = "quarn: Unknown option 'bogus'.\nTry 'quarn --help'.\n";
    EXPECT_TRUE(wrong.text.size() >= refusal.size() &&
                wrong.text.substr(wrong.text.size() - refusal.size()) == refusal)
        << wrong.text;
}

TEST(CommandLineTest, ParsesTheArgumentsLeftByQt) {
    using Action = CommandLine::Action;
    const struct {
        QStringList arguments;
        Action action;
        QString file;
    } cases[] = {
        {{"quarn"}, Action::Run, ""},
        {{"quarn", "radio.d7s"}, Action::Run, "radio.d7s"},
        {{"quarn", "--", "-odd name.d7s"}, Action::Run, "-odd name.d7s"},
        {{"quarn", "-h"}, Action::Help, ""},
        {{"quarn", "radio.d7s", "--help"}, Action::Help, ""},
        {{"quarn", "-v"}, Action::Version, ""},
        {{"quarn", "--version", "--bogus"}, Action::Version, ""},
        {{"quarn", "--bogus"}, Action::Error, ""},
        {{"quarn", "a.d7s", "b.d7s"}, Action::Error, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine parsed = ParseCommandLine(c.arguments);
        EXPECT_EQ(parsed.action, c.action);
        EXPECT_EQ(parsed.file, c.file);
        EXPECT_EQ(parsed.text.isEmpty(), c.action == Action::Run);
    }
}

class StartFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings("Bovanti", "Quarn").clear();
        ShownErrors.clear();
        oldFolder_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.Path())));
    }
    void TearDown() override {
        QDir::setCurrent(oldFolder_);
        EXPECT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join("\n").toStdString();
    }

    // Saves a file with channel 002 on 438.006 MHz named "REP" through the window.
    void SaveSample(const std::string &path) {
        auto form = StartForm(NoDevice(), dialogs);
        Find<QTableWidget>(*form, "ChannelStringGrid")->setCurrentCell(2, 1);
        for (auto [edit, text] : {std::pair{"RxFreqEdit", "438006"}, {"MemoryNameEdit", "REP"}}) {
            auto *line = Find<QLineEdit>(*form, edit);
            line->setFocus();
            line->selectAll();
            QTest::keyClicks(line, text);
        }
        dialogs.SaveAnswers = {path};
        Find<QAction>(*form, "Writefile1")->trigger();
        ASSERT_FALSE(form->Image().UnsavedChanges);
    }

    TempDir dir;
    ScriptedDialogs dialogs;
    QString oldFolder_;
};

TEST_F(StartFileTest, AFileNamedAtStartIsLoadedLikeFilesLoad) {
    SaveSample(dir.File("club.d7s"));
    auto form = StartForm(NoDevice(), dialogs);
    ASSERT_EQ(form->Image().Channels.At(2).Name, "");

    // Named relative to the working folder, as a shell or a file manager passes it.
    EXPECT_TRUE(OpenStartFile(*form, ParseCommandLine({"quarn", "club.d7s"})));
    EXPECT_EQ(form->Image().Channels.At(2).Name, "REP");
    EXPECT_EQ(Find<QTableWidget>(*form, "ChannelStringGrid")->item(2, 2)->text(), "438.00600-REP");
    EXPECT_EQ(form->Files().CurrentFile(), dir.File("club.d7s"));
    EXPECT_FALSE(form->Image().UnsavedChanges);
    EXPECT_EQ(StatusText(*form), "Loaded club.d7s.");
}

TEST_F(StartFileTest, AFileThatDoesNotLoadLeavesTheDefaultsAndSaysWhy) {
    auto form = StartForm(NoDevice(), dialogs);
    EXPECT_FALSE(OpenStartFile(*form, ParseCommandLine({"quarn", "missing.d7s"})));
    EXPECT_TRUE(StatusText(*form).startsWith(
        QString::fromStdString("Could not open " + dir.File("missing.d7s"))))
        << StatusText(*form).toStdString();
    EXPECT_EQ(form->Files().CurrentFile(), "");
    EXPECT_FALSE(form->Image().UnsavedChanges);
}

// On macOS a save file opened from Finder reaches the program as a file-open event on the
// application object: it opens as a file handed over by a second start does, the question
// about unsaved changes first. One that comes before the window exists opens once it does.
TEST_F(StartFileTest, AFileTheSystemAsksToOpenOpensAsAHandedFile) {
    SaveSample(dir.File("finder.d7s"));
    const QString path = QString::fromStdString(dir.File("finder.d7s"));
    auto *app = qobject_cast<QuarnApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);

    QFileOpenEvent early(path);
    QCoreApplication::sendEvent(app, &early);
    // A document that is no local file (a web address) opens nothing.
    QFileOpenEvent remote(QUrl(QStringLiteral("https://example.org/radio.d7s")));
    QCoreApplication::sendEvent(app, &remote);
    auto form = StartForm(NoDevice(), dialogs);
    ASSERT_EQ(form->Image().Channels.At(2).Name, "");
    SingleInstance instance(SingleInstance::DefaultName() + "-fileopen-" +
                            QString::number(QCoreApplication::applicationPid()));
    ConnectHandOver(*app, instance, *form);
    EXPECT_EQ(form->Image().Channels.At(2).Name, "REP");
    EXPECT_EQ(form->Files().CurrentFile(), dir.File("finder.d7s"));
    EXPECT_EQ(StatusText(*form), "Loaded finder.d7s.");
    EXPECT_TRUE(app->TakeEarlyFiles().isEmpty()) << "each early file opens once";

    // With unsaved changes: the question first; No discards them and opens the file.
    auto *name = Find<QLineEdit>(*form, "MemoryNameEdit");
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "EDIT");
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(form->Image().UnsavedChanges);
    dialogs.PromptAnswers = {FileCommandHost::Answer::No};
    QFileOpenEvent later(path);
    QCoreApplication::sendEvent(app, &later);
    EXPECT_EQ(dialogs.PromptedFor, std::vector<std::string>{dir.File("finder.d7s")});
    EXPECT_EQ(form->Image().Channels.At(2).Name, "REP");
    EXPECT_FALSE(form->Image().UnsavedChanges);

    // Once the window is gone, files wait for the next one again.
    form.reset();
    QFileOpenEvent afterwards(path);
    QCoreApplication::sendEvent(app, &afterwards);
    EXPECT_EQ(app->TakeEarlyFiles(), QStringList{path});
}

// `quarn FILE` while Quarn runs: the second start hands the file (named relative to its own
// folder) to the running copy, which opens it, and ends. The running copy's list of recent
// files, kept in its settings file, shows that it opened the file.
TEST_F(StartFileTest, ASecondStartHandsItsFileToTheRunningCopy) {
    SaveSample(dir.File("handed.d7s"));
    TempDir home;
    std::vector<std::string> env{"TMPDIR=" + home.Path(),
                                 "HOME=" + home.Path(),
                                 "XDG_CONFIG_HOME=" + home.File("config"),
                                 "XDG_DATA_HOME=" + home.File("data"),
                                 "QT_QPA_PLATFORM=offscreen",
                                 "QUARN_COM1=" + NoDevice(),
                                 "PATH=/usr/bin:/bin"};
    // A sanitizer build's settings reach the copies too.
    for (const char *name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char *value = std::getenv(name))
            env.push_back(std::string(name) + "=" + value);
    std::vector<char *> envp;
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    char program[] = QUARN_PATH;
    char *argv[] = {program, nullptr};
    // The running copy works in another folder than the second start.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(home.Path())));
    pid_t running = -1;
    ASSERT_EQ(::posix_spawn(&running, program, nullptr, nullptr, argv, envp.data()), 0);
    auto stop = [&running] {
        if (running > 0) {
            ::kill(running, SIGTERM);
            ::waitpid(running, nullptr, 0);
            running = -1;
        }
    };
    const std::string socket = home.Path() + "/quarn-" + std::to_string(::getuid()) +
                               "/Quarnmutex" + std::to_string(::getuid());
    const bool listening =
        WaitFor([&] { return QFileInfo::exists(QString::fromStdString(socket)); }, 20000);
    if (!listening)
        stop();
    ASSERT_TRUE(listening) << "the first copy listens on " << socket;

    std::string command = "cd '" + dir.Path() + "' && env -i";
    for (const std::string &e : env)
        command += " '" + e + "'";
    const Output second = RunShell(command + " '" QUARN_PATH "' handed.d7s");
    EXPECT_EQ(second.exitCode, 0) << second.text;

    const QString settings = QString::fromStdString(home.File("config/Bovanti/Quarn.conf"));
    const bool opened = WaitFor(
        [&] {
            QFile file(settings);
            return file.open(QIODevice::ReadOnly) &&
                   file.readAll().contains(QByteArray::fromStdString(dir.File("handed.d7s")));
        },
        20000);
    stop();
    EXPECT_TRUE(opened) << "the running copy did not open the file";
}

} // namespace
