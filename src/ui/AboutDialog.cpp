/*
 * Builds a fixed-size modal box with two lines of text above an OK button. The button box's
 * accepted signal is wired to QDialog::accept, which closes the dialog. The widgets have the
 * dialog as parent and are deleted with it.
 */
#include "AboutDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarn {

TAboutDialog::TAboutDialog(QWidget *parent) : QDialog(parent) {
    setObjectName("AboutDialog");
    setWindowTitle(tr("About Quarn"));
    setModal(true);
    auto *line1 = new QLabel(tr("Quarn Control Program: reads, edits, saves and writes the "
                                "memories and settings of the TH-D7A and TH-D7E."),
                             this);
    line1->setObjectName("AboutLine1");
    auto *line2 = new QLabel(tr("Written by Bovanti for radio amateurs; free to use, no "
                                "warranty."),
                             this);
    line2->setObjectName("AboutLine2");
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("OKButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(line1);
    layout->addWidget(line2);
    layout->addWidget(buttons);
    // Keeps the dialog at the layout's size hint, so longer translated text enlarges it but the
    // user cannot.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace quarn
