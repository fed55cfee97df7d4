#include "StatusReports.h"

#include "MessageElision.h"
#include "RadioImage.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

#include <string>
#include <unordered_map>

namespace quarn {

namespace {

// The status bar's message in a field of its own: as much as its width shows, its middle left
// out ("...") so that what happened and why both stay in sight (whole words: a number or a file
// name is never cut, see ElideMessage), and the whole text in its tooltip and its accessible
// name. The bar would paint its message
// under the fields to its right and cut it where they start.
class FittedMessage : public QLabel {
public:
    explicit FittedMessage(QWidget *parent) : QLabel(parent) {
        setObjectName("StatusMessageLabel");
        setTextFormat(Qt::PlainText);
        // The bar gives it the room left of the count, whatever its text's length.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    void Show(const QString &message) {
        if (message != whole_)
            widths_.clear();
        whole_ = message;
        setToolTip(message);
        setAccessibleName(message);
        if (isVisible())
            Fit();
        else
            setText(message);
    }

protected:
    // Fitted only while it can be seen: a window being laid out resizes it several times before
    // it shows, and the narrow widths on the way are the dearest to fit.
    void resizeEvent(QResizeEvent *event) override {
        QLabel::resizeEvent(event);
        if (isVisible())
            Fit();
    }
    void showEvent(QShowEvent *event) override {
        Fit();
        QLabel::showEvent(event);
    }
    void changeEvent(QEvent *event) override {
        if (event->type() == QEvent::FontChange)
            widths_.clear();
        QLabel::changeEvent(event);
    }

private:
    void Fit() {
        const QFontMetrics metrics = fontMetrics();
        // A fit at another width measures mostly the same parts again: each is measured once
        // per message and font.
        const QString shown = QString::fromStdString(ElideMessage(
            whole_.toStdString(), contentsRect().width(),
            [this, &metrics](const std::string &part) {
                const auto known = widths_.find(part);
                if (known != widths_.end())
                    return known->second;
                const int width = metrics.horizontalAdvance(QString::fromStdString(part));
                widths_.emplace(part, width);
                return width;
            }));
        if (text() != shown)
            setText(shown);
    }

    QString whole_;
    std::unordered_map<std::string, int> widths_;
};

} // namespace

StatusReports::StatusReports(RadioImage &image, QMainWindow *window)
    : QObject(window), image_(image), window_(window), markedField_(new QLabel(window)) {
    markedField_->setObjectName("MarkedCountLabel");
    markedField_->setToolTip(tr("Entries and settings marked as changed: what Write radio, "
                                "Changed only sends"));
    QStatusBar *bar = window_->statusBar();
    auto *message = new FittedMessage(bar);
    messageField_ = message;
    // First of the bar's permanent fields, so the count stands to its right.
    bar->addPermanentWidget(message, 1);
    message->Show(bar->currentMessage());
    connect(bar, &QStatusBar::messageChanged, message, &FittedMessage::Show);
    window_->setWindowTitle(Caption(file_));
}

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
    shownMarks_ = std::move(marks);
    if (RefreshMarks)
        RefreshMarks();
}

} // namespace quarn
