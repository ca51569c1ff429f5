// SPDX-License-Identifier: GPL-3.0-or-later
// FormatHours by its properties: at most two significant digits, the given
// separator, and a figure that reads back within half a unit of its last
// significant digit (plus the slack of the 18-digit string it is cut from).
#include "HardwareExtended.h"
#include "text/NumberText.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // Sign, 64 significand bits and a binary exponent spanning the whole
    // extended range, subnormals included.
    if (size < 11)
        return 0;
    std::uint64_t significand = 0;
    std::uint16_t raw = 0;
    std::memcpy(&significand, data + 1, sizeof significand);
    std::memcpy(&raw, data + 9, sizeof raw);
    const int binaryExponent = (raw & 0x7FFF) % 32830 - 16445 - 63;
    long double value = std::ldexp(static_cast<long double>(significand), binaryExponent);
    if (raw & 0x8000)
        value = -value;
    if (!std::isfinite(value))
        return 0;
    const bool comma = data[0] % 2 != 0;
    const std::string text =
        levelling::FormatHours(levelling::testing::FromHardware(value), comma ? U',' : U'.');
    if (text.find(comma ? '.' : ',') != std::string::npos)
        std::abort();

    const auto e = text.find('E');
    std::string mantissa = text.substr(text[0] == '-' ? 1 : 0,
                                       e == std::string::npos ? e : e - (text[0] == '-' ? 1 : 0));
    const int exponent = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
    const auto separator = mantissa.find(comma ? ',' : '.');
    std::string digits = mantissa;
    if (separator != std::string::npos)
        digits.erase(separator, 1);
    for (char c : digits)
        if (c < '0' || c > '9')
            std::abort();

    // Significant digits run from the first to the last non-zero digit.
    const auto first = digits.find_first_not_of('0');
    const auto last = digits.find_last_not_of('0');
    if (value != 0 && (first == std::string::npos || last - first + 1 > 2))
        std::abort();

    int unit = exponent;
    if (separator != std::string::npos)
        unit -= static_cast<int>(mantissa.size() - separator - 1);
    else if (first != std::string::npos)
        unit += static_cast<int>(digits.size() - last - 1);

    const auto back = levelling::StrToFloat(text, comma ? U',' : U'.');
    if (!back.ok())
        std::abort();
    const long double error = std::fabs(levelling::testing::ToHardware(back.value()) - value);
    if (error > 0.5L * std::pow(10.0L, static_cast<long double>(unit)) + std::fabs(value) * 1e-17L)
        std::abort();
    return 0;
}
