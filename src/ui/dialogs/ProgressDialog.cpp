#include "ProgressDialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarn {

TProgressDialog::TProgressDialog(QWidget *parent) : QDialog(parent) {
    setObjectName("ProgressDialog");
    setModal(false);
    setFixedSize(412, 153);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("ProgressBar");
    bar_->setMinimum(0);
    bar_->setFixedSize(355, 13);
    bar_->setTextVisible(false);
    detail_ = new QLabel(this);
    detail_->setObjectName("ProgressDetailLabel");
    // A fixed size: a new line of text at every step then redraws the label without laying
    // out the window again.
    detail_->setText(QStringLiteral("Memory channels"));
    detail_->setFixedSize(355, detail_->sizeHint().height());
    bar_->setAccessibleName(tr("Progress"));
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName("BitBtn1");
    cancel_->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(detail_, 0, Qt::AlignHCenter);
    layout->addWidget(bar_, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    layout->addStretch();

    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (OnCancel)
            OnCancel();
    });
}

void TProgressDialog::SetCaption(const std::string &caption) {
    setWindowTitle(QString::fromStdString(caption));
}

void TProgressDialog::SetMaximum(int maximum) {
    bar_->setMaximum(maximum);
}

void TProgressDialog::SetPosition(int position) {
    bar_->setValue(position);
}

void TProgressDialog::SetDetail(const std::string &detail) {
    const QString text = QString::fromStdString(detail);
    if (detail_->text() != text)
        detail_->setText(text);
}

void TProgressDialog::ShowWindow() {
    show();
    raise();
}

void TProgressDialog::HideWindow() {
    hide();
}

void TProgressDialog::reject() {
    // Escape: the same as the Cancel button.
    cancel_->click();
}

void TProgressDialog::closeEvent(QCloseEvent *event) {
    // Closing the window stops the transfer as Cancel does rather than hiding it unnoticed.
    event->ignore();
    cancel_->click();
}

} // namespace quarn
