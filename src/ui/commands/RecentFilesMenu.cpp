/*
 * Shows the list of recent files as menu items and stores it with the dialogs' folder in the
 * settings. Restore fills the list at the start; later changes to its entries go through Keep,
 * which saves them, and Rebuild, which makes the items anew. Opening the menu first drops files
 * that are gone, and a click checks again before the Open callback runs. Paths are held as encoded
 * bytes and turned into QString for Qt's calls.
 */
#include "RecentFilesMenu.h"

#include "QtTransferPorts.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTreeView>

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
    // The list was just read from the settings, so it is shown without being written back.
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
    // Needs both an idle window and at least one entry. Without a Busy function the window counts
    // as idle.
    menu_->menuAction()->setEnabled(!(Busy && Busy()) && !list_.Paths().empty());
}

namespace {

// Qt's own file dialog (where the platform has none) opens small and sizes its Size column for
// "128.88 GB" without the header's margins, so sizes show cut ("11....KiB"): the columns get
// room for what they show, and the dialog room for the columns, within the screen. A
// platform's dialog has none of these widgets and is left as it is.
void WidenOwnFileDialog(QFileDialog &dialog) {
    // Looks for the detail view by its object name; not finding it means there is nothing to
    // widen.
    auto *details = dialog.findChild<QTreeView *>("treeView");
    if (!details)
        return;
    QHeaderView *header = details->header();
    const QFontMetrics metrics = details->fontMetrics();
    // Room beside the text: the header's margin on both sides, its sort mark and two average
    // characters.
    const int margins =
        2 * details->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) +
        details->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) +
        metrics.averageCharWidth() * 2;
    // Pairs of column number and a sample text as wide as the column should be able to show.
    const std::pair<int, const char *> samples[] = {{0, "a channel list of a long name.d7s"},
                                                    {1, "1023.9 KiB"},
                                                    {2, "d7s File"},
                                                    {3, "2026-12-31 23:59"}};
    int columns = 0;
    for (const auto &[section, sample] : samples) {
        if (section >= header->count())
            continue;
        // A column is never made narrower than it is; the sample sets its least width.
        const int width =
            std::max(header->sectionSize(section), metrics.horizontalAdvance(sample) + margins);
        header->resizeSection(section, width);
        columns += width;
    }
    // Takes the largest of the hint, the present size and one derived from the columns: columns of
    // 600 pixels in total ask for at least 900 by 450. The screen's limit comes afterwards, so it
    // wins over the others.
    QSize size = dialog.sizeHint()
                     .expandedTo(dialog.size())
                     .expandedTo(QSize(columns + columns / 2, columns * 3 / 4));
    if (const QScreen *screen = dialog.screen())
        size = size.boundedTo(screen->availableSize());
    dialog.resize(size);
}

} // namespace

// Runs a dialog that the caller has configured. The folder is remembered for an accepted choice
// alone, and the list of files stays as it is: the file enters it through FileUsed.
std::optional<std::string> RecentFilesMenu::RunDialog(QFileDialog &dialog) {
    if (!list_.Folder().empty())
        dialog.setDirectory(Decoded(list_.Folder()));
    WidenOwnFileDialog(dialog);
    const int result = Exec ? Exec(dialog) : dialog.exec();
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const std::string path = Encoded(dialog.selectedFiles().first());
    list_.SetFolder(RecentFiles::FolderOf(path));
    Keep();
    return path;
}

// Busy is asked again here, since the method can be called without the menu. A path that no longer
// exists leaves the list, the settings and the menu before the message is shown.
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
    // With nothing dropped, the settings are not written and the menu items stay as they are.
    if (gone.empty())
        return;
    if (Report)
        Report(RecentFiles::DroppedText(gone));
    Keep();
    Rebuild();
}

void RecentFilesMenu::Keep() {
    // Writes the files and the folder together, so a change to either saves both.
    QStringList paths;
    for (const std::string &path : list_.Paths())
        paths << Decoded(path);
    QSettings settings("Bovanti", "Quarn");
    settings.setValue("Recent/Files", paths);
    settings.setValue("Recent/Folder", Decoded(list_.Folder()));
    settings.sync();
}

void RecentFilesMenu::Rebuild() {
    // Each rebuild starts from an empty menu, because an item's text and object name depend on its
    // place in the list.
    menu_->clear();
    const auto &paths = list_.Paths();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        QAction *item = menu_->addAction(StatusBarLine::Decode(list_.MenuText(i)));
        // Numbered from 1: the first entry is RecentFile1.
        item->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        item->setToolTip(Decoded(paths[i]));
        // The handler carries its own copy of the path, not the index, so it still means this file
        // when the order of the list changes.
        const std::string path = paths[i];
        connect(item, &QAction::triggered, this, [this, path] { OpenEntry(path); });
    }
    UpdateState();
}

} // namespace quarn
