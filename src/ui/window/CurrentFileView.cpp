#include "CurrentFileView.h"

#include "FileCommands.h"
#include "StatusReports.h"

#include <QFile>
#include <QMainWindow>
#include <QMessageBox>

namespace quarn {

CurrentFileView::CurrentFileView(QMainWindow *window, const FileCommands &files,
                                 StatusReports &reports)
    : window_(window), files_(files), reports_(reports) {}

QString CurrentFileView::Caption(const FileCommands &files) {
    if (!files.CurrentFile().empty() || files.UnnamedDescription().empty())
        return StatusReports::Caption(files.CurrentFile());
    return QString::fromStdString(files.UnnamedDescription()) + QStringLiteral("[*] - ") +
           QString::fromLatin1(StatusReports::kProgramCaption);
}

void CurrentFileView::Update() {
    // The reports keep the file for the caption of a file; an image without one says where it
    // came from instead.
    reports_.SetFile(files_.CurrentFile());
    window_->setWindowTitle(Caption(files_));
}

bool CurrentFileView::AskReplace(const std::string &path) {
    // The path's bytes as the file system holds them, its control characters escaped.
    const QString question =
        QFile::decodeName(QByteArray::fromStdString(FileCommands::ReplaceFileQuestion(path)));
    QMessageBox box(QMessageBox::Question, QObject::tr("Save"), question,
                    QMessageBox::Yes | QMessageBox::No, window_);
    box.setObjectName("ReplaceFileBox");
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace quarn
