// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up probe for the start-up benchmark, compiled only into its two
// measuring builds. mark() notes a stage with a monotonic time stamp;
// watch() waits for the window's first painted frame, then prints the stages
// and the peak memory so far and ends the process at once.
#pragma once

#include "FirstFrame.h"

#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

namespace startup_probe {

inline std::vector<std::pair<const char *, long long>> &stages() {
    static std::vector<std::pair<const char *, long long>> all;
    return all;
}

inline void mark(const char *stage) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    stages().emplace_back(stage, now.tv_sec * 1'000'000'000LL + now.tv_nsec);
}

inline void report() {
    mark("first_frame");
    for (const auto &[stage, ns] : stages())
        std::printf("stage %s %lld\n", stage, ns);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_kb %ld\n", usage.ru_maxrss);
    std::fflush(stdout);
    std::_Exit(0);
}

inline void watch(QWidget &window) {
    mark("shown");
    AfterFirstFrame(window, [] { report(); });
}

} // namespace startup_probe
