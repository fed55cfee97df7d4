#pragma once

#include <QWidget>

class QToolButton;

namespace quarn {

// A pair of small up and down buttons beside a frequency field, reporting each click. The
// memory editor page owns several.
class TCSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit TCSpinButton(QWidget *parent = nullptr);

    QToolButton *UpButton() const { return up_; }
    QToolButton *DownButton() const { return down_; }

signals:
    void UpClick();
    void DownClick();

private:
    QToolButton *up_;
    QToolButton *down_;
};

} // namespace quarn
