// SPDX-License-Identifier: GPL-3.0-or-later
// Second, deliberately plain readings of the number and table rules, written
// apart from the model's code so the fuzzers can compare the two: whole
// strings, regular expressions and the C library's strtold instead of a
// hand-written scanner.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace plain {

std::optional<std::int32_t> StrToInt(const std::string &text);
std::optional<long double> StrToFloat(const std::string &text, const std::string &separator);
std::array<std::int32_t, 150> LevelTable(const std::string &text);

} // namespace plain
