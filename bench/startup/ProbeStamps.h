// SPDX-License-Identifier: GPL-3.0-or-later
// Time stamps of the start-up probes, without Qt, so that a bare Win32
// window reports the same way: Mark() notes a stage with a monotonic time
// stamp; Report() notes the first frame, prints the stages and the peak
// memory so far and ends the process at once.
#pragma once

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

namespace startup_probe {

inline std::vector<std::pair<const char *, long long>> &Stages() {
    static std::vector<std::pair<const char *, long long>> all;
    return all;
}

inline void Mark(const char *stage) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    Stages().emplace_back(stage, now.tv_sec * 1'000'000'000LL + now.tv_nsec);
}

inline long PeakKilobytes() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#endif
}

inline void Report() {
    Mark("first_frame");
    for (const auto &[stage, ns] : Stages())
        std::printf("stage %s %lld\n", stage, ns);
    std::printf("peak_kb %ld\n", PeakKilobytes());
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace startup_probe
