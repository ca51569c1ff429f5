// SPDX-License-Identifier: GPL-3.0-or-later
#include "BigNumber.h"

#include <bit>

namespace levelling {

BigNumber::BigNumber(std::uint64_t value) {
    for (; value != 0; value >>= 32)
        m_limbs.push_back(static_cast<std::uint32_t>(value));
}

void BigNumber::MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t &limb : m_limbs) {
        carry += std::uint64_t{limb} * factor;
        limb = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    if (carry != 0)
        m_limbs.push_back(static_cast<std::uint32_t>(carry));
}

void BigNumber::MultiplyByPowerOfTen(std::size_t power) {
    for (; power >= 9; power -= 9)
        MultiplyAdd(1000000000u, 0);
    std::uint32_t rest = 1;
    for (; power > 0; --power)
        rest *= 10;
    MultiplyAdd(rest, 0);
}

void BigNumber::ShiftLeft(std::size_t bits) {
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

void BigNumber::ShiftRightOne() {
    std::uint32_t carry = 0;
    for (std::size_t i = m_limbs.size(); i-- > 0;) {
        const std::uint32_t next = m_limbs[i] << 31;
        m_limbs[i] = (m_limbs[i] >> 1) | carry;
        carry = next;
    }
    Trim();
}

void BigNumber::Subtract(const BigNumber &other) {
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

std::size_t BigNumber::BitLength() const {
    if (m_limbs.empty())
        return 0;
    return 32 * m_limbs.size() - static_cast<std::size_t>(std::countl_zero(m_limbs.back()));
}

std::optional<std::uint64_t> BigNumber::RoundedShiftRight(std::size_t bits) const {
    if (BitLength() > bits + 64)
        return std::nullopt;
    const auto bit = [this](std::size_t i) -> std::uint64_t {
        const std::size_t word = i / 32;
        return word < m_limbs.size() ? (m_limbs[word] >> (i % 32)) & 1 : 0;
    };
    std::uint64_t quotient = 0;
    for (std::size_t i = 0; i < 64; ++i)
        quotient |= bit(bits + i) << i;
    if (bits == 0 || bit(bits - 1) == 0)
        return quotient;
    // Exactly half when no bit below the half is set.
    const std::size_t below = bits - 1;
    bool sticky = (m_limbs.size() > below / 32 &&
                   (m_limbs[below / 32] & ((std::uint32_t{1} << (below % 32)) - 1)) != 0);
    for (std::size_t i = 0; !sticky && i < below / 32 && i < m_limbs.size(); ++i)
        sticky = m_limbs[i] != 0;
    if (sticky || (quotient & 1) != 0) {
        if (quotient == UINT64_MAX)
            return std::nullopt;
        ++quotient;
    }
    return quotient;
}

int Compare(const BigNumber &a, const BigNumber &b) {
    if (a.m_limbs.size() != b.m_limbs.size())
        return a.m_limbs.size() < b.m_limbs.size() ? -1 : 1;
    for (std::size_t i = a.m_limbs.size(); i-- > 0;) {
        if (a.m_limbs[i] != b.m_limbs[i])
            return a.m_limbs[i] < b.m_limbs[i] ? -1 : 1;
    }
    return 0;
}

void BigNumber::Trim() {
    while (!m_limbs.empty() && m_limbs.back() == 0)
        m_limbs.pop_back();
}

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

} // namespace levelling
