// SPDX-License-Identifier: GPL-3.0-or-later
// Splits a fuzzer's bytes into a choice of decimal separator and a text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

struct Input {
    char32_t separator;
    std::string text;
};

inline Input Split(const std::uint8_t *data, std::size_t size) {
    static constexpr char32_t kSeparators[] = {U'.', U',', U'\u066B'};
    if (size == 0)
        return {U',', {}};
    return {kSeparators[data[0] % 3],
            std::string(reinterpret_cast<const char *>(data) + 1, size - 1)};
}

} // namespace fuzzing
