/*
 * Loads a save file into a temporary image, compares it with the caller's image and shows the
 * result as plain text. Compare fills the heading and the text either with the differences or with
 * the load error, then brings the window to the front. The caller's image is only read, and no
 * reference to it is kept, so the report does not follow later edits.
 */
#include "CompareWindow.h"

#include "ByteText.h"
#include "FileCommands.h"
#include "ImageBackup.h"
#include "ImageCompare.h"
#include "RadioImage.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace quarn {

TCompareWindow::TCompareWindow(QWidget *parent) : QDialog(parent) {
    setObjectName("CompareWindow");
    setWindowTitle(tr("Compare with file"));
    setModal(false);
    heading_ = new QLabel(this);
    heading_->setObjectName("CompareHeading");
    heading_->setWordWrap(true);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("CompareText");
    text_->setReadOnly(true);
    // Report lines stay whole and scroll sideways; with the fixed-width font below, columns stay
    // aligned.
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setMinimumSize(560, 320);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(text_);
    layout->addWidget(buttons);
}

void TCompareWindow::Compare(const std::string &path, const RadioImage &image) {
    const QString file = QString::fromStdString(DisplayPath(path));
    RadioImage other;
    // The temporary image takes the window's model and then the defaults before the load, so
    // whatever the load does not set has a defined value.
    other.RadioModel = image.RadioModel;
    other.ResetToDefaults();
    // An empty string means the load succeeded; otherwise it holds the reason, shown below with a
    // full stop added.
    if (std::string error = LoadImageFile(path, other); !error.empty()) {
        heading_->setText(tr("Could not load %1.").arg(file));
        text_->setPlainText(Show(error + "."));
    } else {
        heading_->setText(tr("From %1 to the window:").arg(file));
        // The argument order gives the direction: the file is the starting side and the window's
        // image the result, as the heading says.
        text_->setPlainText(QString::fromStdString(CompareImages(other, image).Text()));
    }
    // The window is non-modal and may already be open behind others, so showing it alone would not
    // bring it forward.
    show();
    raise();
    activateWindow();
}

// After a failed load this is the error text, not a list of differences.
QString TCompareWindow::ReportText() const {
    return text_->toPlainText();
}

} // namespace quarn
