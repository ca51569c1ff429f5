// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecimalToExtended.h"

#include "BigNumber.h"

#include <algorithm>
#include <cstdint>

namespace levelling {
namespace {

// Exact integer arithmetic (BigNumber.h). The C libraries cannot be asked:
// std::from_chars answers out of range for a subnormal, and on Windows it
// reads long double only to double precision. strtold, given digits and an
// exponent only, is exact on glibc, but mingw-w64's reads the exact ties
// among the smallest subnormals (such as half the least one) as the least
// normal value, 2^63 times too large (fuzz/StrtoldCheck.cpp); and elsewhere
// long double is another format altogether.

// Limits of the 80-bit format: the least subnormal is 2^-16445, the largest
// finite value below 2^16384.
constexpr long kLeastExponent = -16445;
constexpr long kBeyondExponent = 16384;
// Every halfway point between two extended values has at most about 11 520
// significant digits; digits beyond kKeptDigits only tell that the value lies
// above the digits kept.
static_assert(kKeptDigits > 11520);

} // namespace

std::optional<Extended> DecimalToExtended(std::string_view digits, long exponent10) {
    // The first digit's power of ten decides the hopeless cases quickly.
    const long leading = exponent10 + static_cast<long>(digits.size()) - 1;
    if (leading > 4932)
        return std::nullopt;
    if (leading < -4952)
        return Extended();

    BigNumber numerator;
    const std::size_t kept = std::min(digits.size(), kKeptDigits);
    // Nineteen digits a step: 10^19 is the largest power of ten in a limb.
    for (std::size_t i = 0; i < kept;) {
        std::uint64_t chunk = 0;
        std::uint64_t scale = 1;
        for (const std::size_t end = std::min(kept, i + 19); i < end; ++i) {
            chunk = chunk * 10 + static_cast<std::uint64_t>(digits[i] - '0');
            scale *= 10;
        }
        numerator.MultiplyAdd(scale, chunk);
    }
    exponent10 += static_cast<long>(digits.size() - kept);
    if (digits.substr(kept).find_first_not_of('0') != std::string_view::npos) {
        numerator.MultiplyAdd(10, 1);
        --exponent10;
    }
    BigNumber denominator(1);
    if (exponent10 >= 0)
        numerator.MultiplyByPowerOfTen(static_cast<std::size_t>(exponent10));
    else
        denominator.MultiplyByPowerOfTen(static_cast<std::size_t>(-exponent10));

    // value = numerator / denominator = quotient * 2^binary with a 64-bit
    // quotient, or fewer bits where the value is subnormal.
    long binary =
        static_cast<long>(numerator.BitLength()) - static_cast<long>(denominator.BitLength()) - 64;
    binary = std::max(binary, kLeastExponent);
    for (;;) {
        BigNumber scaled = numerator;
        BigNumber divisor = denominator;
        if (binary < 0)
            scaled.ShiftLeft(static_cast<std::size_t>(-binary));
        else
            divisor.ShiftLeft(static_cast<std::size_t>(binary));
        const std::optional<std::uint64_t> quotient = RoundedQuotient(scaled, divisor);
        if (!quotient) {
            // One bit too many: once more a step up, rounding from the exact
            // value again rather than from this rounded quotient.
            ++binary;
            continue;
        }
        const std::uint64_t significand = *quotient;
        if (significand >> 63 == 0 && binary > kLeastExponent) {
            --binary;
            continue;
        }
        if (binary + 64 > kBeyondExponent)
            return std::nullopt;
        // Exact: the significand has 64 bits at most and the result is
        // representable.
        return Extended::Scaled(significand, static_cast<int>(binary));
    }
}

} // namespace levelling
