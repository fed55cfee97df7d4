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
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

using namespace quarn;
using namespace quarn::test;

namespace {

struct Output {
    std::string text;
    int exitCode = -1;
};

using Variables = std::vector<std::pair<std::string, std::string>>;

// The environment a started program gets: this process's own with the given variables set (an
// empty value removes one); with clean, only the given ones (on Windows the system's own stay:
// a Windows program needs them to start at all).
QProcessEnvironment Environment(const Variables &variables, bool clean = false) {
#ifdef _WIN32
    (void)clean;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
#else
    QProcessEnvironment environment =
        clean ? QProcessEnvironment() : QProcessEnvironment::systemEnvironment();
#endif
    for (const auto &[name, value] : variables) {
        if (value.empty())
            environment.remove(QString::fromStdString(name));
        else
            environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    }
#ifdef _WIN32
    // The program has no offscreen platform of its own; under wine Windows' own needs no display.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
#endif
    return environment;
}

// Runs a program to its end and gives what it printed on both streams and its exit code.
Output RunProgram(const std::string &program, const QStringList &arguments,
                  const QProcessEnvironment &environment, const std::string &folder = {}) {
    Output result;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    if (!folder.empty())
        process.setWorkingDirectory(QString::fromStdString(folder));
    process.start(QString::fromStdString(ProgramPath(program)), arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.text = process.readAll().toStdString();
#ifdef _WIN32
    // A Windows program's lines may end in CR LF.
    for (std::size_t at = result.text.find("\r\n"); at != std::string::npos;
         at = result.text.find("\r\n", at))
        result.text.erase(at, 1);
#endif
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

// Without a display, as on a text console or over ssh.
Output RunWithoutDisplay(const std::string &program, const QStringList &arguments) {
    return RunProgram(
        program, arguments,
        Environment({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}));
}

TEST(VersionTest, EveryProgramPrintsTheProjectVersion) {
    const struct {
        const char *name;
        const char *path;
    } programs[] = {
        {"quarn", QUARN_PATH},
        {"quarnctl", QUARNCTL_PATH},
    // The virtual radio is built only where there are pseudo-terminals.
#ifdef RADIOSIM_PATH
        {"radiosim", RADIOSIM_PATH},
#endif
    };
    for (const auto &program : programs) {
        SCOPED_TRACE(program.name);
        const Output out = RunWithoutDisplay(program.path, {"--version"});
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
    const Output help = RunWithoutDisplay(QUARN_PATH, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.text.rfind("Usage: quarn [options] [FILE]\n", 0), 0u) << help.text;

    // Told from Qt's own options only once the application object took those.
    const Output wrong =
        RunProgram(QUARN_PATH, {"--bogus"}, Environment({{"QT_QPA_PLATFORM", "offscreen"}}));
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
#ifdef _WIN32
    // Windows keeps the settings in the registry, which every copy shares: the sample's own
    // recent file goes, so that only the running copy can bring it back.
    QSettings("Bovanti", "Quarn").clear();
    QSettings("Bovanti", "Quarn").sync();
    const Variables variables{{"QT_QPA_PLATFORM", "offscreen"}, {"QUARN_COM1", NoDevice()}};
#else
    Variables variables{{"TMPDIR", home.Path()},
                        {"HOME", home.Path()},
                        {"XDG_CONFIG_HOME", home.File("config")},
                        {"XDG_DATA_HOME", home.File("data")},
                        {"QT_QPA_PLATFORM", "offscreen"},
                        {"QUARN_COM1", NoDevice()},
                        {"PATH", "/usr/bin:/bin"}};
    // A sanitizer build's settings reach the copies too.
    for (const char *name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char *value = std::getenv(name))
            variables.emplace_back(name, value);
#endif
    const QProcessEnvironment environment = Environment(variables, true);
    // The running copy works in another folder than the second start.
    QProcess running;
    running.setProcessEnvironment(environment);
    running.setWorkingDirectory(QString::fromStdString(home.Path()));
    running.start(QString::fromStdString(ProgramPath(QUARN_PATH)), {});
    ASSERT_TRUE(running.waitForStarted(20000));
    auto stop = [&running] {
        if (running.state() != QProcess::NotRunning) {
#ifdef _WIN32
            // A window of the offscreen platform takes no close message: it is ended.
            running.kill();
#else
            running.terminate();
#endif
            running.waitForFinished(20000);
        }
    };
#ifdef _WIN32
    // The copies meet at a named pipe; the running copy holds its lock file once it listens.
    const std::string socket =
        SingleInstance(SingleInstance::DefaultName()).LockPath().toStdString();
#else
    const std::string socket = home.Path() + "/quarn-" + std::to_string(::getuid()) +
                               "/Quarnmutex" + std::to_string(::getuid());
#endif
    const bool listening =
        WaitFor([&] { return QFileInfo::exists(QString::fromStdString(socket)); }, 20000);
    if (!listening)
        stop();
    ASSERT_TRUE(listening) << "the first copy listens on " << socket;

    const Output second = RunProgram(QUARN_PATH, {"handed.d7s"}, environment, dir.Path());
    EXPECT_EQ(second.exitCode, 0) << second.text;

#ifdef _WIN32
    // Named with either kind of slash.
    const auto same = [](const QString &text) {
        return QDir::cleanPath(QDir::fromNativeSeparators(text)).toLower();
    };
    const QString handed = same(QString::fromStdString(dir.File("handed.d7s")));
    const auto opened_file = [&] {
        QSettings settings("Bovanti", "Quarn");
        for (const QString &key : settings.allKeys())
            if (same(settings.value(key).toString()).contains(handed))
                return true;
        return false;
    };
#else
    const QString settings = QString::fromStdString(home.File("config/Bovanti/Quarn.conf"));
    const auto opened_file = [&] {
        QFile file(settings);
        return file.open(QIODevice::ReadOnly) &&
               file.readAll().contains(QByteArray::fromStdString(dir.File("handed.d7s")));
    };
#endif
    const bool opened = WaitFor(opened_file, 20000);
    stop();
    EXPECT_TRUE(opened) << "the running copy did not open the file";
}

} // namespace
