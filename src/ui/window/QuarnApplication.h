#pragma once

#include <QApplication>
#include <QStringList>

#include <functional>

namespace quarn {

// The program's application object: its notify() catches an exception that escapes an event
// handler and shows it with the general error display, and the program goes on. It also takes
// the system's requests to open a file (on macOS a save file opened from Finder or dropped on
// the Dock icon reaches the running program this way, never as a second start). Created once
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

    // The files the system asked to open while nothing was connected to FileOpenRequested (a
    // start from Finder may ask before the window exists), oldest first; each is given once.
    QStringList TakeEarlyFiles();

signals:
    // The system asked the program to open a file: an absolute path, not yet checked further.
    void FileOpenRequested(const QString &path);

protected:
    bool event(QEvent *event) override;

private:
    QStringList earlyFiles_;
};

} // namespace quarn
