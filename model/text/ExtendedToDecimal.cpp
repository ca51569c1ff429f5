// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExtendedToDecimal.h"

#include "BigNumber.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace levelling {
namespace {

std::uint64_t PowerOfTen(int power) {
    std::uint64_t result = 1;
    for (int i = 0; i < power; ++i)
        result *= 10;
    return result;
}

// round(significand × 2^binary × 10^scale), ties to even, from the exact value.
std::optional<std::uint64_t> ScaledRounded(std::uint64_t significand, int binary, int scale) {
    BigNumber numerator(significand);
    if (scale >= 0) {
        // Values below 10^18: the denominator is a power of two at most, so
        // a shift divides.
        numerator.MultiplyByPowerOfTen(static_cast<std::size_t>(scale));
        if (binary >= 0) {
            numerator.ShiftLeft(static_cast<std::size_t>(binary));
            return numerator.RoundedShiftRight(0);
        }
        return numerator.RoundedShiftRight(static_cast<std::size_t>(-binary));
    }
    BigNumber denominator(1);
    if (binary >= 0)
        numerator.ShiftLeft(static_cast<std::size_t>(binary));
    else
        denominator.ShiftLeft(static_cast<std::size_t>(-binary));
    denominator.MultiplyByPowerOfTen(static_cast<std::size_t>(-scale));
    return RoundedQuotient(numerator, denominator);
}

} // namespace

DecimalDigits ExtendedToDecimal(Extended value, int count) {
    assert(value.IsFinite() && !value.IsZero() && count >= 1 && count <= 18);
    // The value as significand × 2^binary with the significand's top bit set.
    std::uint64_t significand = value.SignificandBits();
    int binary = (value.SignExponentBits() & 0x7FFF) - 16383 - 63;
    if ((value.SignExponentBits() & 0x7FFF) == 0) {
        const int shift = std::countl_zero(significand);
        significand <<= shift;
        binary = 1 - 16383 - 63 - shift;
    }
    // The value lies in [2^(binary + 63), 2^(binary + 64)), so its first
    // digit's power of ten is this estimate or one more.
    int exponent =
        static_cast<int>(std::floor(static_cast<double>(binary + 63) * 0.301029995663981195));
    const std::uint64_t least = PowerOfTen(count - 1);
    const std::uint64_t beyond = least * 10;
    for (;;) {
        // Below 10^19 for either estimate, so it fits 64 bits.
        const std::uint64_t digits = *ScaledRounded(significand, binary, count - 1 - exponent);
        if (digits >= beyond) {
            // The power was one more, or the rounding carried into the next
            // one: again from the exact value with that power.
            ++exponent;
            continue;
        }
        if (digits < least) {
            --exponent;
            continue;
        }
        return {std::to_string(digits), exponent};
    }
}

} // namespace levelling
