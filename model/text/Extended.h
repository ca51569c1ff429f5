// SPDX-License-Identifier: GPL-3.0-or-later
// The 80-bit extended format, computed in software so that every machine
// gets the same results: a sign, a 15-bit exponent and a 64-bit significand
// with its leading bit explicit, subnormals, infinities and NaNs.
//
// Hours and products are carried in this format. A value comes in exactly
// from a 64-bit integer, from a significand and a power of two, or from its
// bits; it goes out as bits, as a rounded 64-bit integer (NearestInt64) or
// as decimal digits (ExtendedToDecimal.h). Each operation rounds its exact
// result once, to nearest with ties to even, as IEEE 754 says for this
// format: results too small are subnormal or zero, results too large are
// infinite, invalid operations (∞ − ∞, 0 × ∞, 0 / 0, ∞ / ∞) give the
// default NaN. A value is a few bytes of plain data and reads no global
// state: no rounding mode, no exception flags.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>

namespace levelling {

class Extended {
  public:
    // Positive zero.
    constexpr Extended() = default;

    // The integer itself: every 64-bit integer fits the significand.
    explicit Extended(std::int64_t value);

    // significand × 2^binaryExponent, rounded to nearest with ties to even
    // when it has more bits than the format keeps there; positive, and zero
    // for a zero significand.
    static Extended Scaled(std::uint64_t significand, int binaryExponent);

    // The value of an 80-bit pattern: bit 15 of signExponent the sign, its
    // low 15 bits the biased exponent (bias 16383), significand with its
    // integer bit. A pattern the format refuses as an operand (an integer bit
    // that contradicts the exponent) reads as the default NaN; a subnormal
    // pattern with the integer bit set reads as the normal value it equals.
    static Extended FromBits(std::uint16_t signExponent, std::uint64_t significand);

    static Extended Infinity(bool negative = false);
    // The default NaN: negative, quiet, significand 0xC000000000000000.
    static Extended NaN();

    // The canonical pattern of the value (FromBits' layout).
    std::uint16_t SignExponentBits() const { return m_signExponent; }
    std::uint64_t SignificandBits() const { return m_significand; }

    bool IsNaN() const;
    bool IsInfinite() const;
    bool IsFinite() const;
    // True for both zeros.
    bool IsZero() const;
    // The sign bit: true for -0 too.
    bool SignBit() const { return (m_signExponent & 0x8000) != 0; }

    // The sign flipped, NaNs too; exact.
    Extended operator-() const;

    friend Extended operator+(Extended a, Extended b);
    friend Extended operator-(Extended a, Extended b);
    friend Extended operator*(Extended a, Extended b);
    // A finite non-zero value over zero is infinite, signed as the operands.
    friend Extended operator/(Extended a, Extended b);

    // IEEE comparisons: a NaN equals and is ordered against nothing, itself
    // included; -0 equals +0.
    friend bool operator==(Extended a, Extended b);
    friend std::partial_ordering operator<=>(Extended a, Extended b);

    // The nearest whole number, ties to the even neighbour; nothing for a
    // NaN, an infinity, or a result outside the 64-bit signed range.
    std::optional<std::int64_t> NearestInt64() const;

    // A finite non-zero value as significand × 2^exponent, the significand's
    // top bit set, subnormals too, so one path serves every operand.
    struct Parts {
        bool negative;
        int exponent;
        std::uint64_t significand;
    };
    Parts Unpacked() const;

  private:
    std::uint64_t m_significand = 0;
    std::uint16_t m_signExponent = 0;
};

} // namespace levelling
