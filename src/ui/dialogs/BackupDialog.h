#pragma once

#include "ImageBackup.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QTreeWidget;

namespace quarn {

// Files, "Open backup...": lists the automatic backups of completed reads, newest first, with
// date, time, model and channels in use, and gives the chosen one's path. The main window
// creates it once and loads the chosen file as Load does.
class TBackupDialog : public QDialog {
    Q_OBJECT
public:
    explicit TBackupDialog(QWidget *parent = nullptr);

    // Fills the list from the folder and shows the dialog; the chosen backup's path, or
    // nothing when the user cancels or there is none.
    std::optional<std::string> Choose(const std::string &folder);
    // Fills the list without showing the dialog.
    void Fill(const std::string &folder);
    std::optional<std::string> ChosenPath() const;

private:
    QTreeWidget *list_;
    QLabel *folder_;
    std::vector<BackupListing> backups_;
};

} // namespace quarn
