// SPDX-License-Identifier: GPL-3.0-or-later
// Level tables nobody should write, loaded in bounded time and flat memory.
#include "LevelTable.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

using namespace levelling;

namespace {

std::filesystem::path tempFile(const char *name) {
    return std::filesystem::path(::testing::TempDir()) / name;
}

long peakKilobytes() {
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

// The loader's memory must not follow the file's size.
constexpr long kMemoryAllowanceKb = 16 * 1024;

TEST(HostileTable, BinaryNoiseGivesMinusOneAndValidEntriesSurvive) {
    std::mt19937 random(20261215);
    std::string noise(4 << 20, '\0');
    for (char &c : noise)
        c = static_cast<char>(random());
    const auto path = tempFile("noise.ini");
    {
        std::ofstream out(path, std::ios::binary);
        out << noise << "\n[level]\n7=700\n" << noise;
    }
    const LevelTable table = LoadLevelTable(path);
    EXPECT_EQ(table.Threshold(7), 700);
    EXPECT_EQ(table.Threshold(8), -1);
}

TEST(HostileTable, AGigabyteOfNulBytesLoadsInFlatMemory) {
    const auto path = tempFile("gigabyte.ini");
    {
        std::ofstream out(path, std::ios::binary);
        out << "[level]\n1=5\n";
    }
    // Sparse: a gigabyte to read, hardly any disk used.
    std::filesystem::resize_file(path, 1LL << 30);
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << "\n2=6\n";
    }
    const long before = peakKilobytes();
    const LevelTable table = LoadLevelTable(path);
    EXPECT_LT(peakKilobytes() - before, kMemoryAllowanceKb);
    EXPECT_EQ(table.Threshold(1), 5);
    EXPECT_EQ(table.Threshold(2), 6);
    std::filesystem::remove(path);
}

TEST(HostileTable, ATenMegabyteLineWithoutNewlineLoadsInFlatMemory) {
    const auto path = tempFile("long_line.ini");
    {
        std::ofstream out(path, std::ios::binary);
        out << "[level]\n3=" << std::string(10 << 20, '7');
    }
    const long before = peakKilobytes();
    const LevelTable table = LoadLevelTable(path);
    EXPECT_LT(peakKilobytes() - before, kMemoryAllowanceKb);
    EXPECT_EQ(table.Threshold(3), -1); // cut at 2047 digits: far beyond 32 bits
    std::filesystem::remove(path);
}

TEST(HostileTable, AFileBeingWrittenWhileReadStillLoads) {
    const auto path = tempFile("growing.ini");
    {
        std::ofstream out(path, std::ios::binary);
        out << "[level]\n";
    }
    std::atomic<bool> stop = false;
    std::thread writer([&] {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        for (int round = 0; round < 2000 && !stop; ++round) {
            for (int level = 1; level <= kMaxLevel; ++level)
                out << level << '=' << level << '\n';
            out.flush();
        }
    });
    const LevelTable table = LoadLevelTable(path);
    stop = true;
    writer.join();
    for (int level = 1; level <= kMaxLevel; ++level) {
        const auto value = table.Threshold(level);
        // Whatever was there when the reader passed: the value or nothing,
        // never a torn number larger than the one being written.
        EXPECT_TRUE(value == -1 || (value >= 0 && value <= level)) << level << ": " << value;
    }
    std::filesystem::remove(path);
}

} // namespace
