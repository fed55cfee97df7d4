#pragma once

// quarnctl run as the user runs it, for the tests of its commands: a process of its own whose
// output streams go to files of a scratch folder. Used by the tests of one program each, so
// the helpers are inline.

#include "TempDir.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace quarn::test {

struct Result {
    int Code = -1;
    std::string Out, Err;
};

inline std::string Slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A running quarnctl whose output streams go to files in a scratch folder.
class QuarnCtlProcess {
public:
    // stdoutPath, when given, takes the standard output instead of the scratch file.
    explicit QuarnCtlProcess(const std::vector<std::string> &args,
                             const std::string &stdoutPath = "") {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1,
                                         stdoutPath.empty() ? out_.c_str() : stdoutPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<std::string> all{QUARNCTL_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char *> argv;
        for (std::string &arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, QUARNCTL_PATH, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~QuarnCtlProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    void Signal(int signal) { ::kill(pid_, signal); }
    Result Wait() {
        Result result;
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_)
            result.Code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid_ = -1;
        result.Out = Slurp(out_);
        result.Err = Slurp(err_);
        return result;
    }

    const std::string &OutPath() const { return out_; }
    const std::string &ErrPath() const { return err_; }

private:
    TempDir scratch_;
    std::string out_ = scratch_.File("out"), err_ = scratch_.File("err");
    pid_t pid_ = -1;
};

} // namespace quarn::test
