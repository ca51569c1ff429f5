// SPDX-License-Identifier: GPL-3.0-or-later
#include "BigNumber.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

namespace levelling {
namespace {

// A limb product with its carries: (2^64 − 1)^2 + 2 × (2^64 − 1) < 2^128.
__extension__ typedef unsigned __int128 Wide;

// 5^27, the largest power of five in a limb.
constexpr std::uint64_t kFiveTo27 = 7450580596923828125u;

constexpr std::array<std::uint64_t, 27> kSmallFives = [] {
    std::array<std::uint64_t, 27> fives{1};
    for (std::size_t i = 1; i < fives.size(); ++i)
        fives[i] = fives[i - 1] * 5;
    return fives;
}();

// limbs[0, size) ×= factor; the new size. Also at compile time, for the table.
constexpr std::size_t MultiplyLimbs(std::uint64_t *limbs, std::size_t size, std::uint64_t factor) {
    Wide carry = 0;
    for (std::size_t i = 0; i < size; ++i) {
        carry += Wide{limbs[i]} * factor;
        limbs[i] = static_cast<std::uint64_t>(carry);
        carry >>= 64;
    }
    if (carry != 0)
        limbs[size++] = static_cast<std::uint64_t>(carry);
    return size;
}

// The exact powers 5^(kStep × j), j = 1 … kSteps, made by the compiler: with
// them 5^n takes at most kStep / 27 one-limb passes and one product (5^4968,
// which the least subnormal needs, is 181 limbs). About 15 KiB.
constexpr std::size_t kStep = 256;
constexpr std::size_t kSteps = 20;
// log2(5) < 2.33.
constexpr std::size_t kLargestLimbs = kStep * kSteps * 233 / 100 / 64 + 1;

template <typename Visit> constexpr void ForEachStep(Visit visit) {
    std::array<std::uint64_t, kLargestLimbs> power{1};
    std::size_t size = 1;
    for (std::size_t j = 1; j <= kSteps; ++j) {
        for (std::size_t n = 0; n < kStep; n += 27)
            size = MultiplyLimbs(power.data(), size,
                                 kStep - n >= 27 ? kFiveTo27 : kSmallFives[kStep - n]);
        visit(j, power.data(), size);
    }
}

constexpr std::size_t kTableLimbs = [] {
    std::size_t total = 0;
    ForEachStep([&total](std::size_t, const std::uint64_t *, std::size_t size) { total += size; });
    return total;
}();

struct FivePowers {
    // 5^(kStep × j) in limbs[end[j - 1], end[j]).
    std::array<std::uint64_t, kTableLimbs> limbs{};
    std::array<std::size_t, kSteps + 1> end{};
};

constexpr FivePowers kFivePowers = [] {
    FivePowers table;
    ForEachStep([&table](std::size_t j, const std::uint64_t *power, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            table.limbs[table.end[j - 1] + i] = power[i];
        table.end[j] = table.end[j - 1] + size;
    });
    return table;
}();

} // namespace

BigNumber::BigNumber(std::uint64_t value) {
    if (value != 0)
        m_limbs.push_back(value);
}

void BigNumber::MultiplyAdd(std::uint64_t factor, std::uint64_t addend) {
    Wide carry = addend;
    for (std::uint64_t &limb : m_limbs) {
        carry += Wide{limb} * factor;
        limb = static_cast<std::uint64_t>(carry);
        carry >>= 64;
    }
    if (carry != 0)
        m_limbs.push_back(static_cast<std::uint64_t>(carry));
    Trim();
}

void BigNumber::MultiplyByPowerOfFive(std::size_t power) {
    if (m_limbs.empty())
        return;
    // The part below a table step one limb at a time, while the number is
    // still short; then the table's powers, the largest first.
    std::size_t rest = power % kStep;
    for (; rest >= 27; rest -= 27)
        MultiplyAdd(kFiveTo27, 0);
    MultiplyAdd(kSmallFives[rest], 0);
    for (std::size_t steps = power / kStep; steps > 0;) {
        const std::size_t j = std::min(steps, kSteps);
        const std::size_t begin = kFivePowers.end[j - 1];
        Multiply(kFivePowers.limbs.data() + begin, kFivePowers.end[j] - begin);
        steps -= j;
    }
}

void BigNumber::MultiplyByPowerOfTen(std::size_t power) {
    MultiplyByPowerOfFive(power);
    ShiftLeft(power);
}

void BigNumber::Multiply(const std::uint64_t *limbs, std::size_t size) {
    std::vector<std::uint64_t> product(m_limbs.size() + size);
    for (std::size_t i = 0; i < m_limbs.size(); ++i) {
        Wide carry = 0;
        for (std::size_t j = 0; j < size; ++j) {
            carry += Wide{m_limbs[i]} * limbs[j] + product[i + j];
            product[i + j] = static_cast<std::uint64_t>(carry);
            carry >>= 64;
        }
        product[i + size] = static_cast<std::uint64_t>(carry);
    }
    m_limbs = std::move(product);
    Trim();
}

void BigNumber::ShiftLeft(std::size_t bits) {
    if (m_limbs.empty())
        return;
    const std::size_t words = bits / 64;
    const unsigned shift = bits % 64;
    if (shift != 0) {
        std::uint64_t carry = 0;
        for (std::uint64_t &limb : m_limbs) {
            const std::uint64_t next = limb >> (64 - shift);
            limb = (limb << shift) | carry;
            carry = next;
        }
        if (carry != 0)
            m_limbs.push_back(carry);
    }
    m_limbs.insert(m_limbs.begin(), words, 0);
}

void BigNumber::Subtract(const BigNumber &other) {
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < m_limbs.size(); ++i) {
        const std::uint64_t x = m_limbs[i];
        const std::uint64_t y = other.Limb(i);
        m_limbs[i] = x - y - borrow;
        borrow = (x < y || x - y < borrow) ? 1 : 0;
    }
    Trim();
}

void BigNumber::SubtractProduct(const BigNumber &other, std::uint64_t factor) {
    Wide carry = 0;
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < m_limbs.size(); ++i) {
        carry += Wide{other.Limb(i)} * factor;
        const auto y = static_cast<std::uint64_t>(carry);
        carry >>= 64;
        const std::uint64_t x = m_limbs[i];
        m_limbs[i] = x - y - borrow;
        borrow = (x < y || x - y < borrow) ? 1 : 0;
    }
    Trim();
}

std::size_t BigNumber::BitLength() const {
    if (m_limbs.empty())
        return 0;
    return 64 * m_limbs.size() - static_cast<std::size_t>(std::countl_zero(m_limbs.back()));
}

std::optional<CutQuotient> BigNumber::ShiftedRight(std::size_t bits) const {
    if (BitLength() > bits + 64)
        return std::nullopt;
    const std::size_t word = bits / 64;
    const unsigned shift = bits % 64;
    std::uint64_t whole = Limb(word) >> shift;
    if (shift != 0)
        whole |= Limb(word + 1) << (64 - shift);
    if (bits == 0)
        return CutQuotient{whole, Rest::Zero};
    // The highest bit cut off is worth half; the others tell whether more.
    const std::size_t half = bits - 1;
    const std::uint64_t halfLimb = Limb(half / 64);
    bool more = (halfLimb & ((std::uint64_t{1} << (half % 64)) - 1)) != 0;
    for (std::size_t i = 0; !more && i < half / 64 && i < m_limbs.size(); ++i)
        more = m_limbs[i] != 0;
    if (((halfLimb >> (half % 64)) & 1) != 0)
        return CutQuotient{whole, more ? Rest::AboveHalf : Rest::Half};
    return CutQuotient{whole, more ? Rest::BelowHalf : Rest::Zero};
}

int BigNumber::Compare(const BigNumber &a, const BigNumber &b) {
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

std::optional<CutQuotient> Quotient(BigNumber &numerator, const BigNumber &denominator) {
    const std::size_t length = denominator.BitLength();
    if (numerator.BitLength() > length + 64)
        return std::nullopt; // at least 2^64 times the denominator
    // The quotient estimated from the leading bits: both operands without
    // their lowest `skipped` bits, which leaves the denominator 64 bits (d,
    // at least 2^63) and the numerator below 2^128 (n). The denominator is
    // taken one larger, so the estimate n / (d + 1) is never above the
    // quotient, and below it by less than (n + 1) / d - n / (d + 1) + 1 < 6.
    // With nothing skipped (a denominator of 64 bits at most) it is exact.
    const std::size_t skipped = length > 64 ? length - 64 : 0;
    const auto leading = [skipped](const BigNumber &x) {
        const std::size_t word = skipped / 64;
        const unsigned shift = skipped % 64;
        const Wide low = x.Limb(word);
        const Wide middle = x.Limb(word + 1);
        if (shift == 0)
            return low | middle << 64;
        return low >> shift | middle << (64 - shift) | Wide{x.Limb(word + 2)} << (128 - shift);
    };
    const Wide estimate = leading(numerator) / (leading(denominator) + (skipped > 0 ? 1 : 0));
    if (estimate >> 64 != 0)
        return std::nullopt;
    auto quotient = static_cast<std::uint64_t>(estimate);
    // The exact remainder, and the few steps the estimate fell short.
    numerator.SubtractProduct(denominator, quotient);
    while (BigNumber::Compare(numerator, denominator) >= 0) {
        if (quotient == UINT64_MAX)
            return std::nullopt; // the whole quotient reaches 2^64
        numerator.Subtract(denominator);
        ++quotient;
    }
    if (numerator.IsZero())
        return CutQuotient{quotient, Rest::Zero};
    // Twice the remainder against the denominator.
    numerator.ShiftLeft(1);
    const int half = BigNumber::Compare(numerator, denominator);
    return CutQuotient{quotient, half < 0    ? Rest::BelowHalf
                                 : half == 0 ? Rest::Half
                                             : Rest::AboveHalf};
}

std::optional<std::uint64_t> RoundedQuotient(BigNumber &numerator, const BigNumber &denominator) {
    const std::optional<CutQuotient> cut = Quotient(numerator, denominator);
    if (!cut)
        return std::nullopt;
    return Rounded(*cut);
}

std::optional<std::uint64_t> Rounded(CutQuotient cut) {
    if (cut.rest == Rest::AboveHalf || (cut.rest == Rest::Half && (cut.whole & 1) != 0)) {
        if (cut.whole == UINT64_MAX)
            return std::nullopt;
        return cut.whole + 1;
    }
    return cut.whole;
}

} // namespace levelling
