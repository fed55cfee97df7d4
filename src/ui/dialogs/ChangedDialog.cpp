/*
 * A three-way save question that is kept and reused. Ask sets the file name, the visible buttons
 * and a fallback answer, then blocks in exec(); the button handlers overwrite answer_ before they
 * close the dialog. The result is carried by answer_ and not by the dialog's result code, because
 * Yes and No both end in accept().
 */
#include "ChangedDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace quarn {

TChangedDialog::TChangedDialog(QWidget *parent) : QDialog(parent) {
    setObjectName("ChangedDialog");
    setWindowTitle(tr("Save File?"));
    setModal(true);

    QFont big = font();
    // A size in pixels, so these three lines do not follow the point size of the user's font.
    big.setPixelSize(16);
    auto makeLabel = [&](const QString &text, const char *name) {
        auto *label = new QLabel(text, this);
        label->setObjectName(name);
        label->setFont(big);
        label->setAlignment(Qt::AlignHCenter);
        return label;
    };
    QLabel *top = makeLabel(tr("The file:"), "FileLabel");
    label1_ = makeLabel(QString(), "Label1");
    // The file name can be a long path; it wraps within at least 420 pixels instead of stretching
    // the dialog without limit.
    label1_->setWordWrap(true);
    label1_->setMinimumWidth(420);
    QLabel *bottom = makeLabel(tr("has changed.  Save it?"), "ChangedLabel");

    yes_ = new QPushButton(tr("&Yes"), this);
    yes_->setObjectName("YesButton");
    no_ = new QPushButton(tr("&No"), this);
    no_->setObjectName("NoButton");
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName("CancelButton");

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes_);
    buttons->addWidget(no_);
    buttons->addWidget(cancel_);
    buttons->addStretch();
    // A question, and shown as one: the platform's question icon beside the three lines.
    auto *icon = new QLabel(this);
    icon->setObjectName("QuestionIcon");
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    // Asking for the pixmap at the screen's device pixel ratio keeps the icon sharp on scaled
    // displays.
    icon->setPixmap(style()
                        ->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this)
                        .pixmap(QSize(side, side), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->addWidget(top);
    lines->addWidget(label1_);
    lines->addWidget(bottom);
    auto *question = new QHBoxLayout;
    question->addWidget(icon, 0, Qt::AlignTop);
    question->addLayout(lines, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(question);
    layout->addLayout(buttons);

    // Each handler stores the answer before it closes the dialog, since exec() returns to Ask as
    // soon as the dialog is done.
    connect(yes_, &QPushButton::clicked, this, [this] {
        answer_ = Yes;
        accept();
    });
    connect(no_, &QPushButton::clicked, this, [this] {
        answer_ = No;
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        answer_ = Cancel;
        reject();
    });
}

TChangedDialog::Answer TChangedDialog::Ask(const QString &fileName, bool offerCancel) {
    label1_->setText(fileName);
    cancel_->setVisible(offerCancel);
    // The answer when the dialog is closed without a button, as by Escape or the title bar: with
    // offerCancel true it is Cancel, with false it is No. It must be set on each call, or the
    // previous file's answer would remain.
    answer_ = offerCancel ? Cancel : No;
    // Set on each call because the dialog is reused and the default can move to another button as
    // the focus moves.
    yes_->setDefault(true);
    exec();
    return answer_;
}

} // namespace quarn
