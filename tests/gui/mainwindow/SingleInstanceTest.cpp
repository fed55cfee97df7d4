/*
 * Checks how copies of the program find each other: the first claims a name with a lock file and
 * listens on a local socket, and a later one sends it a raise request or a file and learns that
 * another copy runs. Most tests play the copies as SingleInstance objects in a single thread, so
 * signals of the listening copy are awaited with WaitFor instead of being checked at once. Those
 * objects take their names from TestName, which keeps them apart from a Quarn in use. The last
 * test starts the real program instead. Tests that act as another user need root, and those built
 * on POSIX sockets or folder modes are skipped on Windows.
 */
#include "SingleInstance.h"
#include "GuiTestSupport.h"

#include "TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace quarn;
using namespace quarn::test;

namespace {

// Adds a tag and the process id to the program's own name, so "claim" in process 4711 gives a name
// ending in "-claim-4711". Tests, and test runs going on at the same time, therefore never meet at
// one lock or socket.
QString TestName(const char *what) {
    return SingleInstance::DefaultName() + "-" + what + "-" +
           QString::number(QCoreApplication::applicationPid());
}

// A process of the real program, ended at the end of the test if it still runs. Its
// environment is env alone; on Windows env is added to this process's own, which a Windows
// program needs to start at all.
class QuarnProcess {
public:
    QuarnProcess(const std::string &program, const std::vector<std::string> &env) {
#ifdef _WIN32
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
#else
        QProcessEnvironment environment;
#endif
        for (const std::string &e : env) {
            // Splits at the first equals sign, so a value may hold more of them:
            // "ASAN_OPTIONS=a=1" gives the name ASAN_OPTIONS and the value "a=1". Every entry
            // needs at least one.
            const std::size_t equals = e.find('=');
            environment.insert(QString::fromStdString(e.substr(0, equals)),
                               QString::fromStdString(e.substr(equals + 1)));
        }
#ifdef _WIN32
        // The program has no offscreen platform of its own; under wine Windows' own needs no
        // display.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
#endif
        process_.setProcessEnvironment(environment);
        // The program's output goes straight to the test's own, where a sanitizer's report can be
        // read beside the failure.
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(QString::fromStdString(ProgramPath(program)), QStringList());
        // Waits until the process exists, not until the program is ready; two of these made in a
        // row therefore still race through their start-up.
        started_ = process_.waitForStarted(20000);
    }
    // Waits after the kill, so the process is gone before its QProcess is destroyed and before
    // another test starts.
    ~QuarnProcess() {
        if (Running()) {
            process_.kill();
            process_.waitForFinished(20000);
        }
    }
    bool Started() const {
        return started_;
    }
    // True once the process has ended; how it ended is then told by ExitedCleanly().
    bool Ended() {
        // A process that never started counts as ended, so that waiting for it cannot hang;
        // Started() tells the two apart. The state moves on as Qt handles the process's events,
        // which is why the tests poll this through WaitFor.
        return !started_ || process_.state() == QProcess::NotRunning;
    }
    bool Running() {
        return !Ended();
    }
    bool ExitedCleanly() {
        // A crash and a non-zero exit code both fail this, and so does a process that still runs.
        return Ended() && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }
    void Terminate() {
        if (Running()) {
#ifdef _WIN32
            // A window of the offscreen platform takes no close message: it is ended.
            process_.kill();
#else
            // Sends SIGTERM, which the program may act on. If it still runs after the wait, the
            // destructor kills it.
            process_.terminate();
#endif
            process_.waitForFinished(20000);
        }
    }

private:
    QProcess process_;
    bool started_ = false;
};

} // namespace

TEST(SingleInstanceTest, FirstClaimsLaterCopiesRaiseIt) {
#ifdef _WIN32
    SKIP_ON_WINDOWS("under wine a request over the named pipe is not taken while the listening "
                    "copy, in this same thread, waits for the write to end (between two programs "
                    "the hand-over works: StartUpTest)");
#else
    const QString name = TestName("claim");
    QString lockPath;
    {
        SingleInstance first(name);
        ASSERT_EQ(first.ClaimOrRaise(), SingleInstance::Claim::First);
        // Kept outside the block, as the path is needed once the first copy is gone.
        lockPath = first.LockPath();
        EXPECT_TRUE(QFile::exists(lockPath));
        int raised = 0;
        QObject::connect(&first, &SingleInstance::RaiseRequested, [&] { ++raised; });

        SingleInstance second(name);
        EXPECT_EQ(second.ClaimOrRaise(2000), SingleInstance::Claim::OtherRunning);
        // The request is already sent, but the first copy reports it only when its events are
        // handled in this same thread.
        EXPECT_TRUE(WaitFor([&] { return raised == 1; }));
        EXPECT_TRUE(QFile::exists(lockPath)) << "a later copy leaves the lock alone";
    }
    EXPECT_FALSE(QFile::exists(lockPath)) << "the first copy's lock ends with it";

    // The next start claims the program afresh.
    SingleInstance next(name);
    // Getting First again shows that the lock was released, not merely that its file had vanished.
    EXPECT_EQ(next.ClaimOrRaise(500), SingleInstance::Claim::First);
#endif
}

TEST(SingleInstanceTest, ALiveSocketIsNeverTakenAway) {
    // A running copy that answers on the socket without holding the lock (an older build).
    const QString name = TestName("live");
    // Made first only to learn the socket's path; it claims nothing until ClaimOrRaise() below.
    SingleInstance later(name);
    QLocalServer running;
    ASSERT_TRUE(running.listen(later.SocketPath()));
    // The lock is free here, so the answer on the socket alone has to tell that another copy runs.
    // Going by the lock would replace a socket still in use.
    EXPECT_EQ(later.ClaimOrRaise(2000), SingleInstance::Claim::OtherRunning);
    EXPECT_TRUE(running.isListening());
    EXPECT_TRUE(WaitFor([&] { return running.hasPendingConnections(); }))
        << "the running copy still answers on its socket";
}

TEST(SingleInstanceTest, ALeftOverSocketFileIsReplaced) {
#ifdef _WIN32
    SKIP_ON_WINDOWS("on Windows the copies meet at a named pipe, which leaves no file behind");
#else
    const QString name = TestName("stale");
    SingleInstance copy(name);
    const QByteArray path = QFile::encodeName(copy.SocketPath());
    // A socket file whose copy ended without removing it: bound, never listening.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The size limit keeps a long path inside sun_path and leaves it terminated.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.constData());
    // bind() creates the file and close() does not remove it, which leaves what a crashed copy
    // would: a name that refuses connections.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);

    EXPECT_EQ(copy.ClaimOrRaise(500), SingleInstance::Claim::First);
    // A second copy that gets through proves that the dead file was replaced by a working socket.
    // First alone could also come from a copy that cannot be reached.
    SingleInstance later(name);
    EXPECT_EQ(later.ClaimOrRaise(2000), SingleInstance::Claim::OtherRunning);
#endif
}

TEST(SingleInstanceTest, ALaterStartHandsItsFileToTheRunningCopy) {
#ifdef _WIN32
    SKIP_ON_WINDOWS("under wine a request over the named pipe is not taken while the listening "
                    "copy, in this same thread, waits for the write to end (between two programs "
                    "the hand-over works: StartUpTest)");
#else
    const QString name = TestName("open");
    SingleInstance first(name);
    ASSERT_EQ(first.ClaimOrRaise(), SingleInstance::Claim::First);
    int raised = 0;
    QStringList opened;
    QObject::connect(&first, &SingleInstance::RaiseRequested, [&] { ++raised; });
    QObject::connect(&first, &SingleInstance::OpenRequested,
                     [&](const QString &path) { opened << path; });

    // Any name a file can have, line breaks and blanks included.
    const QString file = QStringLiteral("/home/me/two\nlines \u00e9.d7s");
    SingleInstance second(name);
    // With a line break inside the name, a newline cannot mark the end of a request. A zero byte
    // can, as no file name holds one; the table in the next test shows that form.
    EXPECT_EQ(second.ClaimOrRaise(2000, file), SingleInstance::Claim::OtherRunning);
    EXPECT_TRUE(second.Delivered());
    EXPECT_TRUE(WaitFor([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened, QStringList{file});
    // Checked without another wait: once the file has been reported, the raise must have been
    // reported too, and just once.
    EXPECT_EQ(raised, 1);

    // Without a file the running copy only comes to the front.
    SingleInstance third(name);
    EXPECT_EQ(third.ClaimOrRaise(2000), SingleInstance::Claim::OtherRunning);
    EXPECT_TRUE(WaitFor([&] { return raised == 2; }));
    // The raise alone must not repeat the file handed over before.
    EXPECT_EQ(opened.size(), 1);
#endif
}

TEST(SingleInstanceTest, ARequestThatIsTooLongOrNotAnAbsolutePathIsRefused) {
#ifdef _WIN32
    SKIP_ON_WINDOWS("under wine a request over the named pipe is not taken while the listening "
                    "copy, in this same thread, waits for the write to end (between two programs "
                    "the hand-over works: StartUpTest)");
#else
    const QString name = TestName("refuse");
    SingleInstance first(name);
    ASSERT_EQ(first.ClaimOrRaise(), SingleInstance::Claim::First);
    int raised = 0;
    QStringList opened;
    QObject::connect(&first, &SingleInstance::RaiseRequested, [&] { ++raised; });
    QObject::connect(&first, &SingleInstance::OpenRequested,
                     [&](const QString &path) { opened << path; });

    // One message sent byte for byte and what the running copy must make of it. The two long ones
    // are "open /" plus kMaxMessageBytes letters, so they pass the limit by at least six bytes,
    // with or without an end. Lengths are spelled out where a message holds a zero byte, as a
    // plain string would stop there: "raise", zero, "open /a.d7s", zero makes 18.
    struct Case {
        const char *name;
        QByteArray bytes;
        bool cutOff; // the running copy ends the connection
        int raises;  // raise requests it took
        QStringList opens;
    } cases[] = {
        {"a relative path", QByteArray("open radio.d7s", 14) + '\0', false, 0, {}},
        {"an unknown request", QByteArray("delete /x", 9) + '\0', false, 0, {}},
        {"a message without end past the limit",
         "open /" + QByteArray(SingleInstance::kMaxMessageBytes, 'x'),
         true,
         0,
         {}},
        {"a message past the limit with its end",
         "open /" + QByteArray(SingleInstance::kMaxMessageBytes, 'x') + '\0',
         true,
         0,
         {}},
        // Qt takes a name starting with ':' for one of its resources: not a file of the disk.
        {"a resource name", QByteArray("open :/help/index.html", 22) + '\0', false, 0, {}},
        {"an older build's raise", "raise\n", false, 1, {}},
        {"raise and open", QByteArray("raise\0open /a.d7s\0", 18), false, 1, {"/a.d7s"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One running copy serves all the cases, so its counters start afresh for each.
        raised = 0;
        opened.clear();
        // A bare socket can send what a SingleInstance would not.
        QLocalSocket socket;
        socket.connectToServer(first.SocketPath());
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(c.bytes);
        ASSERT_TRUE(socket.waitForBytesWritten(2000));
        if (c.cutOff) {
            // The test does not close its end here, so reaching this state means that the running
            // copy hung up.
            EXPECT_TRUE(WaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }));
        } else {
            socket.disconnectFromServer();
        }
        // The running copy has handled everything once a raise sent after it arrives.
        SingleInstance marker(name);
        ASSERT_EQ(marker.ClaimOrRaise(2000), SingleInstance::Claim::OtherRunning);
        // The marker's own raise is the extra one: a refused message ends at 0 + 1 = 1, "raise and
        // open" at 1 + 1 = 2. Without the marker, a request that was refused would look the same
        // as one not read yet.
        EXPECT_TRUE(WaitFor([&] { return raised == c.raises + 1; }));
        EXPECT_EQ(opened, c.opens);
    }
#endif
}

// A scratch folder of this user that no one else may enter.
class PrivateDir {
public:
    PrivateDir() {
        // Replaces the whole mode with 0700, whatever the umask left. A failure throws, so no test
        // goes on with a folder that others may enter.
        std::filesystem::permissions(dir_.Path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
    }
    QString Path() const { return QString::fromStdString(dir_.Path()); }
    // Gives a path inside the folder and creates nothing; the tests make the file or folder
    // themselves.
    std::string Sub(const char *name) const { return dir_.File(name); }

private:
    TempDir dir_;
};

#ifndef _WIN32
constexpr uid_t kOtherUser = 65534; // nobody
#endif

// The running copy's socket is this user's alone, nothing of its making is left beside it,
// and it goes with the copy.
TEST(SingleInstanceTest, TheSocketIsThisUsersAloneAndEndsWithTheCopy) {
#ifdef _WIN32
    SKIP_ON_WINDOWS("on Windows the copies meet at a named pipe, which leaves no file behind");
#else
    PrivateDir dir;
    const QString name = TestName("mode");
    QString socketPath;
    {
        SingleInstance first(name, dir.Path());
        ASSERT_EQ(first.ClaimOrRaise(500), SingleInstance::Claim::First);
        socketPath = first.SocketPath();
        struct stat status {};
        // lstat() looks at the entry itself, so a link to a socket elsewhere would not pass.
        ASSERT_EQ(::lstat(QFile::encodeName(socketPath).constData(), &status), 0);
        EXPECT_TRUE(S_ISSOCK(status.st_mode));
        // 077 picks the bits of group and others: mode 0700 leaves 0, while 0755 would leave 055
        // and fail.
        EXPECT_EQ(status.st_mode & 077, 0u) << "others may not connect";
        // Qt lists sockets only when QDir::System is asked for. The exact list shows that the
        // socket and the lock are all there is, with no temporary file beside them.
        EXPECT_EQ(QDir(dir.Path()).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot),
                  (QStringList{name, name + ".lck"}));
    }
    EXPECT_FALSE(QFileInfo::exists(socketPath)) << "the socket ends with its copy";
#endif
}

TEST(SingleInstanceTest, AnEmptyLockFileOfAnOlderBuildStopsNothing) {
    // Older builds locked "<name>.lock" with flock and left the empty file behind.
    PrivateDir dir;
    const QString name = TestName("older");
    {
        // The block closes the file, so it is merely present and nobody holds it. The lock in use
        // now ends in ".lck", as the test above shows.
        QFile older(dir.Path() + "/" + name + ".lock");
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    }
    SingleInstance copy(name, dir.Path());
    EXPECT_EQ(copy.ClaimOrRaise(500), SingleInstance::Claim::First);
}

TEST(SingleInstanceTest, OnlyAFolderOfThisUserThatOthersCannotEnterIsUsed) {
#ifdef _WIN32
    SKIP_ON_WINDOWS("owners and modes of folders are checked on POSIX systems only");
#else
    if (::getuid() != 0)
        GTEST_SKIP() << "making another user's folder needs root";
    PrivateDir dir;
    const std::string foreign = dir.Sub("foreign"), open = dir.Sub("open"), link = dir.Sub("link"),
                      own = dir.Sub("own");
    ASSERT_EQ(::mkdir(foreign.c_str(), 0700), 0);
    ASSERT_EQ(::chown(foreign.c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
    // Set with chmod() because mkdir() takes the umask off the mode it is given. 01777 is the mode
    // usual for /tmp: anyone may enter.
    ASSERT_EQ(::chmod(open.c_str(), 01777), 0);
    ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
    // The link leads to a folder that would itself be accepted, so its refusal shows that links
    // are not followed.
    ASSERT_EQ(::symlink(own.c_str(), link.c_str()), 0);
    struct Case {
        std::string folder;
        const char *reason; // empty: used
    } cases[] = {
        {foreign, "it belongs to another user"},
        {open, "other users may enter it"},
        {link, "it is not a folder"},
        {own, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        QString why;
        const QString folder = QString::fromStdString(c.folder);
        // An empty reason stands for an accepted folder; then no explanation may be given either.
        // Otherwise the explanation is the path, a colon and the reason.
        EXPECT_EQ(SingleInstance::IsPrivateFolder(folder, &why), *c.reason == 0);
        EXPECT_EQ(why, *c.reason == 0 ? QString() : folder + ": " + c.reason);
        // Quarn starts anyway, on its own.
        SingleInstance copy(TestName("folder"), folder);
        EXPECT_EQ(copy.HasPrivateFolder(), *c.reason == 0);
        // First is expected for the refused folders too: without a usable folder the copy cannot
        // meet others, but it must still start.
        EXPECT_EQ(copy.ClaimOrRaise(500), SingleInstance::Claim::First);
    }

    // Without $XDG_RUNTIME_DIR, another user's folder where ours belongs stops nothing.
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    // The environment belongs to the whole test process, so both values are put back at the end.
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(dir.Path()));
    // With TMPDIR pointing at the scratch folder, this is the path PrivateFolder() comes to; the
    // test runs as user 0.
    const std::string ours = dir.Sub("quarn-0");
    ASSERT_EQ(::mkdir(ours.c_str(), 0777), 0);
    ASSERT_EQ(::chown(ours.c_str(), kOtherUser, kOtherUser), 0);
    QString why;
    // The folder is there but has the wrong owner, so no path is returned, and the reason names
    // the folder.
    EXPECT_EQ(SingleInstance::PrivateFolder(&why), QString());
    EXPECT_EQ(why, QString::fromStdString(ours) + ": it belongs to another user");
    // With the foreign folder out of the way, the next call has to create its own.
    std::filesystem::remove(ours);
    EXPECT_EQ(SingleInstance::PrivateFolder(), QString::fromStdString(ours))
        << "made afresh, mode 0700";
    struct stat st {};
    ASSERT_EQ(::stat(ours.c_str(), &st), 0);
    // 0777 drops the file type bits that st_mode also carries and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // An unset variable was saved as empty, so an empty value means removing it again.
    // XDG_RUNTIME_DIR is already unset here and needs only the other half.
    if (savedTmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);
    if (!savedRuntime.isEmpty())
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
#endif
}

TEST(SingleInstanceTest, SomethingOtherThanASocketAtTheSocketsNameIsLeftAlone) {
#ifdef _WIN32
    SKIP_ON_WINDOWS("on Windows the copies meet at a named pipe, not at a file in the folder");
#else
    PrivateDir dir;
    const QString name = TestName("file");
    // Made before the file, as it tells the path at which the file has to lie.
    SingleInstance copy(name, dir.Path());
    ASSERT_TRUE(copy.HasPrivateFolder());
    const std::string socketPath = QFile::encodeName(copy.SocketPath()).toStdString();
    {
        std::FILE *file = std::fopen(socketPath.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("the user's own", file);
        std::fclose(file);
    }
    // The name is taken by something that is no socket, so this copy cannot listen there; it
    // claims the program all the same.
    EXPECT_EQ(copy.ClaimOrRaise(500), SingleInstance::Claim::First) << "runs alone";
    struct stat st {};
    ASSERT_EQ(::lstat(socketPath.c_str(), &st), 0) << "the file is still there";
    // Type and content are both checked: a file that was deleted and replaced by a socket would
    // fail here, an emptied one at the last line.
    EXPECT_TRUE(S_ISREG(st.st_mode));
    QFile kept(copy.SocketPath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the user's own");
#endif
}

TEST(SingleInstanceTest, ASocketServedByAnotherUserIsIgnored) {
#ifdef _WIN32
    SKIP_ON_WINDOWS("another user serving the name needs root and POSIX sockets, and on Windows "
                    "the pipe admits only this user");
#else
    if (::getuid() != 0)
        GTEST_SKIP() << "serving a socket as another user needs root";
    PrivateDir dir;
    const QString name = TestName("peer");
    SingleInstance copy(name, dir.Path());
    ASSERT_TRUE(copy.HasPrivateFolder());
    const QByteArray path = QFile::encodeName(copy.SocketPath());

    // Another user's process listens on the socket's name (bound before it dropped to its
    // user, as the folder is ours) and reports each byte it is sent.
    int ready[2], heard[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(heard), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.constData());
        // The order matters. The folder admits only its owner, so bind() comes before the change
        // of user. The group changes first, because after setuid() the process may no longer
        // change it. listen() comes last, as Linux records the credentials a peer sees at that
        // call. _exit() keeps the child from running the test program's exit handlers.
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0 || ::listen(fd, 4) != 0)
            ::_exit(1);
        (void)!::write(ready[1], "r", 1);
        // Serves one connection after another until the parent kills it; a connection ends when
        // its peer closes.
        for (;;) {
            int peer = ::accept(fd, nullptr, nullptr);
            char c;
            while (peer >= 0 && ::read(peer, &c, 1) == 1)
                (void)!::write(heard[1], &c, 1);
            if (peer >= 0)
                ::close(peer);
        }
    }
    ::close(ready[1]);
    ::close(heard[1]);
    char c = 0;
    // The parent has closed its own write ends, so if the child fails before listening this read
    // returns 0 at once instead of waiting for ever.
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the other user's socket listens";

    EXPECT_EQ(copy.ClaimOrRaise(1000), SingleInstance::Claim::First)
        << "another user's socket does not stop this copy";
    // This copy now answers on the name; a later copy of this user reaches it.
    int raised = 0;
    QObject::connect(&copy, &SingleInstance::RaiseRequested, [&] { ++raised; });
    // The raise must arrive at the first copy, which shows that the name now leads to its socket
    // and no longer to the child's.
    SingleInstance later(name, dir.Path());
    EXPECT_EQ(later.ClaimOrRaise(2000), SingleInstance::Claim::OtherRunning);
    EXPECT_TRUE(WaitFor([&] { return raised == 1; }));

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The child held the last write end, so after its death the read returns 0 if the pipe is
    // empty and 1 if any byte was passed on. Before the kill it would block.
    EXPECT_EQ(::read(heard[0], &c, 1), 0) << "nothing was sent to the other user";
    ::close(ready[0]);
    ::close(heard[0]);
#endif
}

TEST(SingleInstanceTest, TwoCopiesStartedTogetherLeaveOneRunning) {
#ifdef _WIN32
    SKIP_ON_WINDOWS("under wine QProcess::start faults here, inside Qt, before the program starts "
                    "(StartUpTest starts it)");
#else
    const char *program = std::getenv("QUARN_APP");
    if (!program)
        GTEST_SKIP() << "QUARN_APP names the program to start";
    // All copies share this folder as home, settings and temporary folder, so they meet there and
    // never touch the user's own Quarn.
    const PrivateDir scratch;
    const std::string dir = scratch.Path().toStdString();
    std::vector<std::string> env{"TMPDIR=" + dir, "XDG_CONFIG_HOME=" + dir, "HOME=" + dir,
                                 "QT_QPA_PLATFORM=offscreen", "QUARN_COM1=" + NoDevice()};
#ifndef _WIN32
    // The list is the whole environment of the copies, so nothing is inherited. XDG_RUNTIME_DIR is
    // left out, which makes them look for their folder below TMPDIR.
    env.push_back("PATH=/usr/bin:/bin");
#endif
    // A sanitizer build's settings reach the copies too.
    for (const char *name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char *value = std::getenv(name))
            env.push_back(std::string(name) + "=" + value);

    // Which copy wins is a race, so it is run three times. The scratch folder stays the same, so
    // later rounds also start among whatever the earlier ones left.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QuarnProcess a(program, env);
        QuarnProcess b(program, env);
        ASSERT_TRUE(a.Started() && b.Started());
        ASSERT_TRUE(WaitFor([&] { return a.Ended() || b.Ended(); }, 20000))
            << "both copies kept running";
        // Either copy may be the one that ended. If both did, b is taken for the survivor and the
        // Running() check below fails.
        QuarnProcess &ended = a.Ended() ? a : b;
        QuarnProcess &survivor = a.Ended() ? b : a;
        // The copy that gives way has done its job and must report success, not an error.
        EXPECT_TRUE(ended.ExitedCleanly());
        EXPECT_TRUE(survivor.Running());

        // A third copy finds the survivor and ends too.
        QuarnProcess c(program, env);
        ASSERT_TRUE(WaitFor([&] { return c.Ended(); }, 20000));
        EXPECT_TRUE(c.ExitedCleanly());
        EXPECT_TRUE(survivor.Running());
        // Ended before the next round, whose two copies would otherwise both find this one and
        // end.
        survivor.Terminate();
    }
#endif
}
