// SPDX-License-Identifier: GPL-3.0-or-later
// Exact non-negative integers of any size, for the conversions between
// decimal digits and the extended format, which must round from the exact
// value and never from an approximation of it.
//
// Contract:
// - BigNumber holds a non-negative integer; every operation is exact.
// - Quotient(numerator, denominator) is numerator / denominator cut to a
//   whole number, with what was cut off against one half (a CutQuotient), or
//   nothing when the whole number does not fit in 64 bits; RoundedQuotient
//   is that rounded to nearest, ties to even, or nothing when the rounded
//   value does not fit. The denominator is not zero; the numerator is used
//   up.
// - Time: MultiplyByPowerOfFive and MultiplyByPowerOfTen take a table of
//   exact powers of five: at most ten one-limb passes and one product with a
//   table entry up to 5^5120, and one more product for each further 5^5120.
//   Quotient is an estimate from the leading bits and a pass or two over the
//   operands to correct it; the other operations are a pass each. Memory
//   grows with the operands' lengths. Reads no global state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace levelling {

// What a division cut off below its whole quotient, against half a unit.
enum class Rest { Zero, BelowHalf, Half, AboveHalf };

struct CutQuotient {
    std::uint64_t whole;
    Rest rest;
};

// Rounded to nearest, ties to even; nothing when that reaches 2^64.
std::optional<std::uint64_t> Rounded(CutQuotient cut);

// In 64-bit limbs, least significant first.
class BigNumber {
  public:
    explicit BigNumber(std::uint64_t value = 0);

    // *this = *this × factor + addend.
    void MultiplyAdd(std::uint64_t factor, std::uint64_t addend);
    // *this ×= 5^power.
    void MultiplyByPowerOfFive(std::size_t power);
    // *this ×= 10^power.
    void MultiplyByPowerOfTen(std::size_t power);
    // *this ×= 2^bits.
    void ShiftLeft(std::size_t bits);

    // *this / 2^bits, or nothing when its whole part does not fit in 64 bits.
    std::optional<CutQuotient> ShiftedRight(std::size_t bits) const;

    // The number of bits up to the highest one bit; 0 for zero.
    std::size_t BitLength() const;
    bool IsZero() const { return m_limbs.empty(); }

    friend std::optional<CutQuotient> Quotient(BigNumber &numerator, const BigNumber &denominator);

  private:
    // The division's steps.
    // *this -= other, where other <= *this.
    void Subtract(const BigNumber &other);
    // *this -= other × factor, where that is <= *this.
    void SubtractProduct(const BigNumber &other, std::uint64_t factor);
    // -1, 0 or 1 as a is below, equal to or above b.
    static int Compare(const BigNumber &a, const BigNumber &b);

    // *this ×= the number in limbs[0, size).
    void Multiply(const std::uint64_t *limbs, std::size_t size);
    // The limb at index i, 0 above the highest.
    std::uint64_t Limb(std::size_t i) const { return i < m_limbs.size() ? m_limbs[i] : 0; }
    void Trim();

    std::vector<std::uint64_t> m_limbs;
};

std::optional<std::uint64_t> RoundedQuotient(BigNumber &numerator, const BigNumber &denominator);

} // namespace levelling
