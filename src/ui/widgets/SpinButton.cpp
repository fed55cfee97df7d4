/*
 * Builds a column of two small arrow buttons and passes their clicks on as the widget's own
 * UpClick and DownClick signals.
 */
#include "SpinButton.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace quarn {

TCSpinButton::TCSpinButton(QWidget *parent) : QWidget(parent) {
    auto makeButton = [this](Qt::ArrowType arrow, const char *name) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setArrowType(arrow);
        // While a button is held down, clicked repeats, so one long press sends a series of
        // signals.
        b->setAutoRepeat(true);
        // Without focus, a click leaves the cursor in the field being edited.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, 11);
        return b;
    };
    up_ = makeButton(Qt::UpArrow, "UpButton");
    down_ = makeButton(Qt::DownArrow, "DownButton");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, &TCSpinButton::UpClick);
    connect(down_, &QToolButton::clicked, this, &TCSpinButton::DownClick);
}

} // namespace quarn
