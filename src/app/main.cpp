#include "CommandLine.h"
#include "FileCommands.h"
#include "HandOver.h"
#include "MainForm.h"
#include "QuarnApplication.h"
#include "QuitWhenIdle.h"
#include "SingleInstance.h"
#include "StartFile.h"
#include "Version.h"

#include <QFile>

#include <cstdio>
#include <exception>

namespace {

int Answer(const quarn::CommandLine &commandLine) {
    const bool error = commandLine.action == quarn::CommandLine::Action::Error;
    std::fputs(commandLine.text.toLocal8Bit().constData(), error ? stderr : stdout);
    return error ? 2 : 0;
}

} // namespace

// Starts Quarn: one copy per user, the main window with its dialogs, then the event loop.
int main(int argc, char **argv) {
    // --help and --version answer before the application object, which needs a display.
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    if (const quarn::CommandLine early = quarn::ParseCommandLine(raw);
        early.action == quarn::CommandLine::Action::Help ||
        early.action == quarn::CommandLine::Action::Version)
        return Answer(early);

    quarn::QuarnApplication app(argc, argv);
    app.setApplicationVersion(QString::fromUtf8(quarn::VersionText()));
    const quarn::CommandLine commandLine = quarn::ParseCommandLine(app.arguments());
    if (commandLine.action != quarn::CommandLine::Action::Run)
        return Answer(commandLine);

    // Claimed before any window is built, so two copies started together never both run. A
    // copy that finds another running hands its file over (absolute: the running copy works
    // in its own folder), and the running copy opens it as Files, Load would.
    const QString file = quarn::StartFilePath(commandLine);
    quarn::SingleInstance instance(quarn::SingleInstance::DefaultName());
    if (instance.ClaimOrRaise(3000, file) == quarn::SingleInstance::Claim::OtherRunning) {
        if (!file.isEmpty() && !instance.Delivered())
            std::fprintf(stderr,
                         "quarn: Quarn is already running but did not answer; open %s there "
                         "with Files, Load.\n",
                         quarn::DisplayPath(QFile::encodeName(file).toStdString()).c_str());
        return 0;
    }

    try {
        quarn::TMainForm form;
        quarn::OpenStartFile(form, commandLine);
        // For measuring start-up (bench/run-startup): end once the window stands still.
        if (qEnvironmentVariable("QUARN_QUIT_WHEN_IDLE") == QLatin1String("1"))
            new quarn::QuitWhenIdle(&form);
        form.show();
        // Later starts, and on macOS a file opened from Finder, hand their files over from now.
        quarn::ConnectHandOver(app, instance, form);
        return app.exec();
    } catch (const std::exception &e) {
        // An error in start-up or in the event loop itself ends the program after showing it.
        app.ShowError(e.what());
    }
    return 1;
}
