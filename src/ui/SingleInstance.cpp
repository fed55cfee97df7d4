#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quarn {

namespace {
const QByteArray kRaise = "raise\n";
}

QString SingleInstance::DefaultName() {
    return QStringLiteral("Quarnmutex") + QString::number(::getuid());
}

SingleInstance::SingleInstance(QString name, QObject *parent)
    : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() {
    if (server_)
        server_->close();
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

QString SingleInstance::LockPath() const {
    return QDir::tempPath() + QLatin1Char('/') + name_ + QStringLiteral(".lock");
}

SingleInstance::Claim SingleInstance::ClaimOrRaise(int timeoutMs) {
    const QByteArray path = QFile::encodeName(LockPath());
    lockFd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        ::close(lockFd_);
        lockFd_ = -1;
        if (!taken)
            return ClaimBySocket(timeoutMs);
        // Another copy holds the program. It listens right after taking the lock, before its
        // window exists, so its socket answers soon; until the deadline, keep knocking.
        QDeadlineTimer deadline(timeoutMs);
        while (!AskRunningCopyToRaise(static_cast<int>(deadline.remainingTime())) &&
               !deadline.hasExpired())
            QThread::msleep(20);
        return Claim::OtherRunning;
    }
    return ClaimBySocket(timeoutMs);
}

SingleInstance::Claim SingleInstance::ClaimBySocket(int timeoutMs) {
    // This copy holds the lock (or no lock can be had, and the socket alone decides). A copy
    // of an older build may still answer on the socket without the lock: never take its
    // socket away.
    if (AskRunningCopyToRaise(timeoutMs))
        return Claim::OtherRunning;
    if (!Listen() && AskRunningCopyToRaise(timeoutMs))
        return Claim::OtherRunning;
    return Claim::First;
}

bool SingleInstance::AskRunningCopyToRaise(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(std::max(timeoutMs, 0)))
        return false;
    socket.write(kRaise);
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::Listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        // Nobody answered on the name just now: the socket file is left over from a copy that
        // ended without removing it.
        QLocalServer::removeServer(name_);
        if (!server_->listen(name_))
            return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains("raise"))
                    emit RaiseRequested();
            });
        }
    });
    return true;
}

} // namespace quarn
