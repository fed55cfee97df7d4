#pragma once

#include <QString>
#include <QStringList>

namespace quarn {

// What `quarn` was asked to do by its arguments: start (with a save file to open, or none),
// print its usage or version, or refuse the command line. main() parses twice: the raw
// arguments before the application object exists, so that --help and --version answer
// without a display, and then what the application object left after taking Qt's own
// options (-platform, -style, ...), which the first pass cannot tell from mistakes.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    // The save file to open at start; empty for none.
    QString file;
    // The usage or version text, or the reason the command line was refused, with its newline.
    QString text;
};

CommandLine ParseCommandLine(const QStringList &arguments);

} // namespace quarn
