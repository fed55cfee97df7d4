// Measures how long the main window takes from its construction to its first exposed frame,
// against a bare Qt main window in the same process, and the memory the window adds. Needs a
// display: bench/run-window runs it under a virtual X server.

#include "MainForm.h"
#include "QuarnApplication.h"
#include "TempDir.h"

#include <QMainWindow>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Resident memory in MB.
double ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

template <typename Window> double TimeToExposed() {
    const auto start = Clock::now();
    auto window = std::make_unique<Window>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get(), 10000))
        std::fprintf(stderr, "window not exposed\n");
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv) {
    quarn::test::TempDir config;
    ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    // No radio: the window opens a port that does not exist, as on a desk without a cable.
    ::setenv("QUARN_COM1", "/nonexistent/quarn-bench-tty", 1);
    quarn::QuarnApplication app(argc, argv);
    constexpr int kRuns = 7;
    // One of each first, so fonts and styles are loaded before anything is counted.
    TimeToExposed<QMainWindow>();
    TimeToExposed<quarn::TMainForm>();
    std::vector<double> bare, window;
    for (int i = 0; i < kRuns; ++i) {
        bare.push_back(TimeToExposed<QMainWindow>());
        window.push_back(TimeToExposed<quarn::TMainForm>());
    }
    const double before = ResidentMB();
    auto kept = std::make_unique<quarn::TMainForm>();
    kept->show();
    if (!QTest::qWaitForWindowExposed(kept.get(), 10000))
        std::fprintf(stderr, "window not exposed\n");
    const double after = ResidentMB();
    std::printf("window start, median of %d (construction to exposed):\n", kRuns);
    std::printf("  bare QMainWindow   %7.1f ms\n", Median(bare));
    std::printf("  Quarn main window  %7.1f ms (%.2fx)\n", Median(window),
                Median(window) / Median(bare));
    std::printf("  memory of one more shown window  %.1f MB resident\n", after - before);
    return 0;
}
