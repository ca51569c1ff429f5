// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

using namespace levelling;

namespace {

// Checks the conversions between numbers and text against tables of literal cases, with a helper
// that writes binary values out in full for the hardest decimals. Each table loop puts the row's
// name on the trace, so a failure tells which row broke. A refused input must come back as a
// failed Result whose message is compared word for word, and the loops read value() only after a
// success, because asking a failure for it ends a build with assertions.
struct IntCase {
    const char *name;
    std::string text;
    std::int32_t value; // ignored when refused
    bool accepted;
};

// Decimal text must fit the signed 32-bit range, while hexadecimal text gives the 32 bits
// themselves, so $80000000 is the smallest value and $FFFFFFFF is -1. 4294967338 is 2^32 + 42: a
// conversion that let it wrap would return 42 instead of refusing it.
TEST(StrToInt, TakesSignedDecimalOrHexadecimal32BitTextOnly) {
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
        EXPECT_EQ(IsNumber(c.text), c.accepted);
        // The EXPECT lines above let the loop go on after a mismatch, so an accepted row that was
        // refused must not reach value().
        if (c.accepted && result.ok()) {
            EXPECT_EQ(result.value(), c.value);
        } else {
            EXPECT_EQ(result.error(), "'" + c.text + "' is not a valid integer value");
        }
    }
}

struct FloatCase {
    const char *name;
    std::string text;
    char32_t separator;
    long double value; // ignored when refused
    bool accepted;
};

// m × 2^e written out exactly as a decimal with a full stop, m given in
// decimal digits: the hardest texts are exact binary values and the halfway
// points between them.
std::string exactText(const std::string &m, int e) {
    // Nine digits at a time are cut from the end: 18446744073709551617 gives the limbs 709551617,
    // 446744073 and 18.
    std::vector<std::uint32_t> limbs; // base 10^9, least significant first
    for (std::size_t end = m.size(); end > 0; end -= std::min<std::size_t>(end, 9))
        limbs.push_back(static_cast<std::uint32_t>(std::stoul(
            m.substr(end - std::min<std::size_t>(end, 9), std::min<std::size_t>(end, 9)))));
    // m × 2^e = m × 5^-e / 10^-e for negative e.
    const std::uint32_t factor = e < 0 ? 5 : 2;
    for (int i = 0; i < (e < 0 ? -e : e); ++i) {
        // 64 bits are needed: 999999999 × 5 plus a carry of 4 is 4999999999, past what 32 bits
        // hold.
        std::uint64_t carry = 0;
        for (auto &limb : limbs) {
            carry += std::uint64_t{limb} * factor;
            limb = static_cast<std::uint32_t>(carry % 1000000000u);
            carry /= 1000000000u;
        }
        if (carry != 0)
            limbs.push_back(static_cast<std::uint32_t>(carry));
    }
    std::string digits = std::to_string(limbs.back());
    // Limbs below the top one are padded to nine digits, or a limb of 42 would lose the seven
    // zeros that hold its place.
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        char part[10];
        std::snprintf(part, sizeof part, "%09u", static_cast<unsigned>(limbs[i]));
        digits += part;
    }
    if (e >= 0)
        return digits;
    // With m = 1 and e = -4 the digits are 625, too few for four places; two zeros make 00625 and
    // the point goes in after the first digit, giving 0.0625.
    const auto fraction = static_cast<std::size_t>(-e);
    if (digits.size() <= fraction)
        digits.insert(0, fraction - digits.size() + 1, '0');
    return digits.insert(digits.size() - fraction, ".");
}

// Past the 11 600 digits the conversion keeps as they are.
std::string withDigitPastKept(const std::string &text) {
    // The text must already have a full stop, as those from a negative exponent do; a whole number
    // would grow instead. The final 1 lifts the value just above an exact tie, which shows whether
    // digits that are not kept still count in the rounding.
    return text + std::string(11'700, '0') + "1";
}

// Lowers a whole number by one in its last place, borrowing through trailing zeros: 2300 becomes
// 2299. The text needs a nonzero digit and no full stop where the borrow passes.
std::string lastDigitLess(std::string text) {
    std::size_t i = text.size();
    while (text[--i] == '0')
        text[i] = '9';
    --text[i];
    return text;
}

// The rows below expect this to equal 2^-16445, as in the 80-bit extended format with its 64-bit
// significand; 2^-16446 is then the tie between it and zero.
constexpr long double kLeastSubnormal = std::numeric_limits<long double>::denorm_min();
// 1 + 2^-64 = (2^64 + 1) × 2^-64, halfway between one and the next value.
const std::string kTieAboveOne = exactText("18446744073709551617", -64);
// (2^65 - 1) × 2^16319: half an ulp above the largest finite value.
const std::string kAboveMax = exactText("36893488147419103231", 16319);

// Exponent digits are read while the exponent so far is below 500: 4, 49, 499, 4999 is read whole
// and overflows, but 5, 50, 500 stops there, and the last 0 of 1E5000 is leftover text that spoils
// the number.
TEST(StrToFloat, TakesDecimalsWithTheGivenSeparatorOnly) {
    const FloatCase cases[] = {
        {"comma fraction", "1,5", U',', 1.5L, true},
        {"full stop refused with comma", "1.5", U',', 0, false},
        {"full stop fraction", "1.5", U'.', 1.5L, true},
        {"comma refused with full stop", "1,5", U'.', 0, false},
        {"blanks around exponent form", " 2,5E1 ", U',', 25.0L, true},
        {"lone separator", ",", U',', 0.0L, true},
        {"separator and digits", ",25", U',', 0.25L, true},
        {"digits and separator", "3,", U',', 3.0L, true},
        {"empty", "", U',', 0, false},
        {"blanks only", "  ", U',', 0, false},
        {"lone minus", "-", U',', 0, false},
        {"minus and separator", "-,", U',', -0.0L, true},
        {"negative", "-4,5", U',', -4.5L, true},
        {"plus", "+4", U',', 4.0L, true},
        {"bare exponent letter", "1E", U',', 1.0L, true},
        {"exponent sign without digits", "1e+", U',', 1.0L, true},
        {"negative exponent", "5e-2", U',', 0.05L, true},
        {"exponent alone", "E5", U',', 0, false},
        {"exponent 499", "1E499", U',', 1e499L, true},
        {"exponent reaching 500 stops", "1E500", U',', 1e500L, true},
        {"digit after 500 spoils", "1E5000", U',', 0, false},
        {"exponent 4999 overflows", "1E4999", U',', 0, false},
        {"largest power of ten", "1E4932", U',', 1e4932L, true},
        {"beyond extended range", "2E4932", U',', 0, false},
        {"exponent leading zeros", "1E0000002", U',', 100.0L, true},
        {"tiny underflows to zero", "1E-4999", U',', 0.0L, true},
        {"hex refused", "$10", U',', 0, false},
        {"tab refused", "\t1", U',', 0, false},
        {"two separators", "1,2,3", U',', 0, false},
        {"grouping refused", "1 000", U',', 0, false},
        {"inf refused", "INF", U'.', 0, false},
        {"nan refused", "nan", U'.', 0, false},
        {"multibyte separator", "1\u066B5", U'\u066B', 1.5L, true},
        {"least subnormal", exactText("1", -16445), U'.', kLeastSubnormal, true},
        {"half the least subnormal ties to even zero", exactText("1", -16446), U'.', 0.0L, true},
        {"half the least subnormal and a digit past the kept ones",
         withDigitPastKept(exactText("1", -16446)), U'.', kLeastSubnormal, true},
        {"tie above one ties to even one", kTieAboveOne, U'.', 1.0L, true},
        {"tie above one and a digit past the kept ones", withDigitPastKept(kTieAboveOne), U'.',
         1.0L + 0x1p-63L, true},
        {"just below half an ulp above the largest", lastDigitLess(kAboveMax), U'.', LDBL_MAX,
         true},
        {"half an ulp above the largest overflows", kAboveMax, U'.', 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = StrToFloat(c.text, c.separator);
        ASSERT_EQ(result.ok(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(result.value(), c.value);
            // -0.0 compares equal to 0.0, so only the sign bit tells whether the minus of "-," was
            // kept.
            EXPECT_EQ(std::signbit(result.value()), std::signbit(c.value));
        } else {
            EXPECT_EQ(result.error(), "'" + c.text + "' is not a valid floating point value");
        }
    }
}

TEST(StrToFloat, IsCorrectlyRoundedAndKeepsSubnormals) {
    // A digit accumulator would drift in the last bits here.
    EXPECT_EQ(StrToFloat("0.1", U'.').value(), 0.1L);
    EXPECT_EQ(StrToFloat("123456789.123456789", U'.').value(), 123456789.123456789L);
    // 1E-4940 lies below the smallest normal extended value, about 3.4E-4932, and above the least
    // subnormal, about 3.6E-4951, so it must survive with reduced precision.
    const auto tiny = StrToFloat("1E-4940", U'.');
    ASSERT_TRUE(tiny.ok());
    EXPECT_EQ(tiny.value(), 1e-4940L);
    // Equality alone would also pass if both sides had been flushed to zero.
    EXPECT_GT(tiny.value(), 0.0L);
}

TEST(IntToStr, WritesPlainDigits) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-1), "-1");
    EXPECT_EQ(IntToStr(1234567), "1234567");
    // The smallest value has no positive counterpart in 64 bits, so negating it before writing the
    // digits would overflow.
    EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(IntToStr(INT64_MAX), "9223372036854775807");
}

struct HoursCase {
    const char *name;
    long double value;
    const char *text;
};

// Rounding to two digits comes before the choice of form: 99.5 becomes 100 and is written 1E2,
// while 9.96 becomes 10 and stays plain. Small values stay plain down to 0,0001. 5.25 is an exact
// tie in binary and gives 5,3, where rounding to even would give 5,2. Trailing zeros and the sign
// of a negative zero are dropped.
TEST(FormatHours, TwoSignificantDigitsInGeneralForm) {
    const HoursCase cases[] = {
        {"zero", 0.0L, "0"},
        {"negative zero", -0.0L, "0"},
        {"round up third digit", 5.25L, "5,3"},
        {"carry to ten", 9.96L, "10"},
        {"carry to a hundred", 99.5L, "1E2"},
        {"1.15 from 23 over 20", 23.0L / 20.0L, "1,2"},
        {"1.05", 1.05L, "1,1"},
        {"2.35", 2.35L, "2,4"},
        {"two hundred", 200.0L, "2E2"},
        {"two hundred fifty", 250.0L, "2,5E2"},
        {"tiny scientific", 0.00005L, "5E-5"},
        {"half", 0.5L, "0,5"},
        {"five hundredths", 0.05L, "0,05"},
        {"e minus three", 0.00012L, "0,00012"},
        {"37.4", 37.4L, "37"},
        {"forty", 40.0L, "40"},
        {"negative quarter", -0.25L, "-0,25"},
        {"thousands", 1234.0L, "1,2E3"},
        {"ten thousandth", 0.0001L, "0,0001"},
        {"below ten thousandth", 0.00009L, "9E-5"},
        {"four and a half", 4.5L, "4,5"},
        {"one", 1.0L, "1"},
        {"negative large", -250.0L, "-2,5E2"},
        {"huge", 1e300L, "1E300"},
        {"rounds into next decade", 0.0995L, "0,1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatHours(c.value, U','), c.text);
    }
    EXPECT_EQ(FormatHours(5.25L, U'.'), "5.3");
}

struct RoundCase {
    const char *name;
    long double value;
    std::int64_t rounded;
};

// 2.5 goes down to 2 but 3.5 up to 4. The largest row needs the 64-bit significand of long double:
// as a double, 9223372036854775807 would become 2^63, which is out of range.
TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
    const RoundCase cases[] = {
        {"half", 0.5L, 0},
        {"one and a half", 1.5L, 2},
        {"two and a half", 2.5L, 2},
        {"three and a half", 3.5L, 4},
        {"minus one and a half", -1.5L, -2},
        {"minus two and a half", -2.5L, -2},
        {"below half", 0.49999L, 0},
        {"above half", 2.50001L, 3},
        {"negative above half", -2.6L, -3},
        {"largest", 9223372036854775807.0L - 0.0L, INT64_MAX},
        {"smallest", -9223372036854775808.0L, INT64_MIN},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = RoundHalfEven(c.value);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.value(), c.rounded);
    }
}

TEST(RoundHalfEven, OutsideTheRangeIsAnInvalidOperation) {
    // 2^63 is one above INT64_MAX and -2^63 - 1 one below INT64_MIN; in a double the second would
    // round to -2^63, which is accepted. NaN compares false with both limits, so a check that
    // looks only for too small or too large would let it through.
    for (long double value :
         {0x1p63L, -0x1p63L - 1.0L, 1e30L, -1e30L, HUGE_VALL, -HUGE_VALL, std::nanl("")}) {
        SCOPED_TRACE(static_cast<double>(value));
        const auto result = RoundHalfEven(value);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), "Invalid floating point operation");
    }
}

TEST(Result, AskingAFailureForItsValueStopsBuildsWithAssertions) {
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are off in this build";
#else
    const auto refused = StrToInt("x");
    // EXPECT_DEATH runs the call in a child process, so the stop does not end the suite, and looks
    // for the text in what the child writes to stderr.
    EXPECT_DEATH(static_cast<void>(refused.value()), "the value of a failed Result");
    const auto completed = Result<void>::success();
    EXPECT_DEATH(static_cast<void>(completed.error()), "the error of a completed step");
#endif
}

} // namespace
