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
// - Time: MultiplyByPowerOfTen and MultiplyByPowerOfFive take a table of
//   exact powers of five, so that 5^n costs a few passes over its own length
//   (up to 5^5120; beyond, one product per further 5^5120); the other
//   operations are a pass or two over their operands. Memory grows with the
//   operands' lengths. Reads no global state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace levelling {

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
    // *this -= other, where other <= *this.
    void Subtract(const BigNumber &other);
    // *this -= other × factor, where that is <= *this.
    void SubtractProduct(const BigNumber &other, std::uint64_t factor);

    // *this / 2^bits rounded to nearest, ties to even, or nothing when that
    // does not fit in 64 bits.
    std::optional<std::uint64_t> RoundedShiftRight(std::size_t bits) const;

    // The number of bits up to the highest one bit; 0 for zero.
    std::size_t BitLength() const;
    bool IsZero() const { return m_limbs.empty(); }

    // -1, 0 or 1 as a is below, equal to or above b.
    friend int Compare(const BigNumber &a, const BigNumber &b);
    friend std::optional<std::uint64_t> RoundedQuotient(BigNumber &numerator,
                                                        const BigNumber &denominator);

  private:
    // *this ×= the number in limbs[0, size).
    void Multiply(const std::uint64_t *limbs, std::size_t size);
    // The limb at index i, 0 above the highest.
    std::uint64_t Limb(std::size_t i) const { return i < m_limbs.size() ? m_limbs[i] : 0; }
    void Trim();

    std::vector<std::uint64_t> m_limbs;
};

} // namespace levelling
