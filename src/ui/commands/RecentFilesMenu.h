#pragma once

#include "RecentFiles.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>

class QFileDialog;
class QMenu;
class QSettings;

namespace quarn {

// The Files menu's "Recent files" submenu and the folder the file dialogs open in: mirrors
// the headless RecentFiles list into the submenu and keeps it in the settings file. Owned by
// the main window, which tells it each file used and opens the entries it reports.
class RecentFilesMenu : public QObject {
    Q_OBJECT
public:
    explicit RecentFilesMenu(QMenu *menu);

    // Opens a chosen entry whose file is still there.
    std::function<void(const std::string &path)> Open;
    // Shows a sentence in the status bar.
    std::function<void(const std::string &text)> Report;
    // Whether a transfer runs (the submenu is off then).
    std::function<bool()> Busy;
    // Runs a configured file dialog and gives its result; empty runs it modally. Tests answer
    // the window's own dialogs through it, so they never wait on how a dialog behaves on screen.
    std::function<int(QFileDialog &dialog)> Exec;

    // Restores the list and the dialogs' folder from the settings file.
    void Restore(QSettings &settings);
    // A file was loaded or saved: it goes first in the list.
    void FileUsed(const std::string &path);
    // Enables the submenu when idle and the list holds entries.
    void UpdateState();
    // Runs a file dialog in the folder last used and remembers the folder of the file chosen.
    std::optional<std::string> RunDialog(QFileDialog &dialog);
    // Opens entry `path`; a file that is gone is dropped with a word instead.
    void OpenEntry(const std::string &path);

    const RecentFiles &List() const { return list_; }

private:
    void DropMissing();
    void Keep();
    void Rebuild();

    QMenu *menu_;
    RecentFiles list_;
};

} // namespace quarn
