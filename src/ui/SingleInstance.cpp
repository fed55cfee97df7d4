#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarn {

namespace {
const QByteArray kRaise = "raise\n";
}

bool SingleInstance::IsPrivateFolder(const QString &folder, QString *why) {
    struct stat st {};
    const QByteArray path = QFile::encodeName(folder);
    QString reason;
    if (::lstat(path.constData(), &st) != 0)
        reason = QString::fromLocal8Bit(std::strerror(errno));
    else if (!S_ISDIR(st.st_mode))
        reason = QStringLiteral("it is not a folder");
    else if (st.st_uid != ::getuid())
        reason = QStringLiteral("it belongs to another user");
    else if ((st.st_mode & 077) != 0)
        reason = QStringLiteral("other users may enter it");
    if (why)
        *why = reason.isEmpty() ? QString() : folder + QStringLiteral(": ") + reason;
    return reason.isEmpty();
}

QString SingleInstance::PrivateFolder(QString *why) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QString folder = QFile::decodeName(runtime);
        return IsPrivateFolder(folder, why) ? folder : QString();
    }
    const QString folder =
        QDir::tempPath() + QStringLiteral("/quarn-") + QString::number(::getuid());
    // mkdir fails on anything already there; the check below decides whether it may be used.
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    return IsPrivateFolder(folder, why) ? folder : QString();
}

bool SingleInstance::PeerIsThisUser(int socketDescriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::getuid();
}

QString SingleInstance::DefaultName() {
    return QStringLiteral("Quarnmutex") + QString::number(::getuid());
}

SingleInstance::SingleInstance(QString name, QString folder, QObject *parent)
    : QObject(parent), name_(std::move(name)), folder_(std::move(folder)) {
    if (folder_.isEmpty())
        folder_ = PrivateFolder(&unusable_);
    else if (!IsPrivateFolder(folder_, &unusable_))
        folder_.clear();
}

SingleInstance::~SingleInstance() {
    if (server_)
        server_->close();
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

QString SingleInstance::LockPath() const {
    return folder_ + QLatin1Char('/') + name_ + QStringLiteral(".lock");
}

QString SingleInstance::SocketPath() const {
    return folder_ + QLatin1Char('/') + name_;
}

SingleInstance::Claim SingleInstance::ClaimOrRaise(int timeoutMs) {
    if (folder_.isEmpty()) {
        // A folder others may use could let them stop this copy: run alone instead.
        qWarning("Quarn runs without its single-instance check: %s.", qPrintable(unusable_));
        return Claim::First;
    }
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
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(std::max(timeoutMs, 0)))
        return false;
    if (!PeerIsThisUser(static_cast<int>(socket.socketDescriptor()))) {
        qWarning("Quarn ignores the socket %s: it is served by another user.",
                 qPrintable(SocketPath()));
        socket.abort();
        return false;
    }
    socket.write(kRaise);
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::Listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(SocketPath())) {
        // Nobody of this user answered on the name just now: the socket file is left over from
        // a copy that ended without removing it.
        QLocalServer::removeServer(SocketPath());
        if (!server_->listen(SocketPath()))
            return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_->nextPendingConnection()) {
            if (!PeerIsThisUser(static_cast<int>(socket->socketDescriptor()))) {
                qWarning("Quarn ignores a request from another user.");
                socket->abort();
                socket->deleteLater();
                continue;
            }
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
