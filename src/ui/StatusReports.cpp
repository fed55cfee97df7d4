/*
 * Keeps the window title, the modified mark and the count of marked entries in step with the
 * image. Callers report through Changed, which gathers a burst of reports into one RefreshNow on
 * the next turn of the event loop.
 */
#include "StatusReports.h"

#include "RadioImage.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

namespace quarn {

StatusReports::StatusReports(RadioImage &image, QMainWindow *window)
    : QObject(window), image_(image), window_(window), markedField_(new QLabel(window)) {
    markedField_->setObjectName("MarkedCountLabel");
    markedField_->setToolTip(tr("Entries and settings marked as changed: what Write radio, "
                                "Changed only sends"));
    window_->setWindowTitle(Caption(file_));
}

// Qt shows the [*] placeholder as an asterisk while the window is modified and hides it otherwise.
// A path of /data/a.bin gives "a.bin[*] - " and the program caption.
QString StatusReports::Caption(const std::string &path) {
    const QString program = QString::fromLatin1(kProgramCaption);
    if (path.empty())
        return program + QStringLiteral("[*]");
    const QString name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
    return name + QStringLiteral("[*] - ") + program;
}

void StatusReports::SetFile(const std::string &path) {
    file_ = path;
    window_->setWindowFilePath(QFile::decodeName(QByteArray::fromStdString(path)));
    window_->setWindowTitle(Caption(path));
    Changed();
}

void StatusReports::Changed() {
    if (pending_)
        return;
    pending_ = true;
    // A direct RefreshNow clears pending_, so a timer still queued then does nothing. With this as
    // context, the timer does not fire after the object is gone.
    QTimer::singleShot(0, this, [this] {
        if (pending_)
            RefreshNow();
    });
}

void StatusReports::RefreshNow() {
    pending_ = false;
    // Each of these walks or redraws widgets, so only what changed is touched.
    if (window_->isWindowModified() != image_.UnsavedChanges)
        window_->setWindowModified(image_.UnsavedChanges);
    const QString count = QString::fromStdString(ChangeMarkCount::Of(image_).Text());
    if (markedField_->text() != count)
        markedField_->setText(count);
    std::vector<bool> marks = ChangeMarkState(image_);
    if (marks == shownMarks_)
        return;
    // Stored before the callback, so a refresh started from inside it finds equal marks and stops.
    shownMarks_ = std::move(marks);
    if (RefreshMarks)
        RefreshMarks();
}

} // namespace quarn
