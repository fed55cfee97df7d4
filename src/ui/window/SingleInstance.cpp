#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#ifdef Q_OS_WIN
#include <QLocalServer>
#include <QLocalSocket>
#endif
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <memory>

// The few questions Qt has no answer for (who this user is, whether a folder is closed to others,
// which user is at the other end of a connection) are asked of the system layer.
#include "Files.h"
#include "LocalSocket.h"
#include "LocalUser.h"

#include "InstanceRequest.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace quarn {

namespace {

// A path as the system layer takes it: UTF-8 on Windows, the file system's own bytes elsewhere.
std::string SystemPath(const QString &path) {
#ifdef Q_OS_WIN
    return path.toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

} // namespace

bool SingleInstance::IsPrivateFolder(const QString &folder, QString *why) {
    // The folder itself, not what a link there points to. On Windows the folder is in the
    // user's profile, which Windows closes to other users, and has no owner or mode bits to
    // check: only what it is counts.
    QString reason;
    platform::FileStatus status;
    if (const int error = platform::StatusOf(SystemPath(folder), status, false); error != 0)
        reason = QString::fromLocal8Bit(std::strerror(error));
    else if (status.Kind != platform::FileKind::Folder)
        reason = QStringLiteral("it is not a folder");
    else if (!platform::OwnedByCurrentUser(status))
        reason = QStringLiteral("it belongs to another user");
    else if ((status.Mode & 077) != 0)
        reason = QStringLiteral("other users may enter it");
    if (why)
        *why = reason.isEmpty() ? QString() : folder + QStringLiteral(": ") + reason;
    return reason.isEmpty();
}

QString SingleInstance::PrivateFolder(QString *why) {
#ifdef Q_OS_WIN
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        if (why)
            *why = QStringLiteral("no folder for the program's data in the user's profile");
        return {};
    }
    return IsPrivateFolder(folder, why) ? folder : QString();
#else
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QString folder = QFile::decodeName(runtime);
        return IsPrivateFolder(folder, why) ? folder : QString();
    }
    const QString folder = QDir::tempPath() + QStringLiteral("/quarn-") +
                           QString::fromStdString(platform::CurrentUserId());
    // Fails on anything already there; the check below decides whether it may be used.
    platform::MakeFolder(SystemPath(folder));
    return IsPrivateFolder(folder, why) ? folder : QString();
#endif
}

bool SingleInstance::PeerIsThisUser(qintptr socketDescriptor) {
    // On Windows the server's pipe already admits only this user (QLocalServer::UserAccessOption
    // gives it an access list of this user alone); the check also tells a later copy that the
    // pipe it reached is served by this user, not by another who made a pipe of that name first.
    return platform::PeerIsCurrentUser(static_cast<std::intptr_t>(socketDescriptor));
}

QString SingleInstance::DefaultName() {
    const std::string user = platform::CurrentUserId();
    return QStringLiteral("Quarnmutex") +
           (user.empty() ? qEnvironmentVariable("USERNAME") : QString::fromStdString(user));
}

SingleInstance::SingleInstance(QString name, QString folder, QObject *parent)
    : QObject(parent), name_(std::move(name)), folder_(std::move(folder)) {
    if (folder_.isEmpty())
        folder_ = PrivateFolder(&unusable_);
    else if (!IsPrivateFolder(folder_, &unusable_))
        folder_.clear();
}

SingleInstance::~SingleInstance() {
#ifdef Q_OS_WIN
    if (server_)
        server_->close();
#else
    if (listener_ >= 0) {
        delete listening_;
        platform::CloseDescriptor(listener_);
        platform::RemoveLocalSocket(SystemPath(SocketPath()));
    }
#endif
    // lock_ removes its file as it goes.
}

QString SingleInstance::LockPath() const {
    // Not ".lock": older builds left an empty file of that name, which a QLockFile would take
    // for a lock whose holder cannot be told.
    return folder_ + QLatin1Char('/') + name_ + QStringLiteral(".lck");
}

QString SingleInstance::SocketPath() const {
#ifdef Q_OS_WIN
    // A pipe name ("\\.\pipe\" and the name); the folder holds only the lock.
    return name_;
#else
    return folder_ + QLatin1Char('/') + name_;
#endif
}

SingleInstance::Claim SingleInstance::ClaimOrRaise(int timeoutMs, const QString &file) {
    std::string request;
    if (!BuildInstanceRequest(QFile::encodeName(file).toStdString(), request))
        qWarning("Quarn cannot hand over %s: the name is too long.", qPrintable(file));
    request_ = QByteArray::fromStdString(request);
    delivered_ = false;
    if (folder_.isEmpty()) {
        // A folder others may use could let them stop this copy: run alone instead.
        qWarning("Quarn runs without its single-instance check: %s.", qPrintable(unusable_));
        return Claim::First;
    }
    // A lock file whose process has ended is taken over at once. The age rule (a lock older
    // than its stale time counts as left over) cannot take a running copy's lock away: the
    // holder keeps the system's lock on the file (flock, or Windows' sharing rule), and Qt
    // removes a lock only when it can take that.
    lock_ = std::make_unique<QLockFile>(LockPath());
    if (lock_->tryLock(0))
        return ClaimBySocket(timeoutMs);
    const bool taken = lock_->error() == QLockFile::LockFailedError;
    lock_.reset();
    if (!taken) // no lock can be had here: the socket alone decides
        return ClaimBySocket(timeoutMs);
    // Another copy holds the program. It listens right after taking the lock, before its
    // window exists, so its socket answers soon; until the deadline, keep knocking.
    QDeadlineTimer deadline(timeoutMs);
    while (!AskRunningCopyToRaise(static_cast<int>(deadline.remainingTime())) &&
           !deadline.hasExpired())
        QThread::msleep(20);
    return Claim::OtherRunning;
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
#ifndef Q_OS_WIN
    const int socket =
        platform::ConnectLocalSocket(SystemPath(SocketPath()), std::max(timeoutMs, 0));
    if (socket < 0)
        return false;
    if (!PeerIsThisUser(socket)) {
        qWarning("Quarn ignores the socket %s: it is served by another user.",
                 qPrintable(SocketPath()));
        platform::CloseDescriptor(socket);
        return false;
    }
    // A request is small: the system takes it at once, whatever is left of the deadline.
    delivered_ =
        platform::WriteAllTo(socket, request_.constData(),
                             static_cast<std::size_t>(request_.size()), std::max(timeoutMs, 100));
    platform::CloseDescriptor(socket);
    return true;
#else
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(std::max(timeoutMs, 0)))
        return false;
    if (!PeerIsThisUser(socket.socketDescriptor())) {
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
#endif
}

SingleInstance::Listening SingleInstance::Listen() {
    // Nobody of this user answered on the name just now. A socket there is left over from a
    // copy that ended without removing it; anything else is not ours to remove. (Listening
    // with an access option renames the new socket over whatever has the name, so this is
    // looked at first.) A pipe on Windows ends with the last process that holds it.
#ifndef Q_OS_WIN
    // What sits at the name itself, not what a link there points to.
    platform::FileStatus status;
    if (platform::StatusOf(SystemPath(SocketPath()), status, false) == 0 &&
        status.Kind != platform::FileKind::Socket) {
        qWarning("Quarn runs without its single-instance check: %s is not a socket; remove it "
                 "to have later starts find this copy.",
                 qPrintable(SocketPath()));
        return Listening::NotASocket;
    }
#endif
#ifndef Q_OS_WIN
    // Made beside the name, for this user alone, and renamed over it.
    listener_ = platform::ListenLocalSocket(SystemPath(SocketPath()));
    if (listener_ < 0) {
        platform::RemoveLocalSocket(SystemPath(SocketPath()));
        listener_ = platform::ListenLocalSocket(SystemPath(SocketPath()));
        if (listener_ < 0)
            return Listening::No;
    }
    listening_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(listening_, &QSocketNotifier::activated, this, [this] {
        int connection = -1;
        while ((connection = platform::AcceptLocalConnection(listener_)) >= 0) {
            if (!PeerIsThisUser(connection)) {
                qWarning("Quarn ignores a request from another user.");
                platform::CloseDescriptor(connection);
                continue;
            }
            Serve(connection);
        }
    });
    return Listening::Yes;
#else
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(SocketPath())) {
        QLocalServer::removeServer(SocketPath());
        if (!server_->listen(SocketPath()))
            return Listening::No;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_->nextPendingConnection()) {
            if (!PeerIsThisUser(socket->socketDescriptor())) {
                qWarning("Quarn ignores a request from another user.");
                socket->abort();
                socket->deleteLater();
                continue;
            }
            Serve(socket);
        }
    });
    return Listening::Yes;
#endif
}

#ifndef Q_OS_WIN
void SingleInstance::Serve(int connection) {
    auto reader = std::make_shared<InstanceRequestReader>();
    auto *notifier = new QSocketNotifier(connection, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, connection, notifier, reader] {
        // Not again while its messages are handled: opening a file may ask a question first,
        // and the question's own event loop would read on from inside this one.
        notifier->setEnabled(false);
        char buffer[4096];
        for (;;) {
            const long got = platform::ReadSomeFrom(connection, buffer, sizeof buffer);
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                notifier->setEnabled(true); // the rest is still to come
                return;
            }
            if (got > 0) {
                Handle(reader->Take(std::string_view(buffer, static_cast<std::size_t>(got))));
                if (!reader->Overlong())
                    continue;
                qWarning("Quarn ignores a request longer than %d bytes.", kMaxMessageBytes);
            }
            // The connection ended (or is ended here): its last unfinished message counts.
            Handle(reader->Finish());
            break;
        }
        platform::CloseDescriptor(connection);
        notifier->deleteLater();
    });
}
#else
void SingleInstance::Serve(QLocalSocket *socket) {
    auto reader = std::make_shared<InstanceRequestReader>();
    auto take = [this, socket, reader] {
        const QByteArray bytes = socket->readAll();
        const bool wasOverlong = reader->Overlong();
        Handle(reader->Take(std::string_view(bytes.constData(), bytes.size())));
        if (reader->Overlong() && !wasOverlong) {
            qWarning("Quarn ignores a request longer than %d bytes.", kMaxMessageBytes);
            socket->abort();
        }
    };
    connect(socket, &QLocalSocket::readyRead, this, take);
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, reader, take] {
        take();
        Handle(reader->Finish());
        socket->deleteLater();
    });
}
#endif

void SingleInstance::Handle(const std::vector<InstanceMessage> &messages) {
    for (const InstanceMessage &message : messages) {
        switch (message.What) {
        case InstanceMessage::Kind::Raise:
            emit RaiseRequested();
            break;
        case InstanceMessage::Kind::Open:
            emit OpenRequested(QFile::decodeName(QByteArray::fromStdString(message.Path)));
            break;
        case InstanceMessage::Kind::RelativePath:
            qWarning("Quarn ignores a request to open a relative path.");
            break;
        case InstanceMessage::Kind::Unknown:
            qWarning("Quarn ignores an unknown request.");
            break;
        }
    }
}

} // namespace quarn
