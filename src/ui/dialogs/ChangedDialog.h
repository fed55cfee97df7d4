#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace quarn {

// The "Save File?" prompt: names the file and asks Yes or No; when the window closes it also
// offers Cancel. Created once by the main window and reused.
class TChangedDialog : public QDialog {
    Q_OBJECT
public:
    enum Answer { Yes, No, Cancel };

    explicit TChangedDialog(QWidget *parent = nullptr);

    // Shows the prompt modally for the file and returns the answer; closing the prompt any
    // other way is No, or Cancel where Cancel is offered.
    Answer Ask(const QString &fileName, bool offerCancel);

    QLabel *FileLabel() const { return label1_; }

private:
    QLabel *label1_;
    QPushButton *yes_;
    QPushButton *no_;
    QPushButton *cancel_;
    Answer answer_ = No;
};

} // namespace quarn
