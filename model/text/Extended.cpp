// SPDX-License-Identifier: GPL-3.0-or-later
#include "Extended.h"

#include <bit>
#include <utility>

namespace levelling {
namespace {

// Two words' products and quotients.
__extension__ typedef unsigned __int128 Wide;

constexpr int kBias = 16383;
constexpr std::uint16_t kSignBit = 0x8000;
constexpr std::uint16_t kExponentMask = 0x7FFF;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
// Of a word of bits below the last kept one: exactly half of that last one.
constexpr std::uint64_t kHalf = kIntegerBit;

std::uint16_t SignBits(bool negative) {
    return negative ? kSignBit : 0;
}

Extended Zero(bool negative) {
    return Extended::FromBits(SignBits(negative), 0);
}

// The bits of a word shifted right by `shift`, and the fraction they leave,
// as a word in which kHalf is one half; bits shifted out entirely leave 1:
// not zero, and below half.
std::pair<std::uint64_t, std::uint64_t> ShiftedOut(std::uint64_t word, int shift) {
    if (shift >= 65)
        return {0, 1};
    if (shift == 64)
        return {0, word};
    return {word >> shift, word << (64 - shift)};
}

// Whether a whole part and the fraction below it round up, ties to even.
bool RoundsUp(std::uint64_t whole, std::uint64_t fraction) {
    return fraction > kHalf || (fraction == kHalf && (whole & 1) != 0);
}

// The exact value (high + low / 2^64) × 2^exponent, high's top bit set, and
// any non-zero bits below low folded into low's lowest bit, rounded once to
// the format.
Extended Round(bool negative, int exponent, std::uint64_t high, std::uint64_t low) {
    int biased = exponent + 63 + kBias;
    if (biased <= 0) {
        // Below the least normal exponent the significand moves right, and
        // the bits it loses take part in the rounding.
        const std::uint64_t sticky = low != 0 ? 1 : 0;
        const auto [whole, fraction] = ShiftedOut(high, 1 - biased);
        high = whole;
        low = fraction | sticky;
        biased = 0;
    }
    if (RoundsUp(high, low)) {
        ++high;
        if (high == 0) {
            high = kIntegerBit;
            ++biased;
        } else if (biased == 0 && high == kIntegerBit) {
            biased = 1; // a subnormal rounded up to the least normal value
        }
    }
    if (biased >= kExponentMask)
        return Extended::Infinity(negative);
    return Extended::FromBits(
        static_cast<std::uint16_t>(SignBits(negative) | static_cast<std::uint16_t>(biased)), high);
}

bool IsSignalling(Extended x) {
    return (x.SignificandBits() & kQuietBit) == 0;
}

Extended Quietened(Extended x) {
    return Extended::FromBits(x.SignExponentBits(), x.SignificandBits() | kQuietBit);
}

// The NaN an operation with a NaN operand answers, as the x87 chooses it: a
// quiet operand before a signalling one, else the larger significand, made
// quiet.
Extended PropagatedNaN(Extended a, Extended b) {
    if (!a.IsNaN())
        return Quietened(b);
    if (!b.IsNaN())
        return Quietened(a);
    if (IsSignalling(a) != IsSignalling(b))
        return IsSignalling(a) ? b : a;
    const std::uint64_t ma = a.SignificandBits() | kQuietBit;
    const std::uint64_t mb = b.SignificandBits() | kQuietBit;
    if (ma != mb)
        return Quietened(ma > mb ? a : b);
    // Equal significands: the positive one.
    return Quietened(a.SignBit() ? b : a);
}

Extended Sum(Extended a, Extended b) {
    if (a.IsNaN() || b.IsNaN())
        return PropagatedNaN(a, b);
    if (a.IsInfinite()) {
        if (b.IsInfinite() && a.SignBit() != b.SignBit())
            return Extended::NaN();
        return a;
    }
    if (b.IsInfinite())
        return b;
    if (a.IsZero())
        return b.IsZero() ? Zero(a.SignBit() && b.SignBit()) : b;
    if (b.IsZero())
        return a;

    Extended::Parts big = a.Unpacked();
    Extended::Parts small = b.Unpacked();
    if (big.exponent < small.exponent ||
        (big.exponent == small.exponent && big.significand < small.significand))
        std::swap(big, small);

    // The smaller operand aligned to the larger's last bit, in two words; what
    // falls below the second word is folded into its lowest bit.
    const int distance = big.exponent - small.exponent;
    std::uint64_t smallHigh = small.significand;
    std::uint64_t smallLow = 0;
    if (distance >= 128) {
        smallHigh = 0;
        smallLow = 1;
    } else if (distance >= 64) {
        const int shift = distance - 64;
        smallLow = shift == 0 ? smallHigh
                              : (smallHigh >> shift) | ((smallHigh << (64 - shift)) != 0 ? 1 : 0);
        smallHigh = 0;
    } else if (distance > 0) {
        smallLow = smallHigh << (64 - distance);
        smallHigh >>= distance;
    }

    if (big.negative == small.negative) {
        std::uint64_t high = big.significand + smallHigh;
        std::uint64_t low = smallLow;
        if (high < big.significand) {
            // The sum carried out of the word: one bit to the right.
            low = (low >> 1) | (high << 63) | (low & 1);
            high = (high >> 1) | kIntegerBit;
            return Round(big.negative, big.exponent + 1, high, low);
        }
        return Round(big.negative, big.exponent, high, low);
    }

    const std::uint64_t low = 0 - smallLow;
    std::uint64_t high = big.significand - smallHigh - (smallLow != 0 ? 1 : 0);
    if (high == 0 && low == 0)
        return Zero(false); // x - x is +0 when rounding to nearest
    std::uint64_t resultLow = low;
    int exponent = big.exponent;
    if (high == 0) {
        high = resultLow;
        resultLow = 0;
        exponent -= 64;
    }
    const int shift = std::countl_zero(high);
    if (shift != 0) {
        high = (high << shift) | (resultLow >> (64 - shift));
        resultLow <<= shift;
        exponent -= shift;
    }
    return Round(big.negative, exponent, high, resultLow);
}

Extended Product(Extended a, Extended b) {
    const bool negative = a.SignBit() != b.SignBit();
    if (a.IsNaN() || b.IsNaN())
        return PropagatedNaN(a, b);
    if (a.IsInfinite() || b.IsInfinite()) {
        if (a.IsZero() || b.IsZero())
            return Extended::NaN();
        return Extended::Infinity(negative);
    }
    if (a.IsZero() || b.IsZero())
        return Zero(negative);

    const Extended::Parts x = a.Unpacked();
    const Extended::Parts y = b.Unpacked();
    const Wide product = Wide{x.significand} * y.significand;
    auto high = static_cast<std::uint64_t>(product >> 64);
    auto low = static_cast<std::uint64_t>(product);
    int exponent = x.exponent + y.exponent + 64;
    if ((high & kIntegerBit) == 0) {
        high = (high << 1) | (low >> 63);
        low <<= 1;
        --exponent;
    }
    return Round(negative, exponent, high, low);
}

Extended Quotient(Extended a, Extended b) {
    const bool negative = a.SignBit() != b.SignBit();
    if (a.IsNaN() || b.IsNaN())
        return PropagatedNaN(a, b);
    if (a.IsInfinite())
        return b.IsInfinite() ? Extended::NaN() : Extended::Infinity(negative);
    if (b.IsInfinite())
        return Zero(negative);
    if (b.IsZero())
        return a.IsZero() ? Extended::NaN() : Extended::Infinity(negative);
    if (a.IsZero())
        return Zero(negative);

    const Extended::Parts x = a.Unpacked();
    const Extended::Parts y = b.Unpacked();
    const std::uint64_t divisor = y.significand;
    int exponent = x.exponent - y.exponent;
    // The dividend brought into [divisor, 2 × divisor), so that the quotient's
    // first bit is worth 2^0; then its first 128 bits in two divisions.
    Wide dividend = x.significand;
    if (x.significand < divisor) {
        dividend <<= 1;
        --exponent;
    }
    dividend <<= 63; // below divisor × 2^64: the first word's quotient fits
    std::uint64_t words[2];
    words[0] = static_cast<std::uint64_t>(dividend / divisor);
    std::uint64_t remainder = static_cast<std::uint64_t>(dividend % divisor);
    words[1] = static_cast<std::uint64_t>((Wide{remainder} << 64) / divisor);
    remainder = static_cast<std::uint64_t>((Wide{remainder} << 64) % divisor);
    // words hold the quotient's first 128 bits, the first one worth 2^0.
    return Round(negative, exponent - 63, words[0], words[1] | (remainder != 0 ? 1 : 0));
}

} // namespace

Extended::Parts Extended::Unpacked() const {
    const int biased = m_signExponent & kExponentMask;
    if (biased == 0) {
        const int shift = std::countl_zero(m_significand);
        return {SignBit(), 1 - kBias - 63 - shift, m_significand << shift};
    }
    return {SignBit(), biased - kBias - 63, m_significand};
}

Extended::Extended(std::int64_t value) {
    if (value == 0)
        return;
    const bool negative = value < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const int shift = std::countl_zero(magnitude);
    m_significand = magnitude << shift;
    m_signExponent = static_cast<std::uint16_t>(SignBits(negative) | (kBias + 63 - shift));
}

Extended Extended::Scaled(std::uint64_t significand, int binaryExponent) {
    if (significand == 0)
        return Extended();
    const int shift = std::countl_zero(significand);
    return Round(false, binaryExponent - shift, significand << shift, 0);
}

Extended Extended::FromBits(std::uint16_t signExponent, std::uint64_t significand) {
    Extended x;
    const int biased = signExponent & kExponentMask;
    const bool integerBit = (significand & kIntegerBit) != 0;
    if (biased == 0 && integerBit) {
        signExponent = static_cast<std::uint16_t>(signExponent | 1);
    } else if (biased != 0 && !integerBit) {
        return NaN();
    }
    x.m_signExponent = signExponent;
    x.m_significand = significand;
    return x;
}

Extended Extended::Infinity(bool negative) {
    return FromBits(static_cast<std::uint16_t>(SignBits(negative) | kExponentMask), kIntegerBit);
}

Extended Extended::NaN() {
    return FromBits(kSignBit | kExponentMask, kIntegerBit | kQuietBit);
}

bool Extended::IsNaN() const {
    return (m_signExponent & kExponentMask) == kExponentMask && m_significand != kIntegerBit;
}

bool Extended::IsInfinite() const {
    return (m_signExponent & kExponentMask) == kExponentMask && m_significand == kIntegerBit;
}

bool Extended::IsFinite() const {
    return (m_signExponent & kExponentMask) != kExponentMask;
}

bool Extended::IsZero() const {
    return m_significand == 0;
}

Extended Extended::operator-() const {
    Extended x = *this;
    x.m_signExponent ^= kSignBit;
    return x;
}

Extended operator+(Extended a, Extended b) {
    return Sum(a, b);
}

Extended operator-(Extended a, Extended b) {
    // A NaN subtrahend keeps its sign, as the x87 answers it.
    return Sum(a, b.IsNaN() ? b : -b);
}

Extended operator*(Extended a, Extended b) {
    return Product(a, b);
}

Extended operator/(Extended a, Extended b) {
    return Quotient(a, b);
}

bool operator==(Extended a, Extended b) {
    return (a <=> b) == 0;
}

std::partial_ordering operator<=>(Extended a, Extended b) {
    if (a.IsNaN() || b.IsNaN())
        return std::partial_ordering::unordered;
    if (a.IsZero() && b.IsZero())
        return std::partial_ordering::equivalent;
    if (a.SignBit() != b.SignBit())
        return a.SignBit() ? std::partial_ordering::less : std::partial_ordering::greater;
    // Canonical patterns of one sign order as their magnitudes do.
    const auto magnitude = [](Extended x) {
        return std::pair(x.SignExponentBits() & kExponentMask, x.SignificandBits());
    };
    const auto order = magnitude(a) <=> magnitude(b);
    if (order == 0)
        return std::partial_ordering::equivalent;
    return (order < 0) != a.SignBit() ? std::partial_ordering::less
                                      : std::partial_ordering::greater;
}

std::optional<std::int64_t> Extended::NearestInt64() const {
    if (!IsFinite())
        return std::nullopt;
    if (IsZero())
        return 0;
    const Parts x = Unpacked();
    std::uint64_t whole = 0;
    if (x.exponent >= 0) {
        // Already whole; 2^64 or more is out of range whatever the sign.
        if (x.exponent > 0)
            return std::nullopt;
        whole = x.significand;
    } else {
        const auto [integral, fraction] = ShiftedOut(x.significand, -x.exponent);
        whole = integral + (RoundsUp(integral, fraction) ? 1 : 0);
    }
    if (x.negative) {
        if (whole > kIntegerBit)
            return std::nullopt;
        return static_cast<std::int64_t>(0 - whole);
    }
    if (whole >= kIntegerBit)
        return std::nullopt;
    return static_cast<std::int64_t>(whole);
}

} // namespace levelling
