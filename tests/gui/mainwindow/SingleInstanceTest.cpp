#include "SingleInstance.h"
#include "GuiTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>


using namespace quarn;
using namespace quarn::test;

namespace {

QString TestName(const char *what) {
    return SingleInstance::DefaultName() + "-" + what + "-" +
           QString::number(QCoreApplication::applicationPid());
}

// A process of the real program, ended at the end of the test if it still runs.
class QuarnProcess {
public:
    QuarnProcess(const std::string &program, const std::vector<std::string> &env) {
        std::vector<char *> argv{const_cast<char *>(program.c_str()), nullptr};
        std::vector<char *> envp;
        for (const std::string &e : env)
            envp.push_back(const_cast<char *>(e.c_str()));
        envp.push_back(nullptr);
        if (::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
    }
    ~QuarnProcess() {
        if (Running()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool Started() const { return pid_ > 0; }
    // True once the process has ended; its exit status is then in Status().
    bool Ended() {
        if (ended_ || pid_ <= 0)
            return true;
        ended_ = ::waitpid(pid_, &status_, WNOHANG) == pid_;
        return ended_;
    }
    bool Running() { return !Ended(); }
    int Status() const { return status_; }
    void Terminate() {
        if (Running()) {
            ::kill(pid_, SIGTERM);
            ended_ = ::waitpid(pid_, &status_, 0) == pid_;
        }
    }

private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

bool ExitedCleanly(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(SingleInstanceTest, FirstClaimsLaterCopiesRaiseIt) {
    const QString name = TestName("claim");
    SingleInstance first(name);
    ASSERT_EQ(first.ClaimOrRaise(), SingleInstance::Claim::First);
    int raised = 0;
    QObject::connect(&first, &SingleInstance::RaiseRequested, [&] { ++raised; });

    SingleInstance second(name);
    EXPECT_EQ(second.ClaimOrRaise(2000), SingleInstance::Claim::OtherRunning);
    EXPECT_TRUE(WaitFor([&] { return raised == 1; }));
    QFile::remove(first.LockPath());
}

TEST(SingleInstanceTest, ALiveSocketIsNeverTakenAway) {
    // A running copy that answers on the socket without holding the lock (an older build).
    const QString name = TestName("live");
    QLocalServer running;
    ASSERT_TRUE(running.listen(name));
    SingleInstance later(name);
    EXPECT_EQ(later.ClaimOrRaise(2000), SingleInstance::Claim::OtherRunning);
    EXPECT_TRUE(running.isListening());
    EXPECT_TRUE(WaitFor([&] { return running.hasPendingConnections(); }))
        << "the running copy still answers on its socket";
    QFile::remove(later.LockPath());
}

TEST(SingleInstanceTest, ALeftOverSocketFileIsReplaced) {
    const QString name = TestName("stale");
    const QByteArray path = QFile::encodeName(QDir::tempPath() + "/" + name);
    // A socket file whose copy ended without removing it: bound, never listening.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.constData());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);

    SingleInstance copy(name);
    EXPECT_EQ(copy.ClaimOrRaise(500), SingleInstance::Claim::First);
    SingleInstance later(name);
    EXPECT_EQ(later.ClaimOrRaise(2000), SingleInstance::Claim::OtherRunning);
    QFile::remove(copy.LockPath());
}

TEST(SingleInstanceTest, TwoCopiesStartedTogetherLeaveOneRunning) {
    const char *program = std::getenv("QUARN_APP");
    if (!program)
        GTEST_SKIP() << "QUARN_APP names the program to start";
    std::string dir = (std::filesystem::temp_directory_path() / "quarn-two-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    std::vector<std::string> env{"TMPDIR=" + dir,
                                 "XDG_CONFIG_HOME=" + dir,
                                 "HOME=" + dir,
                                 "QT_QPA_PLATFORM=offscreen",
                                 "QUARN_COM1=" + NoDevice(),
                                 "PATH=/usr/bin:/bin"};
    // A sanitizer build's settings reach the copies too.
    for (const char *name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char *value = std::getenv(name))
            env.push_back(std::string(name) + "=" + value);

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QuarnProcess a(program, env);
        QuarnProcess b(program, env);
        ASSERT_TRUE(a.Started() && b.Started());
        ASSERT_TRUE(WaitFor([&] { return a.Ended() || b.Ended(); }, 20000))
            << "both copies kept running";
        QuarnProcess &ended = a.Ended() ? a : b;
        QuarnProcess &survivor = a.Ended() ? b : a;
        EXPECT_TRUE(ExitedCleanly(ended.Status()));
        EXPECT_TRUE(survivor.Running());

        // A third copy finds the survivor and ends too.
        QuarnProcess c(program, env);
        ASSERT_TRUE(WaitFor([&] { return c.Ended(); }, 20000));
        EXPECT_TRUE(ExitedCleanly(c.Status()));
        EXPECT_TRUE(survivor.Running());
        survivor.Terminate();
    }
    std::filesystem::remove_all(dir);
}
