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

// round(significand × 2^binary × 10^scale), ties to even, from the exact
// value: 10^scale is 5^scale × 2^scale, so the powers of two join the binary
// exponent and only the fives take limbs. A non-negative scale is a product
// and a shift; a negative one a quotient.
std::optional<std::uint64_t> ScaledRounded(std::uint64_t significand, int binary, int scale) {
    BigNumber numerator(significand);
    const int twos = binary + scale;
    if (scale >= 0) {
        numerator.MultiplyByPowerOfFive(static_cast<std::size_t>(scale));
        if (twos >= 0) {
            // Below 10^18, so a short number.
            numerator.ShiftLeft(static_cast<std::size_t>(twos));
            return numerator.RoundedShiftRight(0);
        }
        return numerator.RoundedShiftRight(static_cast<std::size_t>(-twos));
    }
    BigNumber denominator(1);
    denominator.MultiplyByPowerOfFive(static_cast<std::size_t>(-scale));
    if (twos >= 0)
        numerator.ShiftLeft(static_cast<std::size_t>(twos));
    else
        denominator.ShiftLeft(static_cast<std::size_t>(-twos));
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
    // The first digit's power of ten, from the logarithm in double, which
    // is off by less than 10^-11 here; lowered by far more than that, the
    // estimate is never above the power, and one below it only near a power
    // of ten. (One above would leave a digit too few.)
    int exponent = static_cast<int>(std::floor(
        (std::log2(static_cast<double>(significand)) + binary) * 0.301029995663981195 - 1e-9));
    const std::uint64_t least = PowerOfTen(count - 1);
    const std::uint64_t beyond = least * 10;
    for (;;) {
        // At least `least`, and below 10^19 for either estimate, so it fits
        // 64 bits.
        const std::uint64_t digits = *ScaledRounded(significand, binary, count - 1 - exponent);
        assert(digits >= least);
        if (digits < beyond)
            return {std::to_string(digits), exponent};
        // The power was one more, or the rounding carried into the next one:
        // again from the exact value with that power.
        ++exponent;
    }
}

} // namespace levelling
