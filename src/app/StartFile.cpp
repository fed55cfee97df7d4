#include "StartFile.h"

#include "MainForm.h"

#include <QFileInfo>

namespace quarn {

bool OpenStartFile(TMainForm &form, const CommandLine &commandLine) {
    if (commandLine.file.isEmpty())
        return true;
    // Made absolute as the Open dialog's answer is, so the caption and a later Save name the
    // file wherever the program's working folder is.
    return form.OpenFile(QFileInfo(commandLine.file).absoluteFilePath());
}

} // namespace quarn
