// SPDX-License-Identifier: GPL-3.0-or-later
// The level-table loader survives any bytes and agrees with the plain,
// line-splitting reading of the same text.
#include "LevelTable.h"
#include "PlainNumbers.h"

#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const auto reference = plain::LevelTable(text);
    std::istringstream stream(text);
    const auto streamed = levelling::ParseLevelTable(stream);
    const auto whole = levelling::ParseLevelTable(text);
    for (int level = 1; level <= levelling::kMaxLevel; ++level) {
        const auto expected = reference[static_cast<std::size_t>(level - 1)];
        if (streamed.Threshold(level) != expected || whole.Threshold(level) != expected)
            std::abort();
    }
    return 0;
}
