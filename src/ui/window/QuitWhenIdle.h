#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace quarn {

// Ends the process at the first idle moment after the window has painted its first frame: the
// first paint event of the window posts a zero-timer, which runs once everything pending has
// been handled. For measuring start-up (the window and the bare window of bench/ stop at the
// same point, so that neither counts its tear-down); nothing is closed or saved on the way out.
class QuitWhenIdle : public QObject {
public:
    explicit QuitWhenIdle(QWidget *window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, QCoreApplication::instance(), [] {
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace quarn
