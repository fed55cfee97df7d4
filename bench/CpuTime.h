#pragma once

#include <sys/resource.h>

namespace quarn::bench {

// CPU seconds (user and system) spent so far by RUSAGE_SELF (the process) or RUSAGE_THREAD
// (the calling thread).
inline double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](const timeval &time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace quarn::bench
