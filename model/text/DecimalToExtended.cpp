// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecimalToExtended.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace levelling {
namespace {

// Exact integer arithmetic. The C libraries cannot be asked: std::from_chars
// answers out of range for a subnormal, and on Windows it reads long double
// only to double precision. strtold, given digits and an exponent only, is
// exact on glibc, but mingw-w64's reads the exact ties among the smallest
// subnormals (such as half the least one) as the least normal value, 2^63
// times too large (fuzz/StrtoldCheck.cpp).

// A non-negative integer in 32-bit limbs, least significant first.
class BigNumber {
  public:
    explicit BigNumber(std::uint64_t value = 0) {
        for (; value != 0; value >>= 32)
            m_limbs.push_back(static_cast<std::uint32_t>(value));
    }

    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (std::uint32_t &limb : m_limbs) {
            carry += std::uint64_t{limb} * factor;
            limb = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0)
            m_limbs.push_back(static_cast<std::uint32_t>(carry));
    }

    void MultiplyByPowerOfTen(std::size_t power) {
        for (; power >= 9; power -= 9)
            MultiplyAdd(1000000000u, 0);
        std::uint32_t rest = 1;
        for (; power > 0; --power)
            rest *= 10;
        MultiplyAdd(rest, 0);
    }

    void ShiftLeft(std::size_t bits) {
        if (m_limbs.empty())
            return;
        const std::size_t words = bits / 32;
        const unsigned shift = bits % 32;
        if (shift != 0) {
            std::uint32_t carry = 0;
            for (std::uint32_t &limb : m_limbs) {
                const std::uint32_t next = limb >> (32 - shift);
                limb = (limb << shift) | carry;
                carry = next;
            }
            if (carry != 0)
                m_limbs.push_back(carry);
        }
        m_limbs.insert(m_limbs.begin(), words, 0);
    }

    void ShiftRightOne() {
        std::uint32_t carry = 0;
        for (std::size_t i = m_limbs.size(); i-- > 0;) {
            const std::uint32_t next = m_limbs[i] << 31;
            m_limbs[i] = (m_limbs[i] >> 1) | carry;
            carry = next;
        }
        Trim();
    }

    std::size_t BitLength() const {
        if (m_limbs.empty())
            return 0;
        return 32 * m_limbs.size() - static_cast<std::size_t>(std::countl_zero(m_limbs.back()));
    }

    bool IsZero() const { return m_limbs.empty(); }

    friend int Compare(const BigNumber &a, const BigNumber &b) {
        if (a.m_limbs.size() != b.m_limbs.size())
            return a.m_limbs.size() < b.m_limbs.size() ? -1 : 1;
        for (std::size_t i = a.m_limbs.size(); i-- > 0;) {
            if (a.m_limbs[i] != b.m_limbs[i])
                return a.m_limbs[i] < b.m_limbs[i] ? -1 : 1;
        }
        return 0;
    }

    // *this -= other, where other <= *this.
    void Subtract(const BigNumber &other) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < m_limbs.size(); ++i) {
            std::int64_t d = std::int64_t{m_limbs[i]} - borrow -
                             (i < other.m_limbs.size() ? std::int64_t{other.m_limbs[i]} : 0);
            borrow = d < 0 ? 1 : 0;
            if (d < 0)
                d += std::int64_t{1} << 32;
            m_limbs[i] = static_cast<std::uint32_t>(d);
        }
        Trim();
    }

  private:
    void Trim() {
        while (!m_limbs.empty() && m_limbs.back() == 0)
            m_limbs.pop_back();
    }

    std::vector<std::uint32_t> m_limbs;
};

// The quotient of numerator / denominator rounded to nearest with ties to
// even, or nothing when it does not fit in 64 bits. The numerator is used up.
std::optional<std::uint64_t> RoundedQuotient(BigNumber &numerator, const BigNumber &denominator) {
    BigNumber step = denominator;
    step.ShiftLeft(64);
    if (Compare(numerator, step) >= 0)
        return std::nullopt;
    std::uint64_t quotient = 0;
    for (int bit = 63; bit >= 0; --bit) {
        step.ShiftRightOne();
        quotient <<= 1;
        if (Compare(numerator, step) >= 0) {
            numerator.Subtract(step);
            quotient |= 1;
        }
    }
    // Twice the remainder against the denominator.
    numerator.ShiftLeft(1);
    const int half = Compare(numerator, denominator);
    if (half > 0 || (half == 0 && (quotient & 1) != 0)) {
        if (quotient == UINT64_MAX)
            return std::nullopt;
        ++quotient;
    }
    return quotient;
}

// Limits of the 80-bit format: the least subnormal is 2^-16445, the largest
// finite value below 2^16384.
constexpr long kLeastExponent = -16445;
constexpr long kBeyondExponent = 16384;
// Every halfway point between two extended values has at most about 11 520
// significant digits; digits beyond kKeptDigits only tell that the value lies
// above the digits kept.
static_assert(kKeptDigits > 11520);

} // namespace

std::optional<long double> DecimalToExtended(std::string_view digits, long exponent10) {
    // The first digit's power of ten decides the hopeless cases quickly.
    const long leading = exponent10 + static_cast<long>(digits.size()) - 1;
    if (leading > 4932)
        return std::nullopt;
    if (leading < -4952)
        return 0.0L;

    BigNumber numerator;
    const std::size_t kept = std::min(digits.size(), kKeptDigits);
    for (std::size_t i = 0; i < kept; ++i)
        numerator.MultiplyAdd(10, static_cast<std::uint32_t>(digits[i] - '0'));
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
        return std::ldexp(static_cast<long double>(significand), static_cast<int>(binary));
    }
}

} // namespace levelling
