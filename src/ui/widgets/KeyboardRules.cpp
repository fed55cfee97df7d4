/*
 * Watches all events of the application through one filter and acts on two kinds: focus changes of
 * radio buttons and key presses on drop-down lists. A focus-out by Tab records the button being
 * left, and the focus-in that follows uses the record to tell entering a group from leaving it.
 * Corrections to the focus are queued, so they run after the change under way. Focus events are
 * always passed on; a key press is swallowed only when it was used for a dialog's default button.
 */
#include "KeyboardRules.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace quarn {

namespace {

// The buttons of a radio button's group: its button group, else the radio buttons beside it
// that exclude each other.
QList<QAbstractButton *> GroupOf(QAbstractButton *button) {
    // A button group decides alone. If it is not exclusive the list is empty, so no checked button
    // is found and Tab keeps its normal course.
    if (QButtonGroup *group = button->group())
        return group->exclusive() ? group->buttons() : QList<QAbstractButton *>{};
    QList<QAbstractButton *> siblings;
    if (!button->autoExclusive() || !button->parentWidget())
        return siblings;
    // Direct children only, since Qt applies auto-exclusion among buttons with the same parent.
    for (QRadioButton *other :
         button->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
        if (other->autoExclusive())
            siblings << other;
    return siblings;
}

bool Reachable(const QWidget *w) {
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
           w->window() == QApplication::activeWindow();
}

class KeyboardRules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (auto *radio = qobject_cast<QRadioButton *>(watched))
                Focus(radio, static_cast<QFocusEvent *>(event));
            break;
        case QEvent::KeyPress:
            if (auto *box = qobject_cast<QComboBox *>(watched))
                return ReturnOnClosedList(box, static_cast<QKeyEvent *>(event));
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Focus(QRadioButton *radio, const QFocusEvent *event) {
        // Focus gained by mouse, arrow keys or code is left alone.
        const Qt::FocusReason reason = event->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
            return;
        if (event->type() == QEvent::FocusOut) {
            // Where the focus goes next is told at once; the record is for that moment only.
            left_ = radio;
            // The matching focus-in arrives before the event loop runs again, so it still sees the
            // record; a later, unrelated one does not.
            QTimer::singleShot(0, this, [this] { left_ = nullptr; });
            return;
        }
        const QList<QAbstractButton *> group = GroupOf(radio);
        QAbstractButton *checked = nullptr;
        for (QAbstractButton *b : group)
            if (b->isChecked() && Reachable(b))
                checked = b;
        // This also ends the correction itself: MoveFocus() keeps the Tab reason, so the filter
        // runs again, now with the checked button as the target.
        if (!checked || checked == radio)
            return;
        // Example with A, B and C, B checked: Tab from outside reaches A and is sent to B. Tab
        // from B reaches C with left_ being B, so the walk below starts at C and goes on past the
        // group.
        if (!left_ || !group.contains(left_.data())) {
            // Entering the group: on its checked button (once the focus change under way is
            // done, which would undo a change made inside it).
            MoveFocus(checked, reason);
            return;
        }
        // Leaving the group with Tab from its checked button: past the other buttons.
        const bool forward = reason == Qt::TabFocusReason;
        QWidget *next = radio;
        // The focus chain is a ring, so coming back to the start means there is nowhere to go; the
        // limit bounds the walk in any case.
        for (int guard = 0; guard < 1000; ++guard) {
            next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
            if (!next || next == radio)
                return;
            auto *button = qobject_cast<QAbstractButton *>(next);
            if ((!button || !group.contains(button)) && Reachable(next)) {
                MoveFocus(next, reason);
                return;
            }
        }
    }

    void MoveFocus(QWidget *to, Qt::FocusReason reason) {
        // With the target as the timer's context, the call is dropped if that widget is destroyed
        // first.
        QTimer::singleShot(0, to, [to, reason] { to->setFocus(reason); });
    }

    static bool ReturnOnClosedList(QComboBox *box, const QKeyEvent *key) {
        // Enter on the keypad carries the keypad modifier, which is therefore ignored; with Shift,
        // Ctrl or Alt the key goes to the box as usual.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || box->isEditable() ||
            (box->view() && box->view()->isVisible()) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *dialog = qobject_cast<QDialog *>(box->window());
        if (!dialog)
            return false;
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->isDefault() && button->isVisible()) {
                // A disabled default button is not clicked, but the key is still consumed, so the
                // list does not open.
                if (button->isEnabled())
                    button->click();
                return true;
            }
        return false;
    }

    QPointer<QAbstractButton> left_;
};

} // namespace

void InstallKeyboardRules(QApplication *application) {
    application->installEventFilter(new KeyboardRules(application));
}

} // namespace quarn
