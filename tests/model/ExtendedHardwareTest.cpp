// SPDX-License-Identifier: GPL-3.0-or-later
// The software extended format against the x87's long double, operation by
// operation, bit for bit, on inputs drawn where mistakes hide: exact ties,
// sparse significands whose sums and products land on ties, subnormals, the
// overflow edge, zeros, infinities and NaNs, the model's own operands, and
// plain random patterns. The hours figure and the rounding are held against
// the long double code the model had before, so the reports stay the same.
// Built only where long double is the x87 type (PETCALC_X87_LONG_DOUBLE).
//
//   extended_hardware_tests [--count=N] [--seed=S] [gtest flags]
//
// N inputs per operation (100 000 by default; the long run in
// docs/TESTING.md takes 10 000 000), drawn from seed S.
#include "ExtendedPattern.h"
#include "HardwareExtended.h"
#include "text/Extended.h"
#include "text/ExtendedToDecimal.h"
#include "text/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <tuple>

using namespace levelling;
using levelling::testing::FromHardware;
using levelling::testing::Pattern;
using levelling::testing::ToHardware;

namespace {

std::uint64_t g_count = 100'000;
std::uint64_t g_seed = 20'260'101;

// A failure prints its inputs; a run stops reporting after a few.
constexpr int kReported = 10;

class Inputs {
  public:
    explicit Inputs(std::uint64_t salt) : m_random(g_seed ^ (salt * 0x9E3779B97F4A7C15u)) {}

    std::uint64_t Bits() { return m_random(); }
    std::uint64_t Below(std::uint64_t n) { return m_random() % n; }

    // A significand: all bits random, or a few set bits (so that sums and
    // products land exactly on ties), or runs of ones and zeros.
    std::uint64_t Significand() {
        switch (Below(4)) {
        case 0:
            return Bits() | (std::uint64_t{1} << 63);
        case 1: {
            std::uint64_t m = std::uint64_t{1} << 63;
            for (std::uint64_t n = Below(4); n > 0; --n)
                m |= std::uint64_t{1} << Below(64);
            return m;
        }
        case 2:
            return ~std::uint64_t{0} << Below(64);
        default:
            return (std::uint64_t{1} << 63) | (Bits() >> Below(64));
        }
    }

    // A value from one of the regions that matter; `near` lends its exponent
    // now and then, so that operands meet within a few bits of each other.
    Extended Value(Extended near = Extended()) {
        const bool negative = Below(2) == 0;
        int biased = 0;
        switch (Below(10)) {
        case 0: // anywhere
            biased = static_cast<int>(Below(0x7FFF));
            break;
        case 1: // subnormal or the least normals
            biased = static_cast<int>(Below(3));
            break;
        case 2: // the overflow edge
            biased = 0x7FFE - static_cast<int>(Below(3));
            break;
        case 3: // below the least normal by a product's width
            biased = static_cast<int>(Below(130));
            break;
        case 4: // special values
            return Special(negative);
        case 5:
        case 6: // within 70 bits of `near`
            biased = std::clamp(
                (near.SignExponentBits() & 0x7FFF) + static_cast<int>(Below(141)) - 70, 1, 0x7FFE);
            break;
        default: // the hours, rates and experience of a report
            biased = 0x3FFF + static_cast<int>(Below(100)) - 50;
            break;
        }
        std::uint64_t significand = Significand();
        if (biased == 0)
            significand >>= 1 + Below(63);
        return Extended::FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased),
                                  significand);
    }

    Extended Special(bool negative) {
        switch (Below(5)) {
        case 0:
            return negative ? -Extended() : Extended();
        case 1:
            return Extended::Infinity(negative);
        case 2: // a NaN, quiet or signalling, any payload
            return Extended::FromBits(negative ? 0xFFFF : 0x7FFF,
                                      (std::uint64_t{1} << 63) | (Bits() >> 1) | 1);
        case 3:
            return Extended(1);
        default:
            return Extended::FromBits(negative ? 0x8000 : 0, 1);
        }
    }

    // The second operand: often one whose exact result with `a` is a tie.
    Extended Partner(Extended a) {
        if (Below(4) != 0 || !a.IsFinite() || a.IsZero())
            return Value(a);
        // Half of a's last bit, or an odd multiple of it, or just beside it.
        const int biased = std::max(1, a.SignExponentBits() & 0x7FFF);
        const int lastBit = biased - 16383 - 63;
        const std::uint64_t odd = 1 + 2 * Below(4);
        const int exponent = lastBit - 1 - static_cast<int>(Below(3));
        const Extended half = Extended::Scaled(odd, exponent);
        return Below(2) == 0 ? half : -half;
    }

  private:
    std::mt19937_64 m_random;
};

// One operation over g_count inputs, against the hardware.
template <class Software, class Hardware>
void CompareArithmetic(const char *name, std::uint64_t salt, Software software, Hardware hardware) {
    Inputs inputs(salt);
    int failures = 0;
    for (std::uint64_t i = 0; i < g_count; ++i) {
        const Extended a = inputs.Value();
        const Extended b = inputs.Partner(a);
        const Extended mine = software(a, b);
        const Extended theirs = FromHardware(hardware(ToHardware(a), ToHardware(b)));
        // NaNs by their whole pattern too: sign and payload.
        if (Pattern(mine) != Pattern(theirs) && ++failures <= kReported)
            ADD_FAILURE() << Pattern(a) << ' ' << name << ' ' << Pattern(b) << ": software "
                          << Pattern(mine) << ", x87 " << Pattern(theirs);
    }
    EXPECT_EQ(failures, 0) << name << " over " << g_count << " inputs";
}

TEST(AgainstTheX87, Addition) {
    CompareArithmetic(
        "+", 1, [](Extended a, Extended b) { return a + b; },
        [](long double a, long double b) { return a + b; });
}

TEST(AgainstTheX87, Subtraction) {
    CompareArithmetic(
        "-", 2, [](Extended a, Extended b) { return a - b; },
        [](long double a, long double b) { return a - b; });
}

TEST(AgainstTheX87, Multiplication) {
    CompareArithmetic(
        "*", 3, [](Extended a, Extended b) { return a * b; },
        [](long double a, long double b) { return a * b; });
}

TEST(AgainstTheX87, Division) {
    CompareArithmetic(
        "/", 4, [](Extended a, Extended b) { return a / b; },
        [](long double a, long double b) { return a / b; });
}

TEST(AgainstTheX87, Negation) {
    CompareArithmetic(
        "neg", 5, [](Extended a, Extended) { return -a; },
        [](long double a, long double) { return -a; });
}

// The six comparisons as bits. Out of line for the hardware: inlined into
// the loop, GCC 14 folds x != y to false for a NaN.
template <class T> int ComparisonBits(T x, T y) {
    return (x == y) | (x < y) << 1 | (x <= y) << 2 | (x > y) << 3 | (x >= y) << 4 | (x != y) << 5;
}

__attribute__((noinline)) int HardwareComparisonBits(long double x, long double y) {
    return ComparisonBits(x, y);
}

TEST(AgainstTheX87, Comparisons) {
    Inputs inputs(6);
    int failures = 0;
    for (std::uint64_t i = 0; i < g_count; ++i) {
        const Extended a = inputs.Value();
        // Equal values now and then, -0 against +0 among them.
        const Extended b = inputs.Below(8) == 0 ? (a.IsZero() ? -a : a) : inputs.Partner(a);
        const int mine = ComparisonBits(a, b);
        const int theirs = HardwareComparisonBits(ToHardware(a), ToHardware(b));
        if (mine != theirs && ++failures <= kReported)
            ADD_FAILURE() << Pattern(a) << " against " << Pattern(b) << ": software " << mine
                          << ", x87 " << theirs;
    }
    EXPECT_EQ(failures, 0);
}

TEST(AgainstTheX87, FromInt64) {
    Inputs inputs(7);
    int failures = 0;
    for (std::uint64_t i = 0; i < g_count; ++i) {
        const auto n = static_cast<std::int64_t>(inputs.Bits() >> inputs.Below(64));
        const std::int64_t value = inputs.Below(2) == 0 ? n : -n;
        const std::int64_t edge = i < 4 ? (i % 2 == 0 ? INT64_MIN : INT64_MAX) : value;
        if (Pattern(Extended(edge)) != Pattern(FromHardware(static_cast<long double>(edge))) &&
            ++failures <= kReported)
            ADD_FAILURE() << edge;
    }
    EXPECT_EQ(failures, 0);
}

// The model's rounding before, on the hardware type.
bool HardwareRoundHalfEven(long double value, std::int64_t &rounded) {
    if (!std::isfinite(value))
        return false;
    const long double floor = std::floor(value);
    const long double fraction = value - floor;
    long double result = floor;
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(floor, 2.0L) != 0.0L))
        result += 1.0L;
    if (result < -0x1p63L || result >= 0x1p63L)
        return false;
    rounded = static_cast<std::int64_t>(result);
    return true;
}

TEST(AgainstTheX87, RoundHalfEven) {
    Inputs inputs(8);
    int failures = 0;
    for (std::uint64_t i = 0; i < g_count; ++i) {
        // Whole numbers, halves and their neighbours up to past 2^63, and any value.
        Extended value = inputs.Value();
        if (inputs.Below(3) != 0) {
            // Up to 64 bits of which the last is worth a half: up to 2^63.
            const int bits = 1 + static_cast<int>(inputs.Below(64));
            const Extended beside =
                Extended::Scaled(1 + inputs.Below(3), -66 + static_cast<int>(inputs.Below(3)));
            value = Extended::Scaled(inputs.Bits() >> (64 - bits), -1);
            if (inputs.Below(2) == 0)
                value = value + (inputs.Below(2) == 0 ? beside : -beside);
            if (inputs.Below(2) == 0)
                value = -value;
        }
        std::int64_t theirs = 0;
        const bool hardwareOk = HardwareRoundHalfEven(ToHardware(value), theirs);
        const auto mine = RoundHalfEven(value);
        if ((mine.ok() != hardwareOk || (hardwareOk && mine.value() != theirs)) &&
            ++failures <= kReported)
            ADD_FAILURE() << Pattern(value) << ": software "
                          << (mine.ok() ? std::to_string(mine.value()) : mine.error()) << ", x87 "
                          << (hardwareOk ? std::to_string(theirs) : "refused");
    }
    EXPECT_EQ(failures, 0);
}

TEST(AgainstTheX87, EighteenDigits) {
    Inputs inputs(9);
    int failures = 0;
    for (std::uint64_t i = 0; i < g_count; ++i) {
        // Values far from 1 take thousands of digits of exact arithmetic on
        // both sides, so one in twenty; the others lie where hours do.
        Extended value =
            inputs.Below(20) == 0
                ? inputs.Value()
                : Extended::FromBits(static_cast<std::uint16_t>(0x3FFF - 70 + inputs.Below(140)),
                                     inputs.Significand());
        if (!value.IsFinite() || value.IsZero())
            value = Extended(static_cast<std::int64_t>(inputs.Bits() >> 1) | 1);
        // Integers of 19 digits ending in 5 are exact ties at 18 digits.
        if (inputs.Below(8) == 0)
            value = Extended(static_cast<std::int64_t>(
                (1'000'000'000'000'000'000u + inputs.Below(8'000'000'000'000'000'000u)) / 10 * 10 +
                5));
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17Le", ToHardware(value));
        const DecimalDigits mine = ExtendedToDecimal(value, 18);
        std::string expected(buffer[0] == '-' ? buffer + 1 : buffer);
        const auto e = expected.find('e');
        const std::string theirs = expected.substr(0, 1) + expected.substr(2, e - 2);
        const int theirExponent = std::atoi(expected.c_str() + e + 1);
        if ((mine.digits != theirs || mine.exponent != theirExponent) && ++failures <= kReported)
            ADD_FAILURE() << Pattern(value) << ": software " << mine.digits << 'e' << mine.exponent
                          << ", printf " << buffer;
    }
    EXPECT_EQ(failures, 0);
}

// The hours figure as the model wrote it before, on the hardware type. Its
// layout of the two digits repeats the model's on purpose: a reference that
// called the model's own code could not catch a change in it.
std::string HardwareFormatHours(long double value, char separator) {
    if (value == 0.0L)
        return "0";
    std::string out;
    if (value < 0)
        out += '-';
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific, 17);
    const std::string_view digits(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const auto ePos = digits.find('e');
    int exponent = 0;
    std::from_chars(digits.data() + ePos + (digits[ePos + 1] == '+' ? 2 : 1),
                    digits.data() + digits.size(), exponent);
    int twoDigits = (digits[0] - '0') * 10 + (digits[2] - '0');
    if (digits[3] >= '5')
        ++twoDigits;
    if (twoDigits == 100) {
        twoDigits = 10;
        ++exponent;
    }
    std::string d{static_cast<char>('0' + twoDigits / 10)};
    if (twoDigits % 10 != 0)
        d += static_cast<char>('0' + twoDigits % 10);
    const int e = exponent + 1;
    if (e > 2 || e < -3) {
        out += d[0];
        if (d.size() > 1) {
            out += separator;
            out += d[1];
        }
        out += 'E';
        out += std::to_string(e - 1);
    } else if (e <= 0) {
        out += '0';
        out += separator;
        out.append(static_cast<std::size_t>(-e), '0');
        out += d;
    } else {
        const auto whole = static_cast<std::size_t>(e);
        std::string intPart = d.substr(0, std::min(whole, d.size()));
        intPart.resize(whole, '0');
        out += intPart;
        if (d.size() > whole) {
            out += separator;
            out += d.substr(whole);
        }
    }
    return out;
}

// A decimal text as a user types it into an experience or hours field.
std::string TypedDecimal(Inputs &inputs) {
    std::string text = std::to_string(inputs.Below(inputs.Below(2) == 0 ? 1000 : 2'000'000'000));
    if (inputs.Below(2) == 0) {
        text += ',';
        for (std::uint64_t n = 1 + inputs.Below(4); n > 0; --n)
            text += static_cast<char>('0' + inputs.Below(10));
    }
    if (inputs.Below(200) == 0)
        text += 'E' + std::to_string(static_cast<int>(inputs.Below(9800)) - 4900);
    return inputs.Below(5) == 0 ? '-' + text : text;
}

// The report's arithmetic: the hours between two experience figures at a
// rate, their figure, and the gains over them and over typed hours.
TEST(AgainstTheX87, ReportArithmetic) {
    Inputs inputs(10);
    int failures = 0;
    for (std::uint64_t i = 0; i < g_count; ++i) {
        const std::string futureText = TypedDecimal(inputs);
        const std::string currentText = TypedDecimal(inputs);
        const std::string hoursText = TypedDecimal(inputs);
        const auto petRate = static_cast<std::int64_t>(
            1 + inputs.Below(inputs.Below(2) == 0 ? 1000 : 4'000'000'000));
        const auto charRate = static_cast<std::int64_t>(
            1 + inputs.Below(inputs.Below(2) == 0 ? 1000 : 4'000'000'000));
        const Extended future = StrToFloat(futureText, U',').value();
        const Extended current = StrToFloat(currentText, U',').value();
        const Extended typed = StrToFloat(hoursText, U',').value();
        const long double hwFuture = ToHardware(future);
        const long double hwCurrent = ToHardware(current);
        const long double hwTyped = ToHardware(typed);

        const Extended hours = (future - current) / Extended(petRate);
        const long double hwHours = (hwFuture - hwCurrent) / static_cast<long double>(petRate);
        std::string mine = FormatHours(hours, U',');
        std::string theirs = HardwareFormatHours(hwHours, ',');
        for (const auto &[t, hwT, rate] :
             {std::tuple(hours, hwHours, charRate), std::tuple(typed, hwTyped, petRate)}) {
            const Extended product = t * Extended(rate);
            const long double hwProduct = hwT * static_cast<long double>(rate);
            const auto gain = RoundHalfEven(product);
            std::int64_t hwGain = 0;
            const bool hwOk = HardwareRoundHalfEven(hwProduct, hwGain);
            mine += ' ' + (gain.ok() ? std::to_string(gain.value()) : gain.error());
            theirs += ' ' + (hwOk ? std::to_string(hwGain) : std::string(kInvalidOperation));
        }
        if (mine != theirs && ++failures <= kReported)
            ADD_FAILURE() << futureText << " less " << currentText << " at " << petRate
                          << ", character " << charRate << ", hours " << hoursText
                          << ": software \"" << mine << "\", x87 \"" << theirs << '"';
    }
    EXPECT_EQ(failures, 0);
}

// Decimal texts the reading must round exactly as glibc's strtold does.
TEST(AgainstTheX87, StrToFloat) {
    Inputs inputs(11);
    int failures = 0;
    for (std::uint64_t i = 0; i < g_count; ++i) {
        std::string digits(1 + inputs.Below(inputs.Below(10) == 0 ? 60 : 22), '0');
        for (char &c : digits)
            c = static_cast<char>('0' + inputs.Below(10));
        const int exponent = inputs.Below(20) == 0 ? static_cast<int>(inputs.Below(9900)) - 4950
                                                   : static_cast<int>(inputs.Below(40)) - 20;
        const std::string text = digits + "E" + std::to_string(exponent);
        const auto mine = StrToFloat(text, U'.');
        const long double hardware = std::strtold(text.c_str(), nullptr);
        const bool refused = std::isinf(hardware);
        if ((mine.ok() == refused ||
             (mine.ok() && Pattern(mine.value()) != Pattern(FromHardware(hardware)))) &&
            ++failures <= kReported)
            ADD_FAILURE() << text << ": software "
                          << (mine.ok() ? Pattern(mine.value()) : mine.error()) << ", strtold "
                          << Pattern(FromHardware(hardware));
    }
    EXPECT_EQ(failures, 0);
}

} // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.starts_with("--count="))
            g_count = std::strtoull(argument.c_str() + 8, nullptr, 10);
        else if (argument.starts_with("--seed="))
            g_seed = std::strtoull(argument.c_str() + 7, nullptr, 10);
        else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    std::printf("%" PRIu64 " inputs per operation, seed %" PRIu64 "\n", g_count, g_seed);
    return RUN_ALL_TESTS();
}
