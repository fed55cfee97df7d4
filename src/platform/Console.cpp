/*
 * Tells whether a stream is a terminal, prepares it for output and turns interrupts into a
 * callback, once for Windows and once for POSIX. On Windows the system calls OnConsoleControl,
 * which finds the callback through globals guarded by watcherMutex; on POSIX a thread waits in
 * sigwait. Either way the first interrupt runs the callback, a later one exits, and the destructor
 * waits for a running callback to finish.
 */
#include "Console.h"

#include <cstdlib>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <mutex>
#include <windows.h>
#else
#include <csignal>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#endif

namespace quarn::platform {

#ifdef _WIN32

// ---- Windows ----------------------------------------------------------------------------------

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

bool IsTerminal(std::FILE *stream) {
    return stream != nullptr && ::_isatty(::_fileno(stream)) != 0;
}

bool EnableTerminalEscapes(std::FILE *stream) {
    if (!IsTerminal(stream))
        return false;
    const auto console = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    // _isatty accepts any character device, NUL included, while GetConsoleMode succeeds only for a
    // real console.
    if (console == INVALID_HANDLE_VALUE || !::GetConsoleMode(console, &mode))
        return false;
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0)
        return true;
    return ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

void UseBinaryMode(std::FILE *stream) {
    if (stream != nullptr)
        ::_setmode(::_fileno(stream), _O_BINARY);
}

namespace {

// The handler is a plain function: the one watcher's callback is kept here.
std::mutex watcherMutex;
// Points into the State of the living watcher, so it must be null again before that State goes.
std::function<void()> *watcherCallback = nullptr;
bool interrupted = false;

BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE; // closing the window, logging off: the system's own handling
    // Held while the callback runs, which is what makes the destructor wait. The callback must
    // therefore not destroy the watcher.
    std::lock_guard<std::mutex> lock(watcherMutex);
    if (watcherCallback == nullptr)
        return FALSE;
    // _Exit runs no destructors or exit handlers, so nothing there can delay the end.
    if (interrupted)
        std::_Exit(130);
    interrupted = true;
    (*watcherCallback)();
    return TRUE;
}

} // namespace

struct InterruptWatcher::State {
    std::function<void()> onInterrupt;
};

InterruptWatcher::InterruptWatcher(std::function<void()> onInterrupt)
    : state_(std::make_unique<State>()) {
    state_->onInterrupt = std::move(onInterrupt);
    {
        // The callback is in place before the handler is registered, and clearing interrupted
        // makes the next Ctrl+C count as a first one.
        std::lock_guard<std::mutex> lock(watcherMutex);
        watcherCallback = &state_->onInterrupt;
        interrupted = false;
    }
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

InterruptWatcher::~InterruptWatcher() {
    ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    // A handler already running finishes before the callback goes.
    std::lock_guard<std::mutex> lock(watcherMutex);
    watcherCallback = nullptr;
}

#else

// ---- POSIX (Linux, macOS) ---------------------------------------------------------------------

bool IsTerminal(std::FILE *stream) {
    return stream != nullptr && ::isatty(::fileno(stream)) == 1;
}

bool EnableTerminalEscapes(std::FILE *stream) {
    return IsTerminal(stream);
}

void UseBinaryMode(std::FILE *) {}

struct InterruptWatcher::State {
    sigset_t old{};
    std::thread thread;
};

InterruptWatcher::InterruptWatcher(std::function<void()> onInterrupt)
    : state_(std::make_unique<State>()) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGUSR1); // ends the watching thread
    // Blocked before the thread starts, so the thread inherits the mask and the signals wait for
    // sigwait instead of taking their default action, which ends the process.
    pthread_sigmask(SIG_BLOCK, &set, &state_->old);
    state_->thread = std::thread([set, onInterrupt = std::move(onInterrupt)] {
        bool cancelled = false;
        for (;;) {
            int signal = 0;
            if (sigwait(&set, &signal) != 0 || signal == SIGUSR1)
                return;
            if (cancelled)
                std::_Exit(130);
            cancelled = true;
            onInterrupt();
        }
    });
}

InterruptWatcher::~InterruptWatcher() {
    // If the thread is inside onInterrupt, the blocked signal stays pending until its next
    // sigwait.
    pthread_kill(state_->thread.native_handle(), SIGUSR1);
    state_->thread.join();
    // This sets the mask of the calling thread, so the watcher should be destroyed on the thread
    // that created it.
    pthread_sigmask(SIG_SETMASK, &state_->old, nullptr);
}

#endif

} // namespace quarn::platform
