#pragma once

#include <QString>

#include <string>

class QMainWindow;

namespace quarn {

class FileCommands;
class StatusReports;

// The window's side of the one current file that FileCommands keeps: the caption that names
// it, or says where an image without a file came from ("from backup 2026-12-15 17:02:33 (A)"),
// and the question before a save replaces a file. Owned by the main window, which calls
// Update whenever FileCommands reports a change.
class CurrentFileView {
public:
    CurrentFileView(QMainWindow *window, const FileCommands &files, StatusReports &reports);

    // The caption and the window's file follow FileCommands.
    void Update();
    // "radio.d7s[*] - Quarn Control Program", "from backup ...[*] - Quarn Control Program", or
    // the program's caption alone when the image has neither file nor description.
    static QString Caption(const FileCommands &files);

    // Asks whether to replace the file the Save dialog named (FileCommands'
    // ReplaceFileQuestion); true for Yes. No is the default answer.
    bool AskReplace(const std::string &path);

private:
    QMainWindow *window_;
    const FileCommands &files_;
    StatusReports &reports_;
};

} // namespace quarn
