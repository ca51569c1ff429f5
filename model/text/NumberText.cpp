// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberText.h"

#include "DecimalToExtended.h"
#include "ExtendedToDecimal.h"
#include "Utf8.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace levelling {
namespace {

// Compares against ASCII only, so no locale plays a part and bytes of 0x80 and above never count
// as digits.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Gives 0 to 15, or -1 for anything else, which is what ends the digit run in StrToInt.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string Quoted(std::string_view text, std::string_view tail) {
    std::string message;
    message.reserve(text.size() + tail.size() + 2);
    message += '\'';
    message += text;
    message += '\'';
    message += tail;
    return message;
}

Result<std::int32_t> NotInteger(std::string_view text) {
    return Result<std::int32_t>::failure(Quoted(text, " is not a valid integer value"));
}

Result<Extended> NotFloat(std::string_view text) {
    return Result<Extended>::failure(Quoted(text, " is not a valid floating point value"));
}

// Passes over the space character only; a tab stays in place and makes the number invalid. The
// result may equal text.size(), so callers test the position before reading.
std::size_t SkipSpaces(std::string_view text, std::size_t pos) {
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    return pos;
}

} // namespace

// Skips leading spaces but not trailing ones: "5 " fails because the digits do not reach the end.
// The error quotes the text as given, leading spaces included.
Result<std::int32_t> StrToInt(std::string_view text) {
    std::size_t pos = SkipSpaces(text, 0);
    const std::size_t n = text.size();
    bool hex = false;
    // A sign never goes with a hexadecimal prefix: "-$5" takes the decimal path and fails at the
    // "$". A leading zero without an x stays decimal, so "010" is 10.
    if (pos < n && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
        hex = true;
        ++pos;
    } else if (pos + 1 < n && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        hex = true;
        pos += 2;
    }

    if (hex) {
        std::uint64_t value = 0;
        const std::size_t first = pos;
        for (int d; pos < n && (d = HexDigit(text[pos])) >= 0; ++pos) {
            value = value * 16 + static_cast<std::uint64_t>(d);
            // Checked after each digit, so value is at most 0xFFFFFFFF before the next
            // multiplication and the 64-bit sum cannot wrap, however long the text. Leading zeros
            // do not count towards the limit.
            if (value > 0xFFFFFFFFu)
                return NotInteger(text);
        }
        // Refuses a prefix without digits ("$") and anything left behind them ("$1G").
        if (pos == first || pos != n)
            return NotInteger(text);
        // The 32 bits are reinterpreted as signed: "$FFFFFFFF" gives -1 and "$80000000" gives
        // -2147483648.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }

    bool negative = false;
    if (pos < n && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // The negative range reaches one further: "-2147483648" passes, "2147483648" does not.
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t value = 0;
    const std::size_t first = pos;
    for (; pos < n && IsDigit(text[pos]); ++pos) {
        value = value * 10 + static_cast<std::uint64_t>(text[pos] - '0');
        if (value > limit)
            return NotInteger(text);
    }
    if (pos == first || pos != n)
        return NotInteger(text);
    // Negated in 64 bits, because the magnitude 2147483648 has no positive 32-bit form.
    const auto magnitude = static_cast<std::int64_t>(value);
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// Runs the whole conversion, so a digit run outside the 32-bit range is no number either.
bool IsNumber(std::string_view text) {
    return StrToInt(text).ok();
}

// A string rather than a char, since a separator outside ASCII takes two to four bytes.
std::string SeparatorText(char32_t separator) {
    std::string out;
    AppendUtf8(out, separator);
    return out;
}

Result<Extended> StrToFloat(std::string_view text, char32_t separator) {
    const std::string sep = SeparatorText(separator);
    const std::size_t n = text.size();
    std::size_t pos = SkipSpaces(text, 0);

    bool negative = false;
    if (pos < n && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t intBegin = pos;
    while (pos < n && IsDigit(text[pos]))
        ++pos;
    const std::string_view intDigits = text.substr(intBegin, pos - intBegin);
    bool sawSeparator = false;
    std::string_view fracDigits;
    // The separator must match with all its bytes. When pos is at the end, substr gives an empty
    // view and the fraction stays empty.
    if (text.substr(pos).starts_with(sep)) {
        sawSeparator = true;
        pos += sep.size();
        const std::size_t fracBegin = pos;
        while (pos < n && IsDigit(text[pos]))
            ++pos;
        fracDigits = text.substr(fracBegin, pos - fracBegin);
    }
    // Digits may be missing on either side of the separator: "5," and ",5" both pass. Without a
    // separator at least one digit is needed.
    if (intDigits.empty() && !sawSeparator)
        return NotFloat(text);

    // The exponent's digits are taken only while it stays below 500; a digit
    // that would follow is left over and spoils the text.
    int exponent = 0;
    if (pos < n && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        bool expNegative = false;
        if (pos < n && (text[pos] == '+' || text[pos] == '-')) {
            expNegative = text[pos] == '-';
            ++pos;
        }
        // The test comes before each digit, so the largest exponent is 499 * 10 + 9 = 4999.
        // "E5000" stops at 500 and its last 0 fails the end check below.
        while (pos < n && IsDigit(text[pos]) && exponent < 500) {
            exponent = exponent * 10 + (text[pos] - '0');
            ++pos;
        }
        if (expNegative)
            exponent = -exponent;
    }
    // Trailing spaces are accepted here, unlike in StrToInt.
    pos = SkipSpaces(text, pos);
    if (pos != n)
        return NotFloat(text);

    // All digits as one integer, the separator moved into the exponent.
    std::string digits;
    digits.reserve(intDigits.size() + fracDigits.size());
    digits += intDigits;
    digits += fracDigits;
    // With no digit but zeros the exponent does not matter, so the conversion is skipped; the sign
    // is kept, and "-0" gives negative zero.
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return negative ? -Extended() : Extended();
    // With a comma separator, "12,5E3" becomes the digits "125" with exponent 3 - 1 = 2, that is
    // 125 × 10^2 = 12500.
    const std::optional<Extended> magnitude =
        DecimalToExtended(std::string_view(digits).substr(first),
                          static_cast<long>(exponent) - static_cast<long>(fracDigits.size()));
    if (!magnitude)
        return NotFloat(text);
    const Extended value = *magnitude;
    return negative ? -value : value;
}

std::string IntToStr(std::int64_t value) {
    // The longest result, "-9223372036854775808", has 20 characters. to_chars writes no
    // terminator, so result.ptr marks the end.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatHours(Extended value, char32_t separator) {
    // Zero, NaN and infinities must leave first, because the code below indexes the decimal
    // digits. Negative zero also prints as "0".
    if (value.IsZero())
        return "0";
    if (value.IsNaN())
        return "NAN";
    if (value.IsInfinite())
        return value.SignBit() ? "-INF" : "INF";

    std::string out;
    if (value.SignBit())
        out += '-';

    // Eighteen significant digits first, then two of those: the cut works on
    // the decimal string, so 1.15 stored just below 1.15 still gives 1,2.
    const DecimalDigits decimal = ExtendedToDecimal(value, 18);
    const std::string &digits = decimal.digits;
    int exponent = decimal.exponent;

    int twoDigits = (digits[0] - '0') * 10 + (digits[1] - '0');
    if (digits[2] >= '5')
        ++twoDigits;
    // 9.96 gives 99, rounded up to 100 by its third digit; it becomes 10 with the exponent one
    // higher and prints as "10".
    if (twoDigits == 100) {
        twoDigits = 10;
        ++exponent;
    }
    // A zero second digit is dropped, so 5.0 prints as "5".
    std::string d{static_cast<char>('0' + twoDigits / 10)};
    if (twoDigits % 10 != 0)
        d += static_cast<char>('0' + twoDigits % 10);

    const int e = exponent + 1; // value = 0.D × 10^e
    const std::string sep = SeparatorText(separator);
    // Fixed notation covers e from -3 to 2: 0.0005 has e = -3 and prints as "0,0005", while 250
    // has e = 3 and prints as "2,5E2".
    if (e > 2 || e < -3) {
        out += d[0];
        if (d.size() > 1) {
            out += sep;
            out += d[1];
        }
        out += 'E';
        out += std::to_string(e - 1);
    } else if (e <= 0) {
        out += '0';
        out += sep;
        out.append(static_cast<std::size_t>(-e), '0');
        out += d;
    } else {
        const auto whole = static_cast<std::size_t>(e);
        std::string intPart = d.substr(0, std::min(whole, d.size()));
        // Pads when the dropped zero belongs to the whole part: 20 has d = "2" and e = 2, giving
        // "20".
        intPart.resize(whole, '0');
        out += intPart;
        if (d.size() > whole) {
            out += sep;
            out += d.substr(whole);
        }
    }
    return out;
}

Result<std::int64_t> RoundHalfEven(Extended value) {
    // An empty result from NearestInt64 becomes the error text; nothing is clamped to the range.
    if (const auto rounded = value.NearestInt64())
        return *rounded;
    return Result<std::int64_t>::failure(std::string(kInvalidOperation));
}

} // namespace levelling
