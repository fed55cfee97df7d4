#include "ChangedDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarn {

TChangedDialog::TChangedDialog(QWidget *parent) : QDialog(parent) {
    setObjectName("ChangedDialog");
    setWindowTitle(tr("Save File?"));
    setModal(true);

    QFont big = font();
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
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(label1_);
    layout->addWidget(bottom);
    layout->addLayout(buttons);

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
    answer_ = offerCancel ? Cancel : No;
    yes_->setDefault(true);
    exec();
    return answer_;
}

} // namespace quarn
