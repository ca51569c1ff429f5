// SPDX-License-Identifier: GPL-3.0-or-later
// Level tables nobody should write, loaded in bounded time and flat memory.
#include "LevelTable.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace levelling;
using namespace std::string_literals;

namespace {

std::filesystem::path TempFile(const char *name) {
    return std::filesystem::path(::testing::TempDir()) / name;
}

TEST(HostileTable, BinaryNoiseGivesMinusOneAndValidEntriesSurvive) {
    std::mt19937 random(20261215);
    std::string noise(4 << 20, '\0');
    for (char &c : noise)
        c = static_cast<char>(random());
    const auto path = TempFile("noise.ini");
    {
        std::ofstream out(path, std::ios::binary);
        out << noise << "\n[level]\n7=700\n" << noise;
    }
    const LevelTable table = LoadLevelTable(path);
    EXPECT_EQ(table.Threshold(7), 700);
    EXPECT_EQ(table.Threshold(8), -1);
}

// The memory measure needs a child process of its own (fork): POSIX only.
#ifndef _WIN32

// Writes `count` copies of `byte` in pieces, so the test itself never holds
// a buffer near the size it asks the loader to cope with.
void WriteRun(std::ofstream &out, char byte, std::size_t count) {
    const std::string piece(64 * 1024, byte);
    for (; count >= piece.size(); count -= piece.size())
        out << piece;
    out << piece.substr(0, count);
}

// `count` digits 7 as UTF-16 LE units.
void WriteUtf16Sevens(std::ofstream &out, std::size_t count) {
    std::string piece;
    for (int i = 0; i < 32 * 1024; ++i)
        piece += "7\0"s;
    for (; count * 2 >= piece.size(); count -= piece.size() / 2)
        out << piece;
    out << piece.substr(0, count * 2);
}

struct FlatLoad {
    long growthKb = -1;
    std::array<std::int32_t, 3> entries{};
};

// Loads the table in a child process and reports how far the loading raised
// its peak memory. A fresh process starts its peak at its current size, so
// neither this test's own buffers nor earlier tests can hide a loader that
// keeps a whole line.
FlatLoad LoadInChild(const std::filesystem::path &path) {
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const long before = usage.ru_maxrss;
        const LevelTable table = LoadLevelTable(path);
        getrusage(RUSAGE_SELF, &usage);
        FlatLoad load;
        load.growthKb = usage.ru_maxrss - before;
        for (int level = 1; level <= 3; ++level)
            load.entries[static_cast<std::size_t>(level - 1)] = table.Threshold(level);
        const bool sent = write(channel[1], &load, sizeof load) == sizeof load;
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    FlatLoad load;
    if (child < 0 || read(channel[0], &load, sizeof load) != sizeof load)
        load = {};
    close(channel[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return load;
}

// The loader's memory must not follow the file's size: the allowance is far
// below any line of these files, and about three times what loading takes
// under AddressSanitizer.
constexpr long kMemoryAllowanceKb = 8 * 1024;
constexpr std::size_t kLongRun = std::size_t{64} << 20;

struct FlatCase {
    const char *name;
    void (*write)(const std::filesystem::path &path);
    std::array<std::int32_t, 3> entries;
};

TEST(HostileTable, HugeFilesAndLinesLoadInFlatMemory) {
    const FlatCase cases[] = {
        {"a gigabyte of NUL bytes between two entries",
         [](const std::filesystem::path &path) {
             {
                 std::ofstream out(path, std::ios::binary);
                 out << "[level]\n1=5\n";
             }
             // Sparse: a gigabyte to read, hardly any disk used.
             std::filesystem::resize_file(path, 1LL << 30);
             std::ofstream out(path, std::ios::binary | std::ios::app);
             out << "\n2=6\n";
         },
         {5, 6, -1}},
        {"a 64 MiB value without a newline",
         [](const std::filesystem::path &path) {
             std::ofstream out(path, std::ios::binary);
             out << "[level]\n1=1\n3=";
             WriteRun(out, '7', kLongRun); // cut at 2047 digits: far beyond 32 bits
         },
         {1, -1, -1}},
        {"a UTF-16 file with a 64 MiB value and no line end",
         [](const std::filesystem::path &path) {
             std::ofstream out(path, std::ios::binary);
             out << "\xFF\xFE[\0l\0e\0v\0e\0l\0]\0\n\0"s
                 << "1\0=\0"s
                 << "2\0\n\0"s
                 << "3\0=\0"s;
             WriteUtf16Sevens(out, kLongRun);
         },
         {2, -1, -1}},
        {"64 MiB of blanks between a key and its value",
         [](const std::filesystem::path &path) {
             std::ofstream out(path, std::ios::binary);
             out << "[level]\n2";
             WriteRun(out, ' ', kLongRun);
             out << "= 22 \n3=";
             WriteRun(out, '\t', kLongRun);
             out << "33\n";
         },
         {-1, 22, 33}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = TempFile("flat.ini");
        c.write(path);
        const FlatLoad load = LoadInChild(path);
        std::filesystem::remove(path);
        ASSERT_GE(load.growthKb, 0) << "the loading child did not report";
        EXPECT_LT(load.growthKb, kMemoryAllowanceKb);
        EXPECT_EQ(load.entries, c.entries);
    }
}

#endif // _WIN32

// A table whose lines all end in `end`: `blankBytes` of empty lines, then the
// keys.
std::string TableEndingIn(const std::string &end, std::size_t blankBytes) {
    std::string text;
    text.reserve(blankBytes + 2048);
    while (text.size() < blankBytes)
        text += end;
    text += "[level]" + end;
    for (int level = 1; level <= kMaxLevel; ++level)
        text += std::to_string(level) + '=' + std::to_string(level * 3) + end;
    return text;
}

// The best of a few runs: the least disturbed by whatever else the machine
// does.
template <class Load> double bestSeconds(Load &&load) {
    double best = 1e9;
    for (int round = 0; round < 11; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const LevelTable table = load();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
        EXPECT_EQ(table.Threshold(kMaxLevel), kMaxLevel * 3);
    }
    return best;
}

// Bare CR, LF and CRLF tables of one size read in the same time: a splitter
// that looks for one end before the other rescans the rest of the bytes for
// each line ended the other way, which grows with the square of the size in
// memory and with the read chunk from a file. The margin is wide for a busy
// machine; that fault costs ten to hundreds of times more.
TEST(HostileTable, LineEndsOfEveryKindLoadInTheSameTime) {
    constexpr double kMargin = 4.0;
    const std::string ends[] = {"\n", "\r", "\r\n"};
    std::vector<double> inMemory, fromFile;
    for (const std::string &end : ends) {
        const std::string text = TableEndingIn(end, 512 * 1024);
        inMemory.push_back(bestSeconds([&] { return ParseLevelTable(text); }));
        const auto path = TempFile("ends.ini");
        {
            std::ofstream out(path, std::ios::binary);
            out << TableEndingIn(end, 4 << 20);
        }
        fromFile.push_back(bestSeconds([&] { return LoadLevelTable(path); }));
        std::filesystem::remove(path);
    }
    const auto spread = [](const std::vector<double> &times) {
        return *std::max_element(times.begin(), times.end()) /
               *std::min_element(times.begin(), times.end());
    };
    EXPECT_LT(spread(inMemory), kMargin)
        << "LF " << inMemory[0] << " s, CR " << inMemory[1] << " s, CRLF " << inMemory[2] << " s";
    EXPECT_LT(spread(fromFile), kMargin)
        << "LF " << fromFile[0] << " s, CR " << fromFile[1] << " s, CRLF " << fromFile[2] << " s";
}

// The file grows while it is read: each level's line ends in a long run of
// blanks, so the first round of keys spans several read chunks with the
// seams inside key lines, and every line is written in two flushed halves,
// so the reader can meet one torn. Whatever
// was whole when the reader passed must read exactly; only the last line it
// met may be torn (a prefix of its value, or nothing), and the levels after
// it were not there yet.
TEST(HostileTable, AFileBeingWrittenWhileReadStillLoads) {
    const auto path = TempFile("growing.ini");
    {
        std::ofstream out(path, std::ios::binary);
        out << "[level]\n";
    }
    const auto valueOf = [](int level) { return level * 1000 + 7; };
    constexpr int kWrittenBeforeReading = 100; // past the first 64 KiB
    std::atomic<int> written = 0;
    std::atomic<bool> stop = false;
    std::thread writer([&] {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        for (int level = 1; level <= kMaxLevel; ++level) {
            out << level << '=';
            out.flush();
            out << valueOf(level) << std::string(1000, ' ') << '\n';
            out.flush();
            written = level;
        }
        // Each key once: a later copy must not hide a lost one. The file
        // still grows while the reader may be in it.
        for (int line = 0; line < 2000 && !stop; ++line) {
            out << ';' << std::string(1000, 'c') << '\n';
            out.flush();
        }
    });
    while (written < kWrittenBeforeReading)
        std::this_thread::yield();
    const LevelTable table = LoadLevelTable(path);
    stop = true;
    writer.join();
    std::filesystem::remove(path);

    int level = 1;
    while (level <= kMaxLevel && table.Threshold(level) == valueOf(level))
        ++level;
    EXPECT_GT(level, kWrittenBeforeReading) << "a level written before the reading began is lost";
    if (level <= kMaxLevel) {
        const std::string torn = std::to_string(table.Threshold(level));
        EXPECT_TRUE(table.Threshold(level) == -1 ||
                    std::to_string(valueOf(level)).starts_with(torn))
            << level << ": " << torn;
        for (++level; level <= kMaxLevel; ++level)
            EXPECT_EQ(table.Threshold(level), -1) << level;
    }
}

} // namespace
