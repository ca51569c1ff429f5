// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlainNumbers.h"

#include "text/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

namespace plain {
namespace {

// Text of zeros alone, or no text, gives "0", so the result always has a digit to compare and
// convert; "007" gives "7".
std::string DropLeadingZeros(const std::string &digits) {
    const auto first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

// Compares two digit strings without leading zeros as numbers.
bool NotAbove(const std::string &digits, const std::string &limit) {
    // With no leading zeros on either side, the longer string is the greater number.
    if (digits.size() != limit.size())
        return digits.size() < limit.size();
    // At equal length the character order of digits is their numeric order.
    return digits <= limit;
}

// Makes the separator literal inside the StrToFloat pattern: an unescaped "." would match any
// character. Bytes of a multi-byte separator are not in the list and pass unchanged.
std::string Escape(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            out += '\\';
        out += c;
    }
    return out;
}

// The profile API's blanks: space, tab, vertical tab, form feed, and 0x1A.
const char *const kBlanks = " \t\v\f\x1a";

std::string Trim(const std::string &text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return "";
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Without a NUL, find gives npos and substr keeps the whole text.
std::string UpToNul(const std::string &text) {
    return text.substr(0, text.find('\0'));
}

// The whole file as UTF-8: a UTF-8 mark dropped, UTF-16 behind its mark
// converted (lone surrogates and an odd last byte as U+FFFD), anything else
// as it is.
std::string AsUtf8(const std::string &input) {
    if (input.rfind("\xEF\xBB\xBF", 0) == 0)
        return input.substr(3);
    // rfind with position 0 tests the start of the text alone, without searching the rest.
    const bool little = input.rfind("\xFF\xFE", 0) == 0;
    if (!little && input.rfind("\xFE\xFF", 0) != 0)
        return input;
    std::vector<char32_t> units;
    // Starts behind the two-byte mark and takes whole pairs; an odd last byte is left for the
    // check after the loop.
    for (std::size_t i = 2; i + 1 < input.size(); i += 2) {
        const auto first = static_cast<unsigned char>(input[i]);
        const auto second = static_cast<unsigned char>(input[i + 1]);
        units.push_back(little ? (char32_t{second} << 8 | first) : (char32_t{first} << 8 | second));
    }
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of i then
            // passes over the low half, which would otherwise come out as U+FFFD too.
            levelling::AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            levelling::AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
        }
    }
    if (input.size() % 2 == 1)
        levelling::AppendUtf8(out, 0xFFFD);
    return out;
}

std::string LowerCase(std::string text) {
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

std::optional<std::int32_t> StrToInt(const std::string &text) {
    static const std::regex decimal("^ *([+-]?)([0-9]+)$");
    static const std::regex hex("^ *(\\$|x|X|0x|0X)([0-9a-fA-F]+)$");
    std::smatch m;
    if (std::regex_match(text, m, decimal)) {
        const std::string digits = DropLeadingZeros(m[2]);
        const bool negative = m[1] == "-";
        // The negative range reaches one further. Checking the digits as text first keeps stoll
        // from throwing on a long number.
        if (!NotAbove(digits, negative ? "2147483648" : "2147483647"))
            return std::nullopt;
        const long long value = std::stoll(digits);
        return static_cast<std::int32_t>(negative ? -value : value);
    }
    if (std::regex_match(text, m, hex)) {
        const std::string digits = DropLeadingZeros(m[2]);
        // Eight hex digits fill the 32 bits, and the pattern is taken as it stands: "$FFFFFFFF"
        // gives -1. Leading zeros do not count towards the eight.
        if (digits.size() > 8)
            return std::nullopt;
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16)));
    }
    return std::nullopt;
}

std::optional<long double> StrToFloat(const std::string &text, const std::string &separator) {
    static std::map<std::string, std::regex> grammars;
    auto found = grammars.find(separator);
    if (found == grammars.end()) {
        // libstdc++'s default matcher recurses once per character and runs
        // out of stack on a number of some 60 000 digits; its breadth-first
        // one (an extension) walks the text in a loop.
        found = grammars
                    .emplace(separator, std::regex("^ *([+-]?)([0-9]*)(" + Escape(separator) +
                                                       "([0-9]*))?([eE]([+-]?)([0-9]*))? *$",
                                                   std::regex::ECMAScript |
                                                       std::regex_constants::__polynomial))
                    .first;
    }
    const std::regex &grammar = found->second;
    std::smatch m;
    if (!std::regex_match(text, m, grammar))
        return std::nullopt;
    // Empty text and a bare exponent such as "E5" are refused, but a separator alone passes and
    // reads as zero.
    if (m[2].length() == 0 && !m[3].matched)
        return std::nullopt;

    // Exponent digits are read while the exponent is below 500: after its
    // leading zeros, three digits when they make 500 or more, else four.
    std::string exponent = m[7];
    const std::string significant =
        exponent.substr(std::min(exponent.find_first_not_of('0'), exponent.size()));
    // "4999" may keep its four digits, as 499 is below 500; "5000" is refused after "500", and so
    // is "49999" with its fifth digit.
    const std::size_t allowed =
        significant.size() >= 3 && std::stoi(significant.substr(0, 3)) >= 500 ? 3 : 4;
    if (significant.size() > allowed)
        return std::nullopt;

    // Rebuilt with "." whatever the separator was; the sign is left out and applied to the result.
    // An "E" without digits counts as exponent 0.
    std::string c = std::string(m[2]) + "." + std::string(m[4]) + "e" + std::string(m[6]) +
                    (exponent.empty() ? "0" : exponent);
    if (c[0] == '.')
        c = "0" + c;
    // A fixed "C" locale, made once, so the process's own locale cannot change which decimal point
    // is read.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    errno = 0;
    long double value = strtold_l(c.c_str(), nullptr, cLocale);
    // ERANGE may also report a result too small; that value stands, and just an overflow to
    // infinity is refused.
    if (errno == ERANGE && std::isinf(value))
        return std::nullopt;
    return m[1] == "-" ? -value : value;
}

// Entry n - 1 holds level n; -1 stands for a level that is absent or whose value StrToInt refuses.
std::array<std::int32_t, 150> LevelTable(const std::string &input) {
    std::array<std::int32_t, 150> table;
    table.fill(-1);
    std::array<bool, 150> seen{};
    std::string text = AsUtf8(input);
    for (char &c : text)
        if (c == '\r')
            c = '\n';

    std::istringstream lines(text);
    std::string line;
    bool inLevel = false;
    bool levelSeen = false;
    while (std::getline(lines, line)) {
        const std::string t = Trim(line);
        if (t.empty() || t[0] == ';')
            continue;
        if (t[0] == '[') {
            // A header only with a "]"; the name runs to the last one.
            const auto close = t.rfind(']');
            if (close == std::string::npos)
                continue;
            const bool level = LowerCase(UpToNul(Trim(t.substr(1, close - 1)))) == "level";
            // The first "level" section counts alone: any later header ends it, and a second one
            // of that name does not reopen it.
            inLevel = level && !levelSeen;
            levelSeen = levelSeen || level;
            continue;
        }
        if (!inLevel)
            continue;
        // Without "=" the whole line is the key and its value is empty, so the level is taken and
        // stays -1.
        const auto eq = t.find('=');
        const std::string key = UpToNul(Trim(t.substr(0, eq)));
        std::string value = eq == std::string::npos ? "" : UpToNul(Trim(t.substr(eq + 1)));
        static const std::regex levelKey("[1-9][0-9]{0,2}");
        // The pattern refuses "01" and limits the key to three digits, so stoi cannot overflow.
        if (!std::regex_match(key, levelKey) || std::stoi(key) > 150)
            continue;
        const auto index = static_cast<std::size_t>(std::stoi(key) - 1);
        if (seen[index])
            continue;
        // Marked before the value is read, so the first line for a level wins even when its value
        // is unreadable.
        seen[index] = true;
        // Copied into 2048 characters with the closing quote dropped last:
        // at exactly 2048 after the opening quote, the last digit goes.
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') &&
            value.back() == value[0]) {
            const std::string inner = value.substr(1);
            // The inner text still ends in the closing quote: 12" has three characters and keeps
            // two. With more than 2048 the cut at 2047 has already removed the quote, so nothing
            // more is dropped. The length check above leaves at least the quote here, so the
            // subtraction cannot wrap.
            value = inner.size() > 2048
                        ? inner.substr(0, 2047)
                        : inner.substr(0, std::min<std::size_t>(inner.size(), 2047) - 1);
        }
        // Unquoted values get the same 2047-character limit here, before StrToInt judges what is
        // left.
        const auto number = StrToInt(value.substr(0, 2047));
        table[index] = number.value_or(-1);
    }
    return table;
}

} // namespace plain
