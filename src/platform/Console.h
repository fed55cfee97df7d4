#pragma once

#include <cstdio>
#include <functional>
#include <memory>

namespace quarn::platform {

// Whether the stream writes to a terminal (a console window on Windows).
bool IsTerminal(std::FILE *stream);

// Makes the terminal behind the stream act on ANSI escape sequences (cursor and line control).
// POSIX terminals always do; a Windows console does once ENABLE_VIRTUAL_TERMINAL_PROCESSING is
// switched on, which Windows 10 and later allow. False when they cannot.
bool EnableTerminalEscapes(std::FILE *stream);

// Passes bytes to and from the stream unchanged: on Windows a stream in text mode writes LF as
// CR LF and stops reading at Ctrl+Z. POSIX streams always pass them unchanged.
void UseBinaryMode(std::FILE *stream);

// Turns the user's interrupt (Ctrl+C; on POSIX also SIGTERM, on Windows also Ctrl+Break) into
// a call of onInterrupt on a thread of the watcher's own, while the watcher lives. A second
// interrupt ends the program at once with exit code 130. POSIX: the signals are blocked in the
// creating thread and waited for with sigwait, so create the watcher before other threads
// start (they inherit the blocked signals). Windows: a console control handler
// (SetConsoleCtrlHandler), which the system calls on a thread of its own. One watcher at a
// time.
class InterruptWatcher {
public:
    explicit InterruptWatcher(std::function<void()> onInterrupt);
    ~InterruptWatcher();
    InterruptWatcher(const InterruptWatcher &) = delete;
    InterruptWatcher &operator=(const InterruptWatcher &) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace quarn::platform
