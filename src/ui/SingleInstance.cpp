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
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarn {

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise");
const QByteArray kOpen = QByteArrayLiteral("open ");
// What a copy of an older build sends: the raise request ended by a line break.
const QByteArray kOlderRaise = QByteArrayLiteral("raise\n");

// Appends one message with its end mark.
void AddMessage(QByteArray &request, const QByteArray &message) {
    request += message;
    request += '\0';
}

} // namespace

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

SingleInstance::Claim SingleInstance::ClaimOrRaise(int timeoutMs, const QString &file) {
    // Raise first: a copy of an older build knows only that, and opening raises anyway.
    request_.clear();
    AddMessage(request_, kRaise);
    if (!file.isEmpty()) {
        const QByteArray open = kOpen + QFile::encodeName(file);
        if (open.size() <= kMaxMessageBytes && !open.contains('\0'))
            AddMessage(request_, open);
        else
            qWarning("Quarn cannot hand over %s: the name is too long.", qPrintable(file));
    }
    delivered_ = false;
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
    switch (Listen()) {
    case Listening::Yes:
    case Listening::NotASocket: // runs alone, as it said
        return Claim::First;
    case Listening::No:
        break;
    }
    return AskRunningCopyToRaise(timeoutMs) ? Claim::OtherRunning : Claim::First;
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
    socket.write(request_);
    // A request is small: the system takes it at once, whatever is left of the deadline.
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(std::max(timeoutMs, 100))) {
    }
    delivered_ = socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    return true;
}

SingleInstance::Listening SingleInstance::Listen() {
    // Nobody of this user answered on the name just now. A socket there is left over from a
    // copy that ended without removing it; anything else is not ours to remove. (Listening
    // with an access option renames the new socket over whatever has the name, so this is
    // looked at first.)
    struct stat st {};
    const QByteArray path = QFile::encodeName(SocketPath());
    if (::lstat(path.constData(), &st) == 0 && !S_ISSOCK(st.st_mode)) {
        qWarning("Quarn runs without its single-instance check: %s is not a socket; remove it "
                 "to have later starts find this copy.",
                 qPrintable(SocketPath()));
        return Listening::NotASocket;
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(SocketPath())) {
        QLocalServer::removeServer(SocketPath());
        if (!server_->listen(SocketPath()))
            return Listening::No;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_->nextPendingConnection()) {
            if (!PeerIsThisUser(static_cast<int>(socket->socketDescriptor()))) {
                qWarning("Quarn ignores a request from another user.");
                socket->abort();
                socket->deleteLater();
                continue;
            }
            Serve(socket);
        }
    });
    return Listening::Yes;
}

void SingleInstance::Serve(QLocalSocket *socket) {
    // What came so far of a message that has not ended yet.
    auto pending = std::make_shared<QByteArray>();
    auto take = [this, socket, pending] {
        pending->append(socket->readAll());
        for (qsizetype end = pending->indexOf('\0'); end >= 0; end = pending->indexOf('\0')) {
            const QByteArray message = pending->left(end);
            pending->remove(0, end + 1);
            Handle(message);
        }
        if (pending->size() > kMaxMessageBytes) {
            qWarning("Quarn ignores a request longer than %d bytes.", kMaxMessageBytes);
            pending->clear();
            socket->abort();
        }
    };
    connect(socket, &QLocalSocket::readyRead, this, take);
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, pending, take] {
        take();
        if (*pending == kOlderRaise)
            emit RaiseRequested();
        pending->clear();
        socket->deleteLater();
    });
}

void SingleInstance::Handle(const QByteArray &message) {
    if (message == kRaise) {
        emit RaiseRequested();
    } else if (message.startsWith(kOpen)) {
        const QString path = QFile::decodeName(message.mid(kOpen.size()));
        // The sender made it absolute; a relative name would mean this copy's folder.
        if (QDir::isAbsolutePath(path))
            emit OpenRequested(path);
        else
            qWarning("Quarn ignores a request to open a relative path.");
    } else {
        qWarning("Quarn ignores an unknown request.");
    }
}

} // namespace quarn
