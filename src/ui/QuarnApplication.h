#pragma once

#include <QApplication>

#include <functional>

namespace quarn {

// The program's application object: its notify() catches an exception that escapes an event
// handler and shows it with the general error display, and the program goes on. Created once
// by main() (and by the window tests).
class QuarnApplication : public QApplication {
    Q_OBJECT
public:
    QuarnApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The general error display: a message box captioned "Quarn" with an error icon and the
    // message, with a period after it where its last character sorts after the period.
    void ShowError(const std::string &message);
    // Replaces the message box, for tests.
    std::function<void(const QString &caption, const QString &text)> ErrorDisplay;
};

} // namespace quarn
