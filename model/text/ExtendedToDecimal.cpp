// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExtendedToDecimal.h"

#include "BigNumber.h"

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

// significand × 2^binary × 10^scale cut to a whole number, from the exact
// value: 10^scale is 5^scale × 2^scale, so the powers of two join the binary
// exponent and only the fives take limbs. A non-negative scale is a product
// and a shift; a negative one a quotient.
std::optional<CutQuotient> Scaled(std::uint64_t significand, int binary, int scale) {
    BigNumber numerator(significand);
    const int twos = binary + scale;
    if (scale >= 0) {
        numerator.MultiplyByPowerOfFive(static_cast<std::size_t>(scale));
        if (twos >= 0) {
            numerator.ShiftLeft(static_cast<std::size_t>(twos));
            return numerator.ShiftedRight(0);
        }
        return numerator.ShiftedRight(static_cast<std::size_t>(-twos));
    }
    BigNumber denominator(1);
    denominator.MultiplyByPowerOfFive(static_cast<std::size_t>(-scale));
    if (twos >= 0)
        numerator.ShiftLeft(static_cast<std::size_t>(twos));
    else
        denominator.ShiftLeft(static_cast<std::size_t>(-twos));
    return Quotient(numerator, denominator);
}

} // namespace

DecimalDigits ExtendedToDecimal(Extended value, int count) {
    assert(value.IsFinite() && !value.IsZero() && count >= 1 && count <= 18);
    // The value as significand × 2^binary with the significand's top bit set.
    const Extended::Parts parts = value.Unpacked();
    const std::uint64_t significand = parts.significand;
    const int binary = parts.exponent;
    // The value lies in [2^(binary + 63), 2^(binary + 64)), so its first
    // digit's power of ten is this estimate or one more.
    int exponent =
        static_cast<int>(std::floor(static_cast<double>(binary + 63) * 0.301029995663981195));
    const std::uint64_t least = PowerOfTen(count - 1);
    const std::uint64_t beyond = least * 10;
    // At least `least`, and below 10^19 with either power, so in 64 bits.
    CutQuotient scaled = *Scaled(significand, binary, count - 1 - exponent);
    if (scaled.whole >= beyond) {
        // The power was one more, so there is a digit too many. Dropped, it
        // and the rest below it make the new rest (below half stands for
        // nothing as well: both round down), and nothing is computed twice.
        const std::uint64_t dropped = scaled.whole % 10;
        const bool more = scaled.rest != Rest::Zero;
        scaled.whole /= 10;
        if (dropped == 5)
            scaled.rest = more ? Rest::AboveHalf : Rest::Half;
        else
            scaled.rest = dropped > 5 ? Rest::AboveHalf : Rest::BelowHalf;
        ++exponent;
    }
    std::uint64_t digits = *Rounded(scaled);
    if (digits == beyond) {
        // Rounded up to the next power of ten: the value lies less than half
        // a unit below it, a twentieth of a unit one digit up, so it rounds
        // to that power there too, whose digits are a one and zeros.
        digits = least;
        ++exponent;
    }
    return {std::to_string(digits), exponent};
}

} // namespace levelling
