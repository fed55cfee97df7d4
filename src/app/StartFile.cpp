/*
 * Resolves the file named on the command line and opens it in the window.
 */
#include "StartFile.h"

#include "MainForm.h"

#include <QFileInfo>

namespace quarn {

QString StartFilePath(const CommandLine &commandLine) {
    if (commandLine.file.isEmpty())
        return {};
    return QFileInfo(commandLine.file).absoluteFilePath();
}

bool OpenStartFile(TMainForm &form, const CommandLine &commandLine) {
    // No file named counts as success, which leaves false to mean a failed load.
    if (commandLine.file.isEmpty())
        return true;
    return form.OpenFile(StartFilePath(commandLine));
}

} // namespace quarn
