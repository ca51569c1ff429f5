// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/NumberText.h"
#include "ExtendedPattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace levelling;
using levelling::testing::Pattern;

namespace {

// The text is a std::string with its length, because one case holds a NUL that a C string would
// end at.
struct IntCase {
    const char *name;
    std::string text;
    std::int32_t value; // ignored when refused
    bool accepted;
};

// Leading spaces are skipped, but a tab or anything after the digits is refused. A sign goes with
// decimal digits only. The limit is on the value, not on the number of digits, so leading zeros
// are free. Hexadecimal text fills the 32 bits directly, which makes $FFFFFFFF -1.
TEST(StrToInt, TakesSignedDecimalOrHexadecimal32BitTextOnly) {
    // 4294967338 is 2^32 + 42: an accumulator that wrapped at 32 bits would accept it as 42. The
    // smallest value is written as -2147483647 - 1 because 2147483648 does not fit an int.
    const IntCase cases[] = {
        {"plain", "42", 42, true},
        {"leading blank", " 42", 42, true},
        {"many leading blanks", "    7", 7, true},
        {"trailing blank", "42 ", 0, false},
        {"leading tab", "\t42", 0, false},
        {"plus sign", "+7", 7, true},
        {"minus sign", "-7", -7, true},
        {"dollar hex", "$1F", 31, true},
        {"x hex", "x1F", 31, true},
        {"X hex lower digits", "X1f", 31, true},
        {"0x hex", "0x1F", 31, true},
        {"0X hex", "0X1F", 31, true},
        {"blank before hex", " $10", 16, true},
        {"minus before 0x", "-0x1F", 0, false},
        {"minus before dollar", "-$10", 0, false},
        {"plus before dollar", "+$10", 0, false},
        {"largest", "2147483647", 2147483647, true},
        {"one above largest", "2147483648", 0, false},
        {"smallest", "-2147483648", -2147483647 - 1, true},
        {"one below smallest", "-2147483649", 0, false},
        {"long digit run does not wrap", "4294967338", 0, false},
        {"leading zeros are not octal", "012", 12, true},
        {"many leading zeros", "0000000000000000000042", 42, true},
        {"hex sign bit", "$80000000", -2147483647 - 1, true},
        {"eight F digits", "$FFFFFFFF", -1, true},
        {"nine hex digits", "$100000000", 0, false},
        {"hex leading zeros", "$000000000001", 1, true},
        {"empty", "", 0, false},
        {"blanks only", "   ", 0, false},
        {"lone minus", "-", 0, false},
        {"lone plus", "+", 0, false},
        {"lone dollar", "$", 0, false},
        {"lone 0x", "0x", 0, false},
        {"zero", "0", 0, true},
        {"minus zero", "-0", 0, true},
        {"decimal fraction", "1.5", 0, false},
        {"exponent", "1e3", 0, false},
        {"word after number", "100 abc", 0, false},
        {"bad hex digit", "$1G", 0, false},
        {"embedded NUL", std::string("1\0", 2), 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = StrToInt(c.text);
        EXPECT_EQ(result.ok(), c.accepted);
        // IsNumber has to give the same answer as StrToInt for each text, since callers may test
        // with one and convert with the other.
        EXPECT_EQ(IsNumber(c.text), c.accepted);
        if (c.accepted && result.ok()) {
            EXPECT_EQ(result.value(), c.value);
        } else {
            // The message quotes the text unchanged, with its blanks and even its NUL.
            EXPECT_EQ(result.error(), "'" + c.text + "' is not a valid integer value");
        }
    }
}

// The separator is a single code point, though it may take several bytes in the text, as U+066B
// does.
struct FloatCase {
    const char *name;
    std::string text;
    char32_t separator;
    Extended value; // ignored when refused
    bool accepted;
};

// m × 2^e, exact where it fits the format.
Extended Exact(std::uint64_t m, int e) {
    // Exact(3, -1) is 1.5 and Exact(1, -2) is 0.25, with no decimal conversion involved, so these
    // expected values do not rest on the code under test.
    return Extended::Scaled(m, e);
}

// m × 2^e written out exactly as a decimal with a full stop, m given in
// decimal digits: the hardest texts are exact binary values and the halfway
// points between them.
std::string ExactText(const std::string &m, int e) {
    // The digits are split into groups of nine from the right end; the leftmost group may be
    // shorter.
    std::vector<std::uint32_t> limbs; // base 10^9, least significant first
    for (std::size_t end = m.size(); end > 0; end -= std::min<std::size_t>(end, 9))
        limbs.push_back(static_cast<std::uint32_t>(std::stoul(
            m.substr(end - std::min<std::size_t>(end, 9), std::min<std::size_t>(end, 9)))));
    // m × 2^e = m × 5^-e / 10^-e for negative e.
    const std::uint32_t factor = e < 0 ? 5 : 2;
    // One multiplication by 5 or 2 per step of the exponent. For m = 3 and e = -1 this gives 15,
    // which becomes 1.5 once the point is set.
    for (int i = 0; i < (e < 0 ? -e : e); ++i) {
        std::uint64_t carry = 0;
        for (auto &limb : limbs) {
            // Up to 999999999 × 5 plus the carry exceeds 32 bits, hence the 64-bit carry.
            carry += std::uint64_t{limb} * factor;
            limb = static_cast<std::uint32_t>(carry % 1000000000u);
            carry /= 1000000000u;
        }
        if (carry != 0)
            limbs.push_back(static_cast<std::uint32_t>(carry));
    }
    std::string digits = std::to_string(limbs.back());
    // The top group is printed without padding, the others with leading zeros to nine digits;
    // without them a group such as 42 would lose seven places. The index counts down inside the
    // condition because it is unsigned.
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        char part[10];
        std::snprintf(part, sizeof part, "%09u", static_cast<unsigned>(limbs[i]));
        digits += part;
    }
    if (e >= 0)
        return digits;
    const auto fraction = static_cast<std::size_t>(-e);
    // Small values need zeros in front so that one digit stays before the point. For 1 × 2^-2 the
    // digits are 25 with two decimals: one zero makes 025, and then 0.25.
    if (digits.size() <= fraction)
        digits.insert(0, fraction - digits.size() + 1, '0');
    return digits.insert(digits.size() - fraction, ".");
}

// Past the 11 600 digits the conversion keeps as they are.
std::string WithDigitPastKept(const std::string &text) {
    // The text must already contain its decimal point, or the zeros would multiply the value
    // instead of leaving it unchanged. The final 1 lifts the value above a tie by a tiny amount,
    // which must still decide the rounding.
    return text + std::string(11'700, '0') + "1";
}

// Subtracts one in the last place by borrowing: trailing zeros become 9 and the digit before them
// drops by one, so 1200 becomes 1199. The text needs a digit other than zero, and no point among
// the characters passed over.
std::string LastDigitLess(std::string text) {
    std::size_t i = text.size();
    while (text[--i] == '0')
        text[i] = '9';
    --text[i];
    return text;
}

// FromBits takes the sign and exponent word first, then the 64-bit significand. Exponent 0 with
// significand 1 is 2^-16445, the smallest positive value.
const Extended kLeastSubnormal = Extended::FromBits(0x0000, 1);
// The highest exponent for finite numbers with all significand bits set: (2^64 - 1) × 2^16320.
const Extended kLargest = Extended::FromBits(0x7FFE, 0xFFFFFFFFFFFFFFFF);
const Extended kZero;
// 1 + 2^-64 = (2^64 + 1) × 2^-64, halfway between one and the next value.
const std::string kTieAboveOne = ExactText("18446744073709551617", -64);
// (2^65 - 1) × 2^16319: half an ulp above the largest finite value.
const std::string kAboveMax = ExactText("36893488147419103231", 16319);

// Blanks are allowed on both sides, and digits may be missing on one side of the separator or even
// on both. An overflowing number is refused, while one too small becomes zero and is accepted.
// Exponent digits are taken only while the exponent is below 500: 1E4932 passes through 493 and is
// read whole, but in 1E5000 reading stops at 500 and the leftover digit spoils the text.
TEST(StrToFloat, TakesDecimalsWithTheGivenSeparatorOnly) {
    const FloatCase cases[] = {
        {"comma fraction", "1,5", U',', Exact(3, -1), true},
        {"full stop refused with comma", "1.5", U',', kZero, false},
        {"full stop fraction", "1.5", U'.', Exact(3, -1), true},
        {"comma refused with full stop", "1,5", U'.', kZero, false},
        {"blanks around exponent form", " 2,5E1 ", U',', Extended(25), true},
        {"lone separator", ",", U',', kZero, true},
        {"separator and digits", ",25", U',', Exact(1, -2), true},
        {"digits and separator", "3,", U',', Extended(3), true},
        {"empty", "", U',', kZero, false},
        {"blanks only", "  ", U',', kZero, false},
        {"lone minus", "-", U',', kZero, false},
        {"minus and separator", "-,", U',', -kZero, true},
        {"negative", "-4,5", U',', -Exact(9, -1), true},
        {"plus", "+4", U',', Extended(4), true},
        {"bare exponent letter", "1E", U',', Extended(1), true},
        {"exponent sign without digits", "1e+", U',', Extended(1), true},
        {"negative exponent", "5e-2", U',', Extended::FromBits(0x3FFA, 0xCCCCCCCCCCCCCCCD), true},
        {"exponent alone", "E5", U',', kZero, false},
        {"exponent 499", "1E499", U',', Extended::FromBits(0x4678, 0xC7C265EA160544AC), true},
        {"exponent reaching 500 stops", "1E500", U',',
         Extended::FromBits(0x467B, 0xF9B2FF649B8695D7), true},
        {"digit after 500 spoils", "1E5000", U',', kZero, false},
        {"exponent 4999 overflows", "1E4999", U',', kZero, false},
        {"largest power of ten", "1E4932", U',', Extended::FromBits(0x7FFE, 0xD72CB2A95C7EF6CD),
         true},
        {"beyond extended range", "2E4932", U',', kZero, false},
        {"exponent leading zeros", "1E0000002", U',', Extended(100), true},
        {"tiny underflows to zero", "1E-4999", U',', kZero, true},
        {"hex refused", "$10", U',', kZero, false},
        {"tab refused", "\t1", U',', kZero, false},
        {"two separators", "1,2,3", U',', kZero, false},
        {"grouping refused", "1 000", U',', kZero, false},
        {"inf refused", "INF", U'.', kZero, false},
        {"nan refused", "nan", U'.', kZero, false},
        {"multibyte separator", "1\u066B5", U'\u066B', Exact(3, -1), true},
        {"least subnormal", ExactText("1", -16445), U'.', kLeastSubnormal, true},
        {"half the least subnormal ties to even zero", ExactText("1", -16446), U'.', kZero, true},
        {"half the least subnormal and a digit past the kept ones",
         WithDigitPastKept(ExactText("1", -16446)), U'.', kLeastSubnormal, true},
        {"tie above one ties to even one", kTieAboveOne, U'.', Extended(1), true},
        {"tie above one and a digit past the kept ones", WithDigitPastKept(kTieAboveOne), U'.',
         Extended::FromBits(0x3FFF, 0x8000000000000001), true},
        {"just below half an ulp above the largest", LastDigitLess(kAboveMax), U'.', kLargest,
         true},
        {"half an ulp above the largest overflows", kAboveMax, U'.', kZero, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = StrToFloat(c.text, c.separator);
        // ASSERT leaves the test at the first mismatch, because asking a failed Result for its
        // value below would end the process.
        ASSERT_EQ(result.ok(), c.accepted);
        if (c.accepted) {
            // Comparing bit patterns tells neighbouring values apart, and also -0 from 0, which
            // compare as equal numbers.
            EXPECT_EQ(Pattern(result.value()), Pattern(c.value)); // the sign of zero too
        } else {
            EXPECT_EQ(result.error(), "'" + c.text + "' is not a valid floating point value");
        }
    }
}

TEST(StrToFloat, IsCorrectlyRoundedAndKeepsSubnormals) {
    // A digit accumulator would drift in the last bits here.
    EXPECT_EQ(Pattern(StrToFloat("0.1", U'.').value()), "3FFB CCCCCCCCCCCCCCCD");
    EXPECT_EQ(Pattern(StrToFloat("123456789.123456789", U'.').value()), "4019 EB79A2A3F35BA6E7");
    // The zero exponent word marks a subnormal: the value keeps its few remaining bits instead of
    // becoming zero.
    EXPECT_EQ(Pattern(StrToFloat("1E-4940", U'.').value()), "0000 0000000663278E62");
}

TEST(IntToStr, WritesPlainDigits) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-1), "-1");
    EXPECT_EQ(IntToStr(1234567), "1234567");
    // The smallest value has no positive counterpart in 64 bits, so its digits cannot be had by
    // simply negating it first.
    EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(IntToStr(INT64_MAX), "9223372036854775807");
}

// A decimal as the program reads it; these equal the decimal literals of an
// 80-bit long double, both being correctly rounded.
Extended Read(const char *text) {
    // For texts known to be valid only: value() on a refused text ends the process. The full stop
    // applies here even where a case expects a comma in the output.
    return StrToFloat(text, U'.').value();
}

struct HoursCase {
    const char *name;
    Extended value;
    const char *text;
};

// The value is first turned into 18 significant digits and then cut to two, with a half rounded
// up. That is why 1.05 gives 1,1 although its binary form is not exact. Numbers that round to 100
// or more, or lie below 0.0001, get an exponent: 99.5 becomes 1E2 and 0.00009 becomes 9E-5.
// Trailing zeros are dropped, and negative zero loses its sign.
TEST(FormatHours, TwoSignificantDigitsInGeneralForm) {
    const HoursCase cases[] = {
        {"zero", kZero, "0"},
        {"negative zero", -kZero, "0"},
        {"round up third digit", Read("5.25"), "5,3"},
        {"carry to ten", Read("9.96"), "10"},
        {"carry to a hundred", Read("99.5"), "1E2"},
        {"1.15 from 23 over 20", Extended(23) / Extended(20), "1,2"},
        {"1.05", Read("1.05"), "1,1"},
        {"2.35", Read("2.35"), "2,4"},
        {"5.55", Read("5.55"), "5,6"},
        {"two hundred", Extended(200), "2E2"},
        {"two hundred fifty", Extended(250), "2,5E2"},
        {"tiny scientific", Read("0.00005"), "5E-5"},
        {"half", Read("0.5"), "0,5"},
        {"five hundredths", Read("0.05"), "0,05"},
        {"e minus three", Read("0.00012"), "0,00012"},
        {"37.4", Read("37.4"), "37"},
        {"forty", Extended(40), "40"},
        {"negative quarter", Read("-0.25"), "-0,25"},
        {"thousands", Extended(1234), "1,2E3"},
        {"ten thousandth", Read("0.0001"), "0,0001"},
        {"below ten thousandth", Read("0.00009"), "9E-5"},
        {"four and a half", Read("4.5"), "4,5"},
        {"one", Extended(1), "1"},
        {"negative large", Extended(-250), "-2,5E2"},
        {"huge", Read("1e300"), "1E300"},
        {"rounds into next decade", Read("0.0995"), "0,1"},
        {"least subnormal", kLeastSubnormal, "3,6E-4951"},
        {"largest", kLargest, "1,2E4932"},
        // The 18-digit string ties to even before the cut to two digits.
        {"18-digit tie after an odd digit", Extended(1449999999999999995), "1,5E18"},
        {"18-digit tie after an even digit", Extended(1449999999999999985), "1,4E18"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatHours(c.value, U','), c.text);
    }
    // The separator is the caller's choice, and values that are not finite come out as words
    // instead of digits.
    EXPECT_EQ(FormatHours(Read("5.25"), U'.'), "5.3");
    EXPECT_EQ(FormatHours(Extended::NaN(), U','), "NAN");
    EXPECT_EQ(FormatHours(-Extended::Infinity(), U','), "-INF");
}

struct RoundCase {
    const char *name;
    Extended value;
    std::int64_t rounded;
};

// 2.5 lies between 2 and 3 and goes to 2, while 3.5 goes to 4; negative values mirror this.
// 0x7FFFFFFFFFFFFFFF halved is 2^62 - 0.5, whose even neighbour is 2^62. INT64_MAX stays exact
// because the significand has 64 bits.
TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
    const RoundCase cases[] = {
        {"half", Read("0.5"), 0},
        {"one and a half", Read("1.5"), 2},
        {"two and a half", Read("2.5"), 2},
        {"three and a half", Read("3.5"), 4},
        {"minus one and a half", Read("-1.5"), -2},
        {"minus two and a half", Read("-2.5"), -2},
        {"below half", Read("0.49999"), 0},
        {"above half", Read("2.50001"), 3},
        {"negative above half", Read("-2.6"), -3},
        {"least subnormal", kLeastSubnormal, 0},
        {"just below 2^62 by a half", Exact(0x7FFFFFFFFFFFFFFF, -1), INT64_C(0x4000000000000000)},
        {"largest", Extended(INT64_MAX), INT64_MAX},
        {"smallest", Extended(INT64_MIN), INT64_MIN},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = RoundHalfEven(c.value);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.value(), c.rounded);
    }
}

// The range applies to the rounded value. 0xFFFFFFFFFFFFFFFF halved is 2^63 - 0.5, still below the
// limit, but the tie goes up to 2^63, which no longer fits. The lower end is tighter than it
// looks: INT64_MIN itself passes and one less fails.
TEST(RoundHalfEven, OutsideTheRangeIsAnInvalidOperation) {
    const struct {
        const char *name;
        Extended value;
    } cases[] = {
        {"2^63", Exact(1, 63)},
        {"half below 2^63 ties up to it", Exact(0xFFFFFFFFFFFFFFFF, -1)},
        {"one below the smallest", Extended(INT64_MIN) - Extended(1)},
        {"1e30", Read("1e30")},
        {"-1e30", Read("-1e30")},
        {"infinity", Extended::Infinity()},
        {"minus infinity", -Extended::Infinity()},
        {"NaN", Extended::NaN()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = RoundHalfEven(c.value);
        // Must be an ASSERT, since error() may be asked only of a Result that failed.
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), "Invalid floating point operation");
    }
}

// EXPECT_DEATH runs each statement in a child process and looks for the text in its error output,
// so the test itself lives on. Reading the wrong half of a Result has to stop the program, not
// return a made-up value.
TEST(Result, AskingForWhatItDoesNotHoldStopsEveryBuild) {
    const auto refused = StrToInt("x");
    EXPECT_DEATH(static_cast<void>(refused.value()), "the value of a failed Result");
    const auto completed = Result<void>::success();
    EXPECT_DEATH(static_cast<void>(completed.error()), "the error of a completed step");
}

} // namespace
