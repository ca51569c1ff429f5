// SPDX-License-Identifier: GPL-3.0-or-later
// Could the C library's strtold replace the exact conversion? Gives it the
// texts the conversion would (digits and an exponent, no separator) and
// compares with the exact conversion and with the known answers of exact
// ties, just below and just above them, over normal and subnormal values and
// the overflow boundary, in the "C" locale and again in one with a comma
// separator. Built by the fuzz preset; for Windows, by hand:
//   x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -static -Imodel -Itests/support \
//       fuzz/StrtoldCheck.cpp model/text/DecimalToExtended.cpp \
//       model/text/BigNumber.cpp model/text/Extended.cpp -o check.exe
//   wine check.exe
#include "HardwareExtended.h"
#include "text/DecimalToExtended.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// m * 2^e as decimal digits and a power of ten, exactly.
struct Decimal {
    std::string digits;
    long exponent10;
};

Decimal ExactDecimal(unsigned __int128 m, long e) {
    std::vector<std::uint32_t> limbs; // base 10^9, least significant first
    for (unsigned __int128 v = m; v != 0; v /= 1000000000u)
        limbs.push_back(static_cast<std::uint32_t>(v % 1000000000u));
    const auto multiply = [&](std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (auto &limb : limbs) {
            carry += std::uint64_t{limb} * factor;
            limb = static_cast<std::uint32_t>(carry % 1000000000u);
            carry /= 1000000000u;
        }
        for (; carry != 0; carry /= 1000000000u)
            limbs.push_back(static_cast<std::uint32_t>(carry % 1000000000u));
    };
    // m * 2^e = m * 5^-e * 10^e for negative e.
    const std::uint32_t step = e >= 0 ? (1u << 29) : 1220703125u; // 2^29, 5^13
    const long stepPower = e >= 0 ? 29 : 13;
    const std::uint32_t base = e >= 0 ? 2 : 5;
    long left = std::labs(e);
    for (; left >= stepPower; left -= stepPower)
        multiply(step);
    for (; left > 0; --left)
        multiply(base);
    std::string digits = std::to_string(limbs.back());
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        char part[16];
        std::snprintf(part, sizeof part, "%09u", limbs[i]);
        digits += part;
    }
    return {digits, e >= 0 ? 0 : e};
}

// What the conversion will hand strtold: at most kKeptDigits digits, and a
// 1 after them when a dropped digit was not zero.
std::optional<long double> viaStrtold(const std::string &digits, long exponent10) {
    const std::size_t kept = std::min(digits.size(), levelling::kKeptDigits);
    std::string text = digits.substr(0, kept);
    exponent10 += static_cast<long>(digits.size() - kept);
    if (digits.find_first_not_of('0', kept) != std::string::npos) {
        text += '1';
        --exponent10;
    }
    text += 'e' + std::to_string(exponent10);
    errno = 0;
    const long double value = std::strtold(text.c_str(), nullptr);
    if (std::isinf(value)) {
        if (errno != ERANGE)
            std::printf("overflow without ERANGE: %.40s…\n", text.c_str());
        return std::nullopt;
    }
    return value;
}

// The exact conversion, in the hardware's type.
std::optional<long double> exact(const std::string &digits, long exponent10) {
    const auto value = levelling::DecimalToExtended(digits, exponent10);
    if (!value)
        return std::nullopt;
    return levelling::testing::ToHardware(*value);
}

long checked = 0, wrong = 0;

void Expect(const std::string &what, const std::string &digits, long exponent10,
            std::optional<long double> known) {
    const auto library = viaStrtold(digits, exponent10);
    const auto oracle = exact(digits, exponent10);
    ++checked;
    const auto same = [](std::optional<long double> a, std::optional<long double> b) {
        return a.has_value() == b.has_value() && (!a || *a == *b);
    };
    if (!same(library, known) || !same(oracle, known)) {
        ++wrong;
        if (wrong < 20)
            std::printf("%s: %zu digits e%ld: strtold %La, exact %La, expected %La\n", what.c_str(),
                        digits.size(), exponent10, library.value_or(-1), oracle.value_or(-1),
                        known.value_or(-1));
    }
}

std::string Decrement(std::string digits) {
    std::size_t i = digits.size();
    while (digits[--i] == '0')
        digits[i] = '9';
    --digits[i];
    return digits;
}

// The tie between k * 2^e and (k + 1) * 2^e, and its neighbours.
void Tie(std::uint64_t k, long e) {
    const long double low = std::ldexp(static_cast<long double>(k), static_cast<int>(e));
    const long double high = std::nextafter(low, HUGE_VALL);
    const bool lowEven = k % 2 == 0;
    const Decimal half = ExactDecimal(2 * static_cast<unsigned __int128>(k) + 1, e - 1);
    const std::optional<long double> up =
        std::isinf(high) ? std::nullopt : std::optional<long double>(high);
    Expect("tie", half.digits, half.exponent10, lowEven ? std::optional(low) : up);
    Expect("below tie", Decrement(half.digits), half.exponent10, low);
    // Just above, by a digit past the kept ones when the tie is long enough.
    const std::size_t pad = half.digits.size() < levelling::kKeptDigits
                                ? levelling::kKeptDigits - half.digits.size() + 5
                                : 3;
    Expect("above tie", half.digits + std::string(pad, '0') + "1",
           half.exponent10 - static_cast<long>(pad) - 1, up);
}

void Run(const char *locale) {
    std::mt19937_64 random(20261215);
    // Normal values over the whole range, and the largest ones.
    for (int i = 0; i < 400; ++i) {
        const std::uint64_t k = random() | (std::uint64_t{1} << 63);
        Tie(k, -16445 + static_cast<long>(random() % (16320 + 16445 + 1)));
    }
    for (std::uint64_t k : {~std::uint64_t{0}, ~std::uint64_t{0} - 1, std::uint64_t{1} << 63})
        Tie(k, 16384 - 64);
    // Subnormals: k * 2^-16445 for k below 2^63, the smallest first.
    for (std::uint64_t k : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{3}})
        Tie(k, -16445);
    for (int i = 0; i < 100; ++i)
        Tie(random() >> (1 + random() % 63), -16445);
    // Random digits and exponents, compared with the exact conversion only.
    for (int i = 0; i < 20000; ++i) {
        const std::size_t length = i % 100 == 0 ? 1 + random() % 13000 : 1 + random() % 40;
        std::string digits(length, '0');
        for (char &c : digits)
            c = static_cast<char>('0' + random() % 10);
        digits[0] = static_cast<char>('1' + random() % 9);
        const long exponent =
            static_cast<long>(random() % 10000) - 5000 - static_cast<long>(length);
        Expect("random", digits, exponent, exact(digits, exponent));
    }
    std::printf("%s: %ld inputs, %ld wrong\n", locale, checked, wrong);
}

} // namespace

int main() {
    Run("C locale");
    const char *comma[] = {"de_DE.UTF-8", "ru_RU.UTF-8", "German_Germany.1252", "Russian"};
    for (const char *name : comma) {
        if (std::setlocale(LC_ALL, name) && *std::localeconv()->decimal_point == ',') {
            checked = 0;
            Run(name);
            break;
        }
    }
    return wrong == 0 ? 0 : 1;
}
