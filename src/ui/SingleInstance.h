#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace quarn {

// Keeps one copy of the program per user. The first copy claims the program before it builds
// its window: it takes an exclusive lock on a file named after the program and the user (held
// until the process ends, so a crash frees it) and then listens on a local socket of that
// name. A later copy finds the lock taken, asks the running copy on the socket to come to the
// front and ends. Owned by main() for the life of the program.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,       // this copy holds the program and answers later copies
        OtherRunning // another copy runs (it was asked to raise its window): end this one
    };

    // "Quarnmutex" followed by the user id.
    static QString DefaultName();

    explicit SingleInstance(QString name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Claims the program for this copy, or asks the copy that holds it to come to the front.
    // Two copies started together never both get First. A copy that holds the lock but does
    // not answer within timeoutMs still counts as running.
    Claim ClaimOrRaise(int timeoutMs = 3000);

    // The lock file's path (beside the socket, in the temporary folder).
    QString LockPath() const;

signals:
    // A later copy asked this one to bring its window to the front.
    void RaiseRequested();

private:
    Claim ClaimBySocket(int timeoutMs);
    bool AskRunningCopyToRaise(int timeoutMs);
    bool Listen();

    QString name_;
    QLocalServer *server_ = nullptr;
    int lockFd_ = -1;
};

} // namespace quarn
