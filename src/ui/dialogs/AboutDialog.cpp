/*
 * A fixed-size modal box built once in the constructor: three labels stacked above an OK button,
 * which closes the box through accept(). There is no other state or behaviour, and the version
 * text is read at construction, so the application version has to be set before the dialog is
 * created.
 */
#include "AboutDialog.h"

#include <QCoreApplication>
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
    // The version is the application's, which main() sets from the build.
    auto *version = new QLabel(tr("Version %1").arg(QCoreApplication::applicationVersion()), this);
    version->setObjectName("AboutVersion");
    // Lets the user select the version with the mouse and copy it, for instance into a problem
    // report.
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *line2 = new QLabel(tr("Copyright \u00a9 2026 Bovanti. Quarn is free software: you can "
                                "redistribute it and/or modify it under the terms of the GNU "
                                "General Public License, version 3 or (at your option) any later "
                                "version. It comes with ABSOLUTELY NO WARRANTY."),
                             this);
    line2->setObjectName("AboutLine2");
    // Only this label wraps. The first line stays on one row, so its text sets the least width of
    // the box and this longer paragraph folds to fit.
    line2->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("OKButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(line1);
    layout->addWidget(version);
    layout->addWidget(line2);
    layout->addWidget(buttons);
    // Ties the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace quarn
