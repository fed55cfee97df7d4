/*
 * Shows a folder's backups as a table and turns the selected row back into a file path. Choose
 * runs the whole path: Fill reads the catalog into backups_ and adds one row per entry, exec()
 * waits for the user, and ChosenPath uses the current row's number as an index into backups_. Rows
 * and backups_ must therefore stay in the same order and be replaced together.
 */
#include "BackupDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quarn {

TBackupDialog::TBackupDialog(QWidget *parent) : QDialog(parent) {
    setObjectName("BackupDialog");
    setWindowTitle(tr("Open backup"));
    folder_ = new QLabel(this);
    folder_->setObjectName("BackupFolderLabel");
    folder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    list_ = new QTreeWidget(this);
    list_->setObjectName("BackupList");
    // The rows have no children, so the space for expand arrows is dropped.
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels(
        {tr("Date"), tr("Time"), tr("Model"), tr("Channels in use"), tr("Kind")});
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->setMinimumSize(420, 260);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click on a row counts as Open; the click has already made that row current, so
    // ChosenPath finds it.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    QPushButton *open = buttons->button(QDialogButtonBox::Open);
    // The signal passes the new current item first, null when no row is current, so Open is
    // enabled exactly when a change leaves a row to open.
    connect(list_, &QTreeWidget::currentItemChanged, open,
            [open](QTreeWidgetItem *current) { open->setEnabled(current != nullptr); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(folder_);
    layout->addWidget(list_);
    layout->addWidget(buttons);
}

// Replaces the catalog and the rows from an earlier call, so backups made since then appear. The
// rows keep the catalog's order; sorting the widget would break the row lookup in ChosenPath.
void TBackupDialog::Fill(const std::string &folder) {
    backups_ = BackupCatalog(folder);
    list_->clear();
    folder_->setText(backups_.empty()
                         ? tr("No backups yet in %1.").arg(QString::fromStdString(folder))
                         : tr("Backups in %1:").arg(QString::fromStdString(folder)));
    for (const BackupListing &backup : backups_) {
        const BackupName &name = backup.Entry.Name;
        // A negative count marks a backup that could not be loaded. It still gets a row, with
        // words in place of a number, while a loadable backup with no channels shows 0.
        QString channels =
            backup.ChannelsInUse < 0 ? tr("does not load") : QString::number(backup.ChannelsInUse);
        auto *item = new QTreeWidgetItem(list_, {QString::fromStdString(name.Date),
                                                 QString::fromStdString(name.Time),
                                                 QString(QChar(name.Model)), channels,
                                                 tr(BackupKindText(name.Kind))});
        // Column 3 is the channel count, counted from 0; right alignment lines up the digits.
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Preselects the first row, so Enter or Open works at once.
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    else
        list_->setCurrentItem(nullptr);
}

std::optional<std::string> TBackupDialog::ChosenPath() const {
    // With no current item the lookup gives -1, which the range check below turns into no path.
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    if (row < 0 || row >= static_cast<int>(backups_.size()))
        return std::nullopt;
    return backups_[static_cast<std::size_t>(row)].Entry.Path;
}

std::optional<std::string> TBackupDialog::Choose(const std::string &folder) {
    Fill(folder);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return ChosenPath();
}

} // namespace quarn
