#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace quarn {

// Keeps one copy of the program per user: the first copy listens on a local socket named after
// the program and the user; a later copy finds it there, asks it to come to the front and ends.
// Owned by main() for the life of the program.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // "Quarnmutex" followed by the user id.
    static QString DefaultName();

    explicit SingleInstance(QString name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when another copy answered on the name and was asked to raise its window; this copy
    // should then end without a window.
    bool AskRunningCopyToRaise(int timeoutMs = 1000);
    // Starts answering later copies. False when the name cannot be taken.
    bool Listen();

signals:
    // A later copy asked this one to bring its window to the front.
    void RaiseRequested();

private:
    QString name_;
    QLocalServer *server_ = nullptr;
};

} // namespace quarn
