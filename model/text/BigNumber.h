// SPDX-License-Identifier: GPL-3.0-or-later
// Exact non-negative integers of any size, for the conversions between
// decimal digits and the extended format, which must round from the exact
// value and never from an approximation of it.
//
// Contract:
// - BigNumber holds a non-negative integer; every operation is exact.
// - RoundedQuotient(numerator, denominator) is numerator / denominator
//   rounded to nearest, ties to even, or nothing when that does not fit in
//   64 bits. The denominator is not zero; the numerator is used up.
// - Time grows with the product of the operands' lengths; memory with their
//   lengths. Reads no global state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace levelling {

// In 32-bit limbs, least significant first.
class BigNumber {
  public:
    explicit BigNumber(std::uint64_t value = 0);

    // *this = *this × factor + addend.
    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend);
    // *this ×= 10^power.
    void MultiplyByPowerOfTen(std::size_t power);
    // *this ×= 2^bits.
    void ShiftLeft(std::size_t bits);
    // *this /= 2, rounding down.
    void ShiftRightOne();
    // *this -= other, where other <= *this.
    void Subtract(const BigNumber &other);

    // *this / 2^bits rounded to nearest, ties to even, or nothing when that
    // does not fit in 64 bits.
    std::optional<std::uint64_t> RoundedShiftRight(std::size_t bits) const;

    // The number of bits up to the highest one bit; 0 for zero.
    std::size_t BitLength() const;
    bool IsZero() const { return m_limbs.empty(); }

    // -1, 0 or 1 as a is below, equal to or above b.
    friend int Compare(const BigNumber &a, const BigNumber &b);

  private:
    void Trim();

    std::vector<std::uint32_t> m_limbs;
};

std::optional<std::uint64_t> RoundedQuotient(BigNumber &numerator, const BigNumber &denominator);

} // namespace levelling
