/*
 * Runs the window's backup and compare commands on top of the backup files, the file commands and
 * two windows made on demand. After a read, KeepRead writes the image into the backup folder and
 * adds the outcome to the status text. Opening a backup goes through FileCommands, while a compare
 * first brings the editor's contents into the image and then hands that image to the compare
 * window.
 */
#include "BackupCommands.h"

#include "BackupDialog.h"
#include "CompareWindow.h"
#include "FileCommands.h"
#include "ImageBackup.h"
#include "MemoryEditorPage.h"
#include "TransferPorts.h"

#include <QFile>
#include <QFileDialog>
#include <QSettings>

#include <algorithm>
#include <ctime>

namespace quarn {

BackupCommands::BackupCommands(RadioImage &image, MemoryEditorPage &page, FileCommands &files,
                               StatusLine &status, QWidget *parent)
    : image_(image), page_(page), files_(files), status_(status), parent_(parent) {}

std::string BackupCommands::Folder() {
    return BackupSettings::Folder();
}

BackupCountSetting BackupCommands::Count() {
    // Qt's settings read the file (quotes, escapes, comments); the number is read by the same
    // rule as quarnctl's.
    const QVariant value = QSettings("Bovanti", "Quarn").value("Settings/BackupCount");
    // A missing key goes to the parser as no value at all, which is not the same input as an empty
    // text.
    if (!value.isValid())
        return ParseBackupCount(std::nullopt);
    // Qt splits an unquoted value at its commas, so "3,5" arrives as a list of two. Joining gives
    // the parser "3, 5" to judge; toString on such a list would give an empty text.
    const QString text = value.typeId() == QMetaType::QStringList
                             ? value.toStringList().join(QStringLiteral(", "))
                             : value.toString();
    return ParseBackupCount(text.toStdString());
}

void BackupCommands::KeepRead() {
    // After what the read itself had to say (values kept as the radio's).
    const std::string report =
        BackupReport(BackUpImage(image_, Folder(), Count(), std::time(nullptr)));
    // The status is read after the backup has run and the report goes behind it, so the read's own
    // message stays visible.
    const std::string before = status_.Text();
    status_.SetText(before.empty() ? report : before + " " + report);
}

std::string BackupCommands::WriteAllNote() const {
    return quarn::WriteAllNote(image_, Folder());
}

void BackupCommands::OpenBackup() {
    // The dialog is passed as a function, so OpenChosenFile decides when it appears, after its
    // question about unsaved changes.
    files_.OpenChosenFile([this] { return Dialog()->Choose(Folder()); });
}

void BackupCommands::CompareWithChosenFile() {
    QFileDialog dialog(parent_, QObject::tr("Compare with file"));
    dialog.setObjectName("CompareDialog1");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QObject::tr("TH-D7 Save files (*.d7s)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    CompareWith(QFile::encodeName(dialog.selectedFiles().first()).toStdString());
}

void BackupCommands::CompareWith(const std::string &path) {
    // What is still in the editor is part of the window's image.
    page_.CollectFromEditor();
    Window()->Compare(path, image_);
}

TBackupDialog *BackupCommands::Dialog() {
    // Made at the first use and kept, so later calls get the same dialog.
    if (!dialog_)
        dialog_ = new TBackupDialog(parent_);
    return dialog_;
}

TCompareWindow *BackupCommands::Window() {
    if (!window_)
        window_ = new TCompareWindow(parent_);
    return window_;
}

} // namespace quarn
