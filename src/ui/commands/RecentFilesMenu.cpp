#include "RecentFilesMenu.h"

#include "QtTransferPorts.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace quarn {

namespace {

QString Decoded(const std::string &path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string Encoded(const QString &path) {
    return QFile::encodeName(path).toStdString();
}

bool Exists(const std::string &path) {
    return QFileInfo::exists(Decoded(path));
}

} // namespace

RecentFilesMenu::RecentFilesMenu(QMenu *menu) : QObject(menu), menu_(menu) {
    // Files that have gone since the list was kept are dropped when the list is opened.
    connect(menu_, &QMenu::aboutToShow, this, &RecentFilesMenu::DropMissing);
}

void RecentFilesMenu::Restore(QSettings &settings) {
    std::vector<std::string> paths;
    for (const QString &path : settings.value("Recent/Files").toStringList())
        paths.push_back(Encoded(path));
    list_.Assign(paths);
    list_.SetFolder(Encoded(settings.value("Recent/Folder").toString()));
    Rebuild();
}

void RecentFilesMenu::FileUsed(const std::string &path) {
    list_.Add(path);
    Keep();
    Rebuild();
}

void RecentFilesMenu::UpdateState() {
    menu_->menuAction()->setEnabled(!(Busy && Busy()) && !list_.Paths().empty());
}

std::optional<std::string> RecentFilesMenu::RunDialog(QFileDialog &dialog) {
    if (!list_.Folder().empty())
        dialog.setDirectory(Decoded(list_.Folder()));
    const int result = Exec ? Exec(dialog) : dialog.exec();
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const std::string path = Encoded(dialog.selectedFiles().first());
    list_.SetFolder(RecentFiles::FolderOf(path));
    Keep();
    return path;
}

void RecentFilesMenu::OpenEntry(const std::string &path) {
    if (Busy && Busy())
        return;
    if (!Exists(path)) {
        list_.Remove(path);
        Keep();
        Rebuild();
        if (Report)
            Report(RecentFiles::GoneText(path));
        return;
    }
    if (Open)
        Open(path);
}

void RecentFilesMenu::DropMissing() {
    const auto gone = list_.DropMissing(Exists);
    if (gone.empty())
        return;
    if (Report)
        Report(RecentFiles::DroppedText(gone));
    Keep();
    Rebuild();
}

void RecentFilesMenu::Keep() {
    QStringList paths;
    for (const std::string &path : list_.Paths())
        paths << Decoded(path);
    QSettings settings("Bovanti", "Quarn");
    settings.setValue("Recent/Files", paths);
    settings.setValue("Recent/Folder", Decoded(list_.Folder()));
    settings.sync();
}

void RecentFilesMenu::Rebuild() {
    menu_->clear();
    const auto &paths = list_.Paths();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        QAction *item = menu_->addAction(StatusBarLine::Decode(list_.MenuText(i)));
        item->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        item->setToolTip(Decoded(paths[i]));
        const std::string path = paths[i];
        connect(item, &QAction::triggered, this, [this, path] { OpenEntry(path); });
    }
    UpdateState();
}

} // namespace quarn
