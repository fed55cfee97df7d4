// Measures quarnctl's full read of the whole image from the virtual radio paced at a real line
// speed: the CPU time the quarnctl process spent against the time the read took. Run by
// bench/run.

#include "RadioSimProcess.h"
#include "TempDir.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Joins the two parts of a timeval: 1 s and 250000 us give 1.25.
double Seconds(const timeval &time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv) {
    long baud = 9600;
    int fill = 220;
    std::string quarnctl = QUARN_QUARNCTL_PATH;
    CLI::App app{"Measures the CPU share of quarnctl read against the virtual radio."};
    app.add_option("--baud", baud, "Line speed");
    app.add_option("--fill", fill, "Filled memory channels");
    app.add_option("--quarnctl", quarnctl, "The quarnctl to measure");
    CLI11_PARSE(app, argc, argv);
    try {
        quarn::test::RadioSimProcess sim(
            {"--fill", std::to_string(fill), "--baud", std::to_string(baud)});
        // Its own folders: the read keeps a backup and reads the backup count from settings.
        quarn::test::TempDir home;
        const std::string output = home.File("read.d7s");
        const std::string log = home.File("quarnctl.log");
        // The clock starts before the fork, so the elapsed time also holds quarnctl's own start
        // and end.
        const auto start = Clock::now();
        const pid_t pid = ::fork();
        if (pid < 0) {
            std::perror("fork");
            return 1;
        }
        // Only the child changes its environment; quarnctl inherits it through execv, while the
        // bench keeps its own.
        if (pid == 0) {
            ::setenv("XDG_DATA_HOME", (home.Path() + "/data").c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (home.Path() + "/config").c_str(), 1);
            // The redirected streams survive execv, so quarnctl's messages land in the log instead
            // of among the figures. If the log cannot be opened, they go to the bench's own
            // streams.
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out >= 0) {
                ::dup2(out, STDOUT_FILENO);
                ::dup2(out, STDERR_FILENO);
            }
            std::vector<std::string> args{quarnctl, "read", "--port", sim.PtyPath(), "-o",
                                          output};
            // These pointers lead into the strings of args, so args must stay unchanged until
            // execv has run.
            std::vector<char *> argvChild;
            for (std::string &arg : args)
                argvChild.push_back(arg.data());
            // execv finds the end of the list by this null. It returns only on failure, and then
            // _exit ends the child without running the destructors of sim and home, which belong
            // to the parent.
            argvChild.push_back(nullptr);
            ::execv(quarnctl.c_str(), argvChild.data());
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        // wait4 hands back the usage of this one child, so the bench's own CPU time stays out of
        // the figure.
        if (::wait4(pid, &status, 0, &usage) != pid) {
            std::perror("wait4");
            return 1;
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // The status printed here is the raw wait value: an exit code of 1 shows as 256 on Linux,
        // and a failed execv (127) as 32512.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "quarnctl read failed (status %d); its output is in %s\n",
                         status, log.c_str());
            std::system(("cat '" + log + "' >&2").c_str());
            return 1;
        }
        const double cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
        std::printf("quarnctl read of the whole image, radio filled with %d channels, %ld baud\n",
                    fill, baud);
        std::printf("  elapsed             %.3f s\n", elapsed);
        // For example, 0.3 s of CPU in a read of 60 s is 0.50%, just within the goal.
        std::printf("  CPU, whole process  %.3f s = %.2f%% of elapsed (goal <= 0.5%%)\n", cpu,
                    100.0 * cpu / elapsed);
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
}
