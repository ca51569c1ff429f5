// SPDX-License-Identifier: GPL-3.0-or-later
// The model's hot paths: conversions, the hours figure, the level lookup,
// loading tables, and a whole calculation over the window double.
//   ./build/default/bench/model_bench
#include "FakeControls.h"
#include "LevelTable.h"
#include "Levelling.h"
#include "text/NumberText.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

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

// The slowest figures: the ends of the range take thousands of digits of
// exact arithmetic (state.range(0) = 0: the least subnormal, 1: the largest).
void FormatHoursRangeEnds(benchmark::State &state) {
    const Extended hours = state.range(0) == 0 ? Extended::FromBits(0x0000, 1)
                                               : Extended::FromBits(0x7FFE, 0xFFFFFFFFFFFFFFFF);
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatHours(hours, U','));
}
BENCHMARK(FormatHoursRangeEnds)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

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

void CalculateByLevels(benchmark::State &state) {
    const auto path = WriteTable("bench_calc.ini", 0);
    Levelling model;
    model.SetDecimalSeparator(U',');
    testing::FakeControls ui(model);
    model.FormCreate(ui, path);
    ui.Type(Field::pet_level, "10");
    ui.Type(Field::pet_level_future, "20");
    ui.incomePage = kPerHourTab;
    ui.Type(Field::exp_per_hour, "50");
    ui.skill = 4;
    ui.stab = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(model.Calculate(ui));
    std::filesystem::remove(path);
}
BENCHMARK(CalculateByLevels);

} // namespace

BENCHMARK_MAIN();
