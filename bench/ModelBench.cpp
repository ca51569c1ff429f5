// SPDX-License-Identifier: GPL-3.0-or-later
// The model's hot paths: conversions, the hours figure, the level lookup,
// loading tables, and a whole calculation over the window double.
//   ./build/default/bench/model_bench
#include "ExtendedPattern.h"
#include "FakeControls.h"
#include "LevelTable.h"
#include "Levelling.h"
#include "text/NumberText.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace levelling;

namespace {

std::filesystem::path WriteTable(const char *name, std::size_t padding) {
    const auto path = std::filesystem::temp_directory_path() / name;
    std::ofstream out(path, std::ios::binary);
    // Padding first, as comment lines, so the loader has to read all of it.
    const std::string comment = "; " + std::string(1000, 'x') + "\n";
    for (std::size_t written = 0; written < padding; written += comment.size())
        out << comment;
    out << "[level]\n";
    for (int level = 1; level <= kMaxLevel; ++level)
        out << level << '=' << (level - 1) * (level - 1) * 50 << '\n';
    return path;
}

void StrToIntDecimal(benchmark::State &state) {
    // A leading blank, a sign and the lowest 32-bit value, so the conversion succeeds right at the
    // edge of the range.
    for (auto _ : state)
        benchmark::DoNotOptimize(StrToInt(" -2147483648"));
}
BENCHMARK(StrToIntDecimal);

void StrToIntRefused(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(StrToInt("12 apples"));
}
BENCHMARK(StrToIntRefused);

void StrToFloatFraction(benchmark::State &state) {
    // Blanks on both sides, a comma separator and an exponent in one text; its value is 12.345678.
    for (auto _ : state)
        benchmark::DoNotOptimize(StrToFloat(" 1234,5678E-2 ", U','));
}
BENCHMARK(StrToFloatFraction);

void FormatHoursTypical(benchmark::State &state) {
    Extended hours = StrToFloat("116.666666", U'.').value();
    const Extended step = StrToFloat("0.001", U'.').value();
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatHours(hours, U','));
        hours = hours + step;
    }
}
BENCHMARK(FormatHoursTypical);

// The longest exact numbers, some 180 limbs: the ends of the range
// (state.range(0) = 0: the least subnormal, 1: the largest).
void FormatHoursRangeEnds(benchmark::State &state) {
    const Extended hours = state.range(0) == 0 ? Extended::FromBits(0x0000, 1)
                                               : Extended::FromBits(0x7FFE, 0xFFFFFFFFFFFFFFFF);
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatHours(hours, U','));
}
BENCHMARK(FormatHoursRangeEnds)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// About the most work for one figure: 1E4880 is divided by 10^4862, whose
// fives take nearly the most one-limb steps (254 of at most 255 below a
// table step) and then the table's 18th entry, 5^(18 × 256).
void FormatHoursMostWork(benchmark::State &state) {
    const Extended hours = StrToFloat("1E4880", U'.').value();
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatHours(hours, U','));
}
BENCHMARK(FormatHoursMostWork)->Unit(benchmark::kMicrosecond);

// Every binary exponent, with a significand of mixed bits, for the slowest
// figure of the whole range: the counter slowest_us is the longest of the
// figures' times, each the least of five passes over the whole range (ten
// figures a timing), so that a spell of load on the machine does not count;
// the label names its pattern.
void FormatHoursEveryExponent(benchmark::State &state) {
    constexpr int kExponents = 0x7FFF;
    const auto hours = [](int biased) {
        return Extended::FromBits(static_cast<std::uint16_t>(biased),
                                  (biased == 0 ? 0 : 0x8000000000000000) | 0x5A3C96E1F00FA5C3);
    };
    std::vector<double> least(kExponents, HUGE_VAL);
    for (auto _ : state) {
        for (int pass = 0; pass < 5; ++pass) {
            for (int biased = 0; biased < kExponents; ++biased) {
                const Extended value = hours(biased);
                const auto start = std::chrono::steady_clock::now();
                for (int i = 0; i < 10; ++i)
                    benchmark::DoNotOptimize(FormatHours(value, U','));
                const std::chrono::duration<double, std::micro> took =
                    std::chrono::steady_clock::now() - start;
                auto &time = least[static_cast<std::size_t>(biased)];
                time = std::min(time, took.count() / 10);
            }
        }
    }
    const auto slowest = std::max_element(least.begin(), least.end());
    state.counters["slowest_us"] = *slowest;
    state.SetLabel("slowest " + testing::Pattern(hours(static_cast<int>(slowest - least.begin()))));
}
BENCHMARK(FormatHoursEveryExponent)->Iterations(1)->Unit(benchmark::kMillisecond);

void LevelByExpFullScan(benchmark::State &state) {
    LevelTable table;
    for (int level = 1; level <= kMaxLevel; ++level)
        table.SetThreshold(level, level * 1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(table.LevelByExp(149'999));
}
BENCHMARK(LevelByExpFullScan);

void LoadTable150Levels(benchmark::State &state) {
    const auto path = WriteTable("bench_150.ini", 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadLevelTable(path));
    std::filesystem::remove(path);
}
BENCHMARK(LoadTable150Levels);

void LoadTable100MB(benchmark::State &state) {
    const auto path = WriteTable("bench_100mb.ini", 100u << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadLevelTable(path));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}
BENCHMARK(LoadTable100MB)->Unit(benchmark::kMillisecond);

// 8 MiB of empty lines before the keys, every line ended by "\n", "\r" or
// "\r\n" (state.range(0) = 0, 1, 2): the three must cost the same.
const char *const kLineEnds[] = {"\n", "\r", "\r\n"};

std::string BlankLinesTable(const std::string &end) {
    std::string text;
    while (text.size() < (8u << 20))
        text += end;
    text += "[level]" + end;
    for (int level = 1; level <= kMaxLevel; ++level)
        text += std::to_string(level) + '=' + std::to_string(level * 100) + end;
    return text;
}

void ParseTableLineEnds(benchmark::State &state) {
    const std::string text = BlankLinesTable(kLineEnds[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseLevelTable(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(ParseTableLineEnds)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void LoadTableLineEnds(benchmark::State &state) {
    const auto path = std::filesystem::temp_directory_path() / "bench_ends.ini";
    {
        std::ofstream out(path, std::ios::binary);
        out << BlankLinesTable(kLineEnds[state.range(0)]);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadLevelTable(path));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}
BENCHMARK(LoadTableLineEnds)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Levels 10 to 20 at 50 experience an hour, skill 4 and the stabiliser; the
// two experience fields as the levels fill them, or as typed when given.
void CalculateLevels(benchmark::State &state, const char *currentExp, const char *futureExp) {
    const auto path = WriteTable("bench_calc.ini", 0);
    Levelling model;
    model.SetDecimalSeparator(U',');
    testing::FakeControls ui(model);
    model.FormCreate(ui, path);
    ui.Type(Field::pet_level, "10");
    ui.Type(Field::pet_level_future, "20");
    if (currentExp != nullptr) {
        ui.Type(Field::pet_exp, currentExp);
        ui.Type(Field::pet_exp_future, futureExp);
    }
    ui.incomePage = kPerHourTab;
    ui.Type(Field::exp_per_hour, "50");
    ui.skill = 4;
    ui.stab = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(model.Calculate(ui));
    std::filesystem::remove(path);
}

void CalculateByLevels(benchmark::State &state) {
    CalculateLevels(state, nullptr, nullptr);
}
BENCHMARK(CalculateByLevels);

// Experience typed so that the hours lie at an end of the range: 1E-4940 to
// go (state.range(0) = 0) gives subnormal hours and a whole report; 1E4932
// (1) gives hours near the largest value, whose character gain leaves the
// 64-bit range, so the calculation ends in its error after the hours line.
void CalculateByLevelsRangeEnds(benchmark::State &state) {
    CalculateLevels(state, "0", state.range(0) == 0 ? "1E-4940" : "1E4932");
}
BENCHMARK(CalculateByLevelsRangeEnds)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

} // namespace

// Defines main, so it stands outside the unnamed namespace; it runs what the BENCHMARK lines
// registered during static initialization.
BENCHMARK_MAIN();
