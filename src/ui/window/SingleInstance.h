#pragma once

#include "InstanceRequest.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QLockFile;
class QSocketNotifier;

namespace quarn {

// Keeps one copy of the program per user. The first copy claims the program before it builds
// its window: it takes a lock file named after the program and the user (QLockFile: the holder
// keeps the system's lock on it, and a lock whose process has ended is taken over, so a crash
// frees it) and then listens on a local socket of that name. A later copy finds the lock
// taken, asks the running copy on the socket to come to the front, hands it the file it was
// started with (if any) and ends. The lock lives in a folder only the user can enter, the
// socket beside it (on Windows it is a named pipe with the user's security id in its name,
// open to this user alone), and a copy talks only to a peer that runs as the same user, so
// nobody else can keep the program from starting; when no such folder can be had, or
// something other than a socket sits at the socket's name, the program starts alone with a
// warning. Owned by main() for the life of the program.
//
// What the copies say to each other is read and written by InstanceRequest.h.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,       // this copy holds the program and answers later copies
        OtherRunning // another copy runs (it was asked to raise its window): end this one
    };

    // Longest message taken: "open ", a path the system can name, and some room.
    static constexpr int kMaxMessageBytes = static_cast<int>(kMaxInstanceMessageBytes);

    // "Quarnmutex" followed by the user's id: the user id number on Linux and macOS, the
    // user's security id ("S-1-5-21-...") on Windows, whose pipe names all users share.
    static QString DefaultName();

    // folder: where lock and socket live; empty for PrivateFolder().
    explicit SingleInstance(QString name, QString folder = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Claims the program for this copy, or asks the copy that holds it to come to the front
    // and, when file (an absolute path) is given, to open that file. Two copies started
    // together never both get First. A copy that holds the lock but does not answer within
    // timeoutMs still counts as running.
    Claim ClaimOrRaise(int timeoutMs = 3000, const QString &file = {});
    // After OtherRunning: whether the running copy was reached and sent the request.
    bool Delivered() const { return delivered_; }

    // The lock file's path (in the private folder).
    QString LockPath() const;
    // What the local server listens on: the socket's full path beside the lock on Linux and
    // macOS, the pipe's name on Windows.
    QString SocketPath() const;
    // False when no private folder could be had: the copy then runs alone.
    bool HasPrivateFolder() const { return !folder_.isEmpty(); }

    // The user's private folder. On Linux and macOS: $XDG_RUNTIME_DIR, else "quarn-<uid>" in
    // the temporary folder (made with mode 0700 when missing); either must be a real folder
    // (not a link) of this user that no one else may enter. On Windows: the program's folder in
    // the user's local application data, which the user's profile closes to others. Otherwise
    // the result is empty and why says the reason.
    static QString PrivateFolder(QString *why = nullptr);
    // True when the folder is a real folder owned by this user with no access for others.
    static bool IsPrivateFolder(const QString &folder, QString *why = nullptr);
    // True when the peer of the connected local socket (its descriptor; on Windows the pipe's
    // handle) runs as this user.
    static bool PeerIsThisUser(qintptr socketDescriptor);

signals:
    // A later copy asked this one to bring its window to the front.
    void RaiseRequested();
    // A later copy asked this one to open a file: an absolute path, not yet checked further.
    void OpenRequested(const QString &path);

private:
    enum class Listening { Yes, No, NotASocket };

    Claim ClaimBySocket(int timeoutMs);
    bool AskRunningCopyToRaise(int timeoutMs);
    Listening Listen();
#ifdef Q_OS_WIN
    void Serve(QLocalSocket *socket);
#else
    // Reads one later copy's connection (its descriptor) until it ends.
    void Serve(int connection);
#endif
    void Handle(const std::vector<InstanceMessage> &messages);

    QString name_;
    QString folder_;   // empty when no private folder could be had
    QString unusable_; // why not
    // Windows meets at a named pipe (QLocalServer); Linux and macOS at a socket of the system
    // layer's, which keeps Qt's network library from being loaded at every start.
#ifdef Q_OS_WIN
    QLocalServer *server_ = nullptr;
#else
    int listener_ = -1;
    QSocketNotifier *listening_ = nullptr;
#endif
    std::unique_ptr<QLockFile> lock_; // the lock, while this copy holds it
    QByteArray request_;              // what AskRunningCopyToRaise sends
    bool delivered_ = false;
};

} // namespace quarn
