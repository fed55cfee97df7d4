// Measures the main window, under a virtual X server (bench/run-window):
//  - start: from process start to the first exposed frame, for the main window against a bare
//    Qt main window, each in a fresh process, and the memory the window adds;
//  - transfer: the whole process's CPU while the window reads the whole image from the virtual
//    radio at a real line speed and writes it back, overall and in its busiest second.
// Usage: quarn_bench_window [start] [transfer] [--runs N] [--fill N] [--baud N] [--page N]

#include "FileCommands.h"
#include "MainForm.h"
#include "QuarnApplication.h"
#include "RadioSimProcess.h"
#include "TempDir.h"

#include "CpuTime.h"

#include <CLI/CLI.hpp>

#include <QMainWindow>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
using quarn::bench::CpuSeconds;

struct Options {
    int runs = 7;
    int fill = 220;
    long baud = 9600;
    int page = 0;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// CPU seconds of each thread of this process by thread name (threads of one name are added).
std::map<std::string, double> ThreadCpu() {
    std::map<std::string, double> cpu;
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        // After the name: state, then fields 4 to 13; utime and stime are fields 14 and 15.
        for (int i = 3; i <= 13; ++i)
            rest >> field;
        double user = 0, system = 0;
        rest >> user >> system;
        cpu[line.substr(open + 1, close - open - 1)] += (user + system) / tick;
    }
    return cpu;
}

long PeakResidentKB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A child process: opens one window, and once its first frame is exposed prints its peak
// resident memory and ends without tearing anything down.
int RunChild(int argc, char **argv, const std::string &kind) {
    std::unique_ptr<QApplication> app;
    std::unique_ptr<QWidget> window;
    if (kind == "bare") {
        app = std::make_unique<QApplication>(argc, argv);
        window = std::make_unique<QMainWindow>();
    } else {
        app = std::make_unique<quarn::QuarnApplication>(argc, argv);
        window = std::make_unique<quarn::TMainForm>();
    }
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get(), 10000))
        return 1;
    std::printf("%ld\n", PeakResidentKB());
    std::fflush(stdout);
    _exit(0);
}

struct ChildResult {
    double Ms;
    long PeakKB;
};

// Starts this program as a child that opens one window; the time from the start of the process
// to the child's report that its window is exposed.
ChildResult TimeChild(const char *self, const char *kind) {
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string selfArg = self;
    std::string childArg = "--child";
    std::string kindArg = kind;
    char *args[] = {selfArg.data(), childArg.data(), kindArg.data(), nullptr};
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error(std::string("cannot start the child: ") + std::strerror(spawned));
    }
    std::string line;
    char buffer[64];
    ssize_t got = 0;
    while (line.find('\n') == std::string::npos && (got = read(out[0], buffer, sizeof buffer)) > 0)
        line.append(buffer, static_cast<std::size_t>(got));
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (line.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(std::string("the ") + kind + " child failed");
    return {ms, std::stol(line)};
}

void MeasureStart(const char *self, int runs) {
    // One of each first, so the libraries and fonts are in the page cache.
    TimeChild(self, "bare");
    TimeChild(self, "quarn");
    std::vector<double> bare, window, bareKB, windowKB;
    for (int i = 0; i < runs; ++i) {
        const ChildResult b = TimeChild(self, "bare");
        const ChildResult w = TimeChild(self, "quarn");
        bare.push_back(b.Ms);
        window.push_back(w.Ms);
        bareKB.push_back(static_cast<double>(b.PeakKB));
        windowKB.push_back(static_cast<double>(w.PeakKB));
    }
    std::printf("window start, process start to first exposed frame, median of %d:\n", runs);
    std::printf("  bare QMainWindow   %7.1f ms, peak %.1f MB resident\n", Median(bare),
                Median(bareKB) / 1024.0);
    std::printf("  Quarn main window  %7.1f ms (%.2fx), peak %.1f MB resident "
                "(+%.1f MB)\n",
                Median(window), Median(window) / Median(bare), Median(windowKB) / 1024.0,
                (Median(windowKB) - Median(bareKB)) / 1024.0);
}

// Says yes to the write's question and no to everything else.
class YesToWrite : public quarn::FileCommandHost {
public:
    std::optional<std::string> AskOpenFileName() override { return std::nullopt; }
    std::optional<std::string> AskSaveFileName(const std::string &) override {
        return std::nullopt;
    }
    Answer AskSaveChanges(const std::string &, bool) override { return Answer::No; }
    void SetStatusText(const std::string &) override {}
    bool AskOverwriteRadio(const std::string &) override { return true; }
};

// Runs one transfer command of the window and prints its CPU against its elapsed time, with the
// busiest whole second on its own.
void MeasureTransfer(quarn::TMainForm &form, const char *what,
                     const std::function<void()> &command) {
    std::vector<double> perSecond;
    double lastCpu = CpuSeconds(RUSAGE_SELF);
    QTimer sampler;
    sampler.setInterval(1000);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const double now = CpuSeconds(RUSAGE_SELF);
        perSecond.push_back(now - lastCpu);
        lastCpu = now;
    });
    const std::map<std::string, double> threadsBefore = ThreadCpu();
    const double cpuBefore = CpuSeconds(RUSAGE_SELF);
    const double uiBefore = CpuSeconds(RUSAGE_THREAD);
    const auto start = Clock::now();
    sampler.start();
    command();
    sampler.stop();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds(RUSAGE_SELF) - cpuBefore;
    const double ui = CpuSeconds(RUSAGE_THREAD) - uiBefore;
    const double busiest =
        perSecond.empty() ? 0.0 : *std::max_element(perSecond.begin(), perSecond.end());
    std::printf("%s through the window: %.1f s\n", what, elapsed);
    std::printf("  status              %s\n",
                form.statusBar()->currentMessage().toStdString().c_str());
    std::printf("  CPU, whole process  %.3f s = %.2f%% of elapsed (goal <= 0.5%%)\n", cpu,
                100.0 * cpu / elapsed);
    std::printf("  CPU, UI thread      %.3f s = %.2f%% of elapsed\n", ui, 100.0 * ui / elapsed);
    std::printf("  busiest second      %.1f%%\n", 100.0 * busiest);
    std::printf("  CPU by thread      ");
    std::map<std::string, double> threads = ThreadCpu();
    for (auto &[name, seconds] : threads) {
        const auto before = threadsBefore.find(name);
        seconds -= before == threadsBefore.end() ? 0.0 : before->second;
        if (seconds > 0.0)
            std::printf(" %s %.2f s", name.c_str(), seconds);
    }
    std::printf("\n");
}

int MeasureTransfers(const Options &options) {
    quarn::test::RadioSimProcess sim(
        {"--fill", std::to_string(options.fill), "--baud", std::to_string(options.baud)});
    ::setenv("QUARN_COM1", sim.PtyPath().c_str(), 1);
    quarn::TMainForm form;
    YesToWrite dialogs;
    form.SetDialogs(&dialogs);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form, 10000)) {
        std::fprintf(stderr, "window not exposed\n");
        return 1;
    }
    form.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(options.page);
    QTest::qWait(200);
    std::printf("radio filled with %d channels, %ld baud, main page %d shown\n", options.fill,
                options.baud, options.page);
    MeasureTransfer(form, "Read radio", [&] { form.Readradio1Click(); });
    MeasureTransfer(form, "Write radio, All", [&] { form.All1Click(); });
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argc, argv, argv[2]);
    Options options;
    std::vector<std::string> parts;
    CLI::App app{"Measures the main window's start and its CPU during a transfer (run under a "
                 "virtual X server: bench/run-window)."};
    app.add_option("parts", parts, "start, transfer or both (the default)")
        ->check(CLI::IsMember({"start", "transfer"}));
    app.add_option("--runs", options.runs, "Starts of each window, for the median");
    app.add_option("--fill", options.fill, "Filled memory channels of the virtual radio");
    app.add_option("--baud", options.baud, "Line speed of the transfer");
    app.add_option("--page", options.page, "Main page shown during the transfer (0-4)")
        ->check(CLI::Range(0, 4));
    CLI11_PARSE(app, argc, argv);
    const bool all = parts.empty();
    auto wanted = [&](const char *part) {
        return all || std::find(parts.begin(), parts.end(), part) != parts.end();
    };
    try {
        // Fresh settings, and no radio for the start: a desk without a cable.
        quarn::test::TempDir config;
        ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", config.Path().c_str(), 1);
        ::setenv("QUARN_COM1", "/nonexistent/quarn-bench-tty", 1);
        if (wanted("start"))
            MeasureStart(argv[0], options.runs);
        if (wanted("transfer")) {
            quarn::QuarnApplication qapp(argc, argv);
            return MeasureTransfers(options);
        }
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
}
