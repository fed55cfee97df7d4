#pragma once

#include <QDialog>

namespace quarn {

// The About box: what the program is, who made it, and an OK button. Created once by the main
// window and shown modally from the Help menu.
class TAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit TAboutDialog(QWidget *parent = nullptr);
};

} // namespace quarn
