// SPDX-License-Identifier: GPL-3.0-or-later
// The software extended format on the cases where an arithmetic slip shows:
// ties, subnormals, the overflow edge, signed zeros and invalid operations.
// The expected patterns are what the x87 answers; the differential test
// (ExtendedHardwareTest.cpp) compares millions more where it has one.
#include "text/Extended.h"
#include "ExtendedPattern.h"
#include "text/ExtendedToDecimal.h"
#include "text/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace levelling;
using levelling::testing::Pattern;

namespace {

// Checks the software number type by running tables of operands through its operators and
// comparing the exact bits of each result. The three arithmetic tests share one row type and one
// dispatcher: a row gives an operator sign and two operands, the sign picks the operator, and the
// result is compared as hexadecimal text. Further tests build values from integers and raw bits,
// compare them, and turn them into decimal digits. The constants below are the edges of the format
// and serve as operands throughout.
const Extended kOne(1);
// The smallest step above zero, 2^-16445. Every subnormal is a whole multiple of it, so its
// significand counts such steps directly.
const Extended kLeast = Extended::FromBits(0x0000, 1);
const Extended kLeastNormal = Extended::FromBits(0x0001, 0x8000000000000000);
// Exactly one kLeast below kLeastNormal, so the two are neighbours on either side of the change of
// exponent field.
const Extended kLargestSubnormal = Extended::FromBits(0x0000, 0x7FFFFFFFFFFFFFFF);
// Equals (2^64 - 1) * 2^16320, so its last bit is worth 2^16320 and half of that is 2^16319.
const Extended kMax = Extended::FromBits(0x7FFE, 0xFFFFFFFFFFFFFFFF);
const Extended kInfinity = Extended::Infinity();
const Extended kZero;
// Made by negation because an integer zero carries no sign: Extended(-0) would be plus zero.
const Extended kNegativeZero = -Extended();

// 2^exponent.
Extended Power(int exponent) {
    return Extended::Scaled(1, exponent);
}

// The text must parse, since the result is unwrapped without a check. A value such as 319.7 has no
// exact binary form, so the operand is already rounded before the operation under test begins.
Extended Decimal(const char *text) {
    return StrToFloat(text, U'.').value();
}

struct OperationCase {
    const char *name;
    char operation;
    Extended a;
    Extended b;
    // Four hex digits of sign and exponent, a space, then sixteen of significand with the integer
    // bit shown: one is 3FFF 8000000000000000, and a set sign bit turns 3FFF into BFFF.
    const char *pattern;
};

Extended Apply(char operation, Extended a, Extended b) {
    switch (operation) {
    case '+':
        return a + b;
    case '-':
        return a - b;
    case '*':
        return a * b;
    // Any sign other than the three above divides, so a mistyped operator in a row would quietly
    // test division.
    default:
        return a / b;
    }
}

TEST(Extended, RoundsEachResultOnceToNearestEven) {
    // The last bit is worth 2^-63 just above one but 2^-64 just below it, so the ties differ: 1 +
    // 2^-64 is half a step up and 1 - 2^-65 half a step down, and both return to one, whose last
    // bit is even. 1 + 3 * 2^-64 is one and a half steps up and goes to the even second step.
    const OperationCase cases[] = {
        {"tie above one goes down to even", '+', kOne, Power(-64), "3FFF 8000000000000000"},
        {"tie above an odd last bit goes up", '+', kOne, Extended::Scaled(3, -64),
         "3FFF 8000000000000002"},
        {"tie below one goes up to even", '-', kOne, Power(-65), "3FFF 8000000000000000"},
        {"past the tie below one", '-', kOne, Extended::Scaled(3, -66), "3FFE FFFFFFFFFFFFFFFF"},
        {"far below the last bit", '-', kOne, Power(-200), "3FFF 8000000000000000"},
        {"cancellation is exact", '-', kOne + Power(-63), kOne, "3FC0 8000000000000000"},
        {"319.7 times 5 lands on the tie", '*', Decimal("319.7"), Extended(5),
         "4009 C7D0000000000000"},
        {"23 over 20", '/', Extended(23), Extended(20), "3FFF 9333333333333333"},
        {"one third", '/', kOne, Extended(3), "3FFD AAAAAAAAAAAAAAAB"},
        {"minus two thirds", '/', Extended(-2), Extended(3), "BFFE AAAAAAAAAAAAAAAB"},
        {"wide exponents meet again", '*', Decimal("1e4000"), Decimal("1e-4000"),
         "3FFF 8000000000000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Bits are compared rather than values because the two zeros compare equal and a NaN
        // equals nothing, itself included.
        EXPECT_EQ(Pattern(Apply(c.operation, c.a, c.b)), c.pattern);
    }
}

TEST(Extended, KeepsSubnormalsAndOverflowsToInfinity) {
    // Counted in steps of kLeast, 1/2 ties to 0, 3/2 ties to 2 and 3/4 goes to 1. The least normal
    // is 2^63 steps; times 1 - 2^-64 it lies half a step lower, and the tie goes up to the even
    // 2^63, which sets the exponent field to 1 again.
    const OperationCase cases[] = {
        {"half the least subnormal ties to zero", '/', kLeast, Extended(2),
         "0000 0000000000000000"},
        {"three halves of it tie to two", '/', kLeast * Extended(3), Extended(2),
         "0000 0000000000000002"},
        {"three quarters of it round up", '*', kLeast, Decimal("0.75"), "0000 0000000000000001"},
        {"least normal less the least subnormal", '-', kLeastNormal, kLeast,
         "0000 7FFFFFFFFFFFFFFF"},
        {"largest subnormal rounds up into the normals", '+', kLargestSubnormal, kLeast,
         "0001 8000000000000000"},
        {"just below the least normal rounds to it", '*', kLeastNormal, kOne - Power(-64),
         "0001 8000000000000000"},
        {"least normal over three", '/', kLeastNormal, Extended(3), "0000 2AAAAAAAAAAAAAAB"},
        {"least times least underflows", '*', kLeast, kLeast, "0000 0000000000000000"},
        {"largest doubled", '+', kMax, kMax, "7FFF 8000000000000000"},
        {"largest over a half", '/', kMax, Decimal("0.5"), "7FFF 8000000000000000"},
        {"largest squared", '*', kMax, kMax, "7FFF 8000000000000000"},
        {"half an ulp above the largest ties up and overflows", '+', kMax, Power(16319),
         "7FFF 8000000000000000"},
        {"a quarter ulp above the largest stays", '+', kMax, Power(16318), "7FFE FFFFFFFFFFFFFFFF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pattern(Apply(c.operation, c.a, c.b)), c.pattern);
    }
}

TEST(Extended, SignsZerosAndAnswersInvalidOperationsWithTheDefaultNaN) {
    // A finite nonzero number over zero gives a signed infinity, while operations with no
    // meaningful result give the NaN FFFF C000000000000000. Equal finite operands subtract to plus
    // zero, yet minus zero less plus zero keeps its minus.
    const OperationCase cases[] = {
        {"minus zero plus minus zero", '+', kNegativeZero, kNegativeZero, "8000 0000000000000000"},
        {"minus zero less zero", '-', kNegativeZero, kZero, "8000 0000000000000000"},
        {"one less one is plus zero", '-', kOne, kOne, "0000 0000000000000000"},
        {"minus zero times five", '*', kNegativeZero, Extended(5), "8000 0000000000000000"},
        {"minus one over infinity", '/', Extended(-1), kInfinity, "8000 0000000000000000"},
        {"one over minus zero", '/', kOne, kNegativeZero, "FFFF 8000000000000000"},
        {"infinity less infinity", '-', kInfinity, kInfinity, "FFFF C000000000000000"},
        {"zero times infinity", '*', kZero, kInfinity, "FFFF C000000000000000"},
        {"zero over zero", '/', kZero, kZero, "FFFF C000000000000000"},
        {"infinity over infinity", '/', kInfinity, kInfinity, "FFFF C000000000000000"},
        {"a NaN operand goes through", '+', kOne, Extended::NaN(), "FFFF C000000000000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pattern(Apply(c.operation, c.a, c.b)), c.pattern);
    }
}

TEST(Extended, TakesIntegersAndPatternsExactly) {
    // 2^63 - 1 needs only 63 bits, so it moves up one place to set the integer bit and ends in E;
    // the exponent is 16383 + 62, or 403D.
    EXPECT_EQ(Pattern(Extended(INT64_MAX)), "403D FFFFFFFFFFFFFFFE");
    // The magnitude 2^63 does not fit a signed 64-bit integer, so negating the argument in its own
    // type would overflow.
    EXPECT_EQ(Pattern(Extended(INT64_MIN)), "C03E 8000000000000000");
    // 2^63 + 1 takes all 64 bits of the significand, so nothing is rounded off.
    EXPECT_EQ(Pattern(Extended(INT64_MIN) - kOne), "C03E 8000000000000001");
    EXPECT_EQ(Pattern(Extended(0)), "0000 0000000000000000");
    EXPECT_EQ(Pattern(-Extended(7)), "C001 E000000000000000");
    // A subnormal pattern with its integer bit set is the least normal value.
    EXPECT_EQ(Pattern(Extended::FromBits(0x0000, 0x8000000000000000)), "0001 8000000000000000");
    // A normal exponent without the integer bit is no number.
    EXPECT_TRUE(Extended::FromBits(0x3FFF, 0x4000000000000000).IsNaN());
    // Infinity has its integer bit set; the top exponent with an empty significand is therefore
    // not infinity.
    EXPECT_TRUE(Extended::FromBits(0x7FFF, 0).IsNaN());
    // The significand is unsigned and already full, so scaling by 2 changes the exponent alone.
    EXPECT_EQ(Pattern(Extended::Scaled(0xFFFFFFFFFFFFFFFF, 1)), "403F FFFFFFFFFFFFFFFF");
}

TEST(Extended, ComparesAsIeeeSays) {
    const Extended nan = Extended::NaN();
    EXPECT_TRUE(kZero == kNegativeZero);
    EXPECT_FALSE(kZero < kNegativeZero);
    EXPECT_FALSE(nan == nan);
    EXPECT_FALSE(nan < kOne);
    EXPECT_FALSE(nan > kOne);
    // Unordered is a fourth answer beside less, equal and greater, which is why both orderings
    // above are false for a NaN.
    EXPECT_TRUE((nan <=> kOne) == std::partial_ordering::unordered);
    EXPECT_TRUE(Extended(-2) < Extended(-1));
    EXPECT_TRUE(Extended(-1) < kLeast);
    EXPECT_TRUE(kLargestSubnormal < kLeastNormal);
    EXPECT_TRUE(kMax < kInfinity);
    EXPECT_TRUE(-kInfinity < -kMax);
    EXPECT_TRUE(Extended(3) >= Extended(3));
}

TEST(ExtendedToDecimal, RoundsTheLastDigitToNearestEven) {
    struct Case {
        const char *name;
        Extended value;
        // The number of significant digits wanted. Trailing zeros are kept, so 1.15 at 18 digits
        // is 115 followed by fifteen zeros.
        int count;
        const char *digits;
        // The power of ten of the first digit: 0.25 gives digits 25 with exponent -1.
        int exponent;
    };
    // One plus 2^-18 is exactly 1.000003814697265625, 19 digits, so at 18 the dropped 5 is a true
    // tie and the 2 before it stays. In a carry the digits collapse to a one and zeros and the
    // exponent rises: 9.5 at one digit becomes 1 with exponent 1.
    const Case cases[] = {
        {"least subnormal", kLeast, 18, "364519953188247460", -4951},
        {"largest subnormal", kLargestSubnormal, 18, "336210314311209351", -4932},
        {"least normal", kLeastNormal, 18, "336210314311209351", -4932},
        {"a subnormal just below a power of ten", Extended::FromBits(0x0000, 0x0000000663278E61),
         18, "999999999959601257", -4941},
        {"largest", kMax, 18, "118973149535723177", 4932},
        {"just below 1E4932 carries into it", Extended::FromBits(0x7FFE, 0xD72CB2A95C7EF6CC), 18,
         "100000000000000000", 4932},
        {"just below one keeps all its digits", Extended::FromBits(0x3FFE, 0xFFFFFFFFFFFFFFF0), 18,
         "999999999999999999", -1},
        {"just below one carries at 17 digits", Extended::FromBits(0x3FFE, 0xFFFFFFFFFFFFFFF0), 17,
         "10000000000000000", 0},
        {"binary tie after an even digit stays", kOne + Power(-18), 18, "100000381469726562", 0},
        {"binary tie after an odd digit goes up", kOne + Extended::Scaled(3, -18), 18,
         "100001144409179688", 0},
        {"tie after an odd digit goes up", Extended(1499999999999999995), 18, "150000000000000000",
         18},
        {"tie after an even digit stays", Extended(1499999999999999985), 18, "149999999999999998",
         18},
        // Below 2^60 the first guess of the power of ten is one short, so a
        // 19th digit is computed and dropped.
        {"tie in a dropped digit after an even digit stays", Extended(1000000000000000005), 18,
         "100000000000000000", 18},
        {"tie in a dropped digit after an odd digit goes up", Extended(1000000000000000015), 18,
         "100000000000000002", 18},
        {"23 over 20", Extended(23) / Extended(20), 18, "115000000000000000", 0},
        {"negative values give their magnitude", -Decimal("0.25"), 2, "25", -1},
        {"a carry into the next power of ten", Decimal("9.5"), 1, "1", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DecimalDigits decimal = ExtendedToDecimal(c.value, c.count);
        EXPECT_EQ(decimal.digits, c.digits);
        EXPECT_EQ(decimal.exponent, c.exponent);
    }
}

} // namespace
