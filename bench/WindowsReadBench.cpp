// Measures, on Windows (or under wine), a full read of the radio through the main window against
// the same read by quarnctl.exe on the same COM port: the elapsed time of each, their ratio, the
// CPU each used, and the window's CPU while it sits idle with the port open. The window runs its
// own read (Radio, Read radio) in its own Qt event loop; the offscreen platform serves. Both
// reads are saved and compared byte for byte. bench/windows-read runs it against the virtual
// radio under wine.
// With --silent the radio is one that never answers: the window's read waits for its first reply
// until the reply timer gives up, and the CPU it used while waiting is shown.
// Usage: quarn_bench_windows_read --quarnctl PATH [--port N] [--runs N] [--out-dir DIR]
//        [--idle-seconds S] [--silent]

#include "CpuTime.h" // with <windows.h>
#include "MainForm.h"
#include "QuarnApplication.h"
#include "WindowsText.h"

#include <CLI/CLI.hpp>

#include <QEventLoop>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string quarnctl;
    unsigned port = 5;
    int runs = 1;
    std::string outDir = ".";
    double idleSeconds = 5.0;
    bool silent = false;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string FileBytes(const std::string &path) {
    std::ifstream in(std::filesystem::path(quarn::platform::WideFromUtf8(path)), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Saves the window's image where the bench says; answers no to every question.
class BenchDialogs : public quarn::FileCommandHost {
public:
    std::optional<std::string> SavePath;

    std::optional<std::string> AskOpenFileName() override { return std::nullopt; }
    std::optional<std::string> AskSaveFileName(const std::string &) override { return SavePath; }
    bool AskReplaceFile(const std::string &) override { return true; }
    Answer AskSaveChanges(const std::string &, bool) override { return Answer::No; }
    void SetStatusText(const std::string &) override {}
};

struct Run {
    double Seconds = 0;
    double Cpu = 0;
};

// quarnctl.exe with the given arguments, timed from its start to its end.
double RunQuarnctl(const Options &options, const std::wstring &arguments) {
    std::wstring command = L"\"" + quarn::platform::WideFromUtf8(options.quarnctl) + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const auto start = Clock::now();
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process))
        throw std::runtime_error("cannot start quarnctl.exe (" + options.quarnctl + ")");
    ::WaitForSingleObject(process.hProcess, INFINITE);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    DWORD code = 1;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    if (code != 0)
        throw std::runtime_error("quarnctl.exe failed with exit code " + std::to_string(code));
    return elapsed;
}

// quarnctl.exe read --port COM<n> -o file.
double QuarnctlRead(const Options &options, const std::string &out) {
    return RunQuarnctl(options, L"read --port COM" + std::to_wstring(options.port) + L" -o \"" +
                                    quarn::platform::WideFromUtf8(out) + L"\"");
}

// The time quarnctl.exe takes to start and end without touching the port.
double QuarnctlStart(const Options &options) {
    std::vector<double> starts;
    for (int i = 0; i < 3; ++i)
        starts.push_back(RunQuarnctl(options, L"--version"));
    return Median(starts);
}

// The window's Radio, Read radio, then Files, Save As into out.
Run RunWindow(quarn::TMainForm &form, BenchDialogs &dialogs, const std::string &out) {
    const double cpuBefore = quarn::bench::ProcessCpuSeconds();
    const auto start = Clock::now();
    form.Readradio1Click();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = quarn::bench::ProcessCpuSeconds() - cpuBefore;
    const std::string status = form.statusBar()->currentMessage().toStdString();
    dialogs.SavePath = out;
    form.SaveAs1Click();
    dialogs.SavePath.reset();
    if (FileBytes(out).empty())
        throw std::runtime_error("the window's read saved nothing; its status: " + status);
    return {elapsed, cpu};
}

// The window's read from a radio that never answers: it waits for the first reply until the
// reply timer gives up.
void MeasureSilence(quarn::TMainForm &form, const Options &options) {
    form.SelectComPort(options.port, true);
    const double cpuBefore = quarn::bench::ProcessCpuSeconds();
    const auto start = Clock::now();
    form.Readradio1Click();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = quarn::bench::ProcessCpuSeconds() - cpuBefore;
    std::printf("window waiting for a reply that never comes: %.2f s, CPU %.2f%%, status \"%s\"\n",
                elapsed, 100.0 * cpu / elapsed,
                form.statusBar()->currentMessage().toStdString().c_str());
}

// The window's CPU while it sits in its event loop with the port open and nothing to do.
double IdleCpuShare(double seconds) {
    const double before = quarn::bench::ProcessCpuSeconds();
    const auto start = Clock::now();
    // The event loop itself: QTest::qWait would wake every few milliseconds.
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    return (quarn::bench::ProcessCpuSeconds() - before) / elapsed;
}

int Measure(const Options &options) {
    quarn::TMainForm form;
    BenchDialogs dialogs;
    form.SetDialogs(&dialogs);
    form.show();
    QTest::qWait(200);
    if (options.silent) {
        MeasureSilence(form, options);
        return 0;
    }

    std::vector<double> window, quarnctl;
    for (int i = 0; i < options.runs; ++i) {
        // One program at a time has the port: the window closes it while quarnctl.exe reads.
        form.SelectComPort(options.port == 1 ? 2 : 1, true);
        const std::string ctlFile = options.outDir + "\\quarnctl-" + std::to_string(i) + ".d7s";
        const double ctl = QuarnctlRead(options, ctlFile);
        form.SelectComPort(options.port, true);
        const std::string winFile = options.outDir + "\\window-" + std::to_string(i) + ".d7s";
        const Run win = RunWindow(form, dialogs, winFile);
        const bool same = FileBytes(ctlFile) == FileBytes(winFile);
        std::printf("run %d: window %.2f s (CPU %.2f s), quarnctl.exe %.2f s, ratio %.3f, "
                    "files %s\n",
                    i + 1, win.Seconds, win.Cpu, ctl, win.Seconds / ctl,
                    same ? "identical" : "DIFFER");
        std::fflush(stdout);
        if (!same)
            return 1;
        window.push_back(win.Seconds);
        quarnctl.push_back(ctl);
    }
    // quarnctl.exe's time holds its own start under wine; the window's does not.
    form.SelectComPort(options.port == 1 ? 2 : 1, true);
    const double start = QuarnctlStart(options);
    form.SelectComPort(options.port, true);
    std::printf("full read on COM%u, median of %d: window %.2f s, quarnctl.exe %.2f s, "
                "ratio %.3f (goal <= 1.10)\n",
                options.port, options.runs, Median(window), Median(quarnctl),
                Median(window) / Median(quarnctl));
    std::printf("  quarnctl.exe's start alone %.2f s; against its read without it, ratio %.3f\n",
                start, Median(window) / (Median(quarnctl) - start));
    std::printf("window idle with the port open: CPU %.2f%% of %.0f s\n",
                100.0 * IdleCpuShare(options.idleSeconds), options.idleSeconds);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    Options options;
    CLI::App app{"Times a full read of the radio through the main window against quarnctl.exe "
                 "on the same COM port."};
    app.add_option("--quarnctl", options.quarnctl, "quarnctl.exe to compare with")->required();
    app.add_option("--port", options.port, "COM port number of the radio")
        ->check(CLI::Range(1, 255));
    app.add_option("--runs", options.runs, "Reads by each, for the median")
        ->check(CLI::Range(1, 100));
    app.add_option("--out-dir", options.outDir, "Folder for the files read");
    app.add_option("--idle-seconds", options.idleSeconds, "Length of the idle measurement")
        ->check(CLI::Range(0.5, 600.0));
    app.add_flag("--silent", options.silent,
                 "The radio never answers: measure the window's wait for a reply instead");
    CLI11_PARSE(app, argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    try {
        quarn::QuarnApplication qapp(argc, argv);
        return Measure(options);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
}
