#pragma once

#include "BackupSettings.h"

#include <string>

class QWidget;

namespace quarn {

class FileCommands;
class MemoryEditorPage;
class RadioImage;
class StatusLine;
class TBackupDialog;
class TCompareWindow;

// The Files menu's backup and compare commands and the backup kept after every completed
// read: the window's side of the headless backup files and image compare. Owned by the main
// window, which checks that no transfer runs before it calls a command.
class BackupCommands {
public:
    BackupCommands(RadioImage &image, MemoryEditorPage &page, FileCommands &files,
                   StatusLine &status, QWidget *parent);

    // Where every completed read is kept, and how many backups stay (Settings/BackupCount),
    // by the rules quarnctl follows too (BackupSettings).
    static std::string Folder();
    static BackupCountSetting Count();

    // Keeps the image just read and says in the status bar where it went, or why not.
    void KeepRead();
    // The Write radio, All question's note: what the write changes against the newest backup.
    std::string WriteAllNote() const;

    // Files, "Open backup...": as Load, the question about unsaved changes first.
    void OpenBackup();
    // Files, "Compare with file...": a file chosen in a dialog, or the one given.
    void CompareWithChosenFile();
    void CompareWith(const std::string &path);

    TBackupDialog *Dialog();
    TCompareWindow *Window();

private:
    RadioImage &image_;
    MemoryEditorPage &page_;
    FileCommands &files_;
    StatusLine &status_;
    QWidget *parent_;
    TBackupDialog *dialog_ = nullptr;
    TCompareWindow *window_ = nullptr;
};

} // namespace quarn
