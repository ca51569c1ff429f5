// SPDX-License-Identifier: GPL-3.0-or-later
// Decimal digits to the 80-bit extended format, correctly rounded.
//
// Contract:
// - DecimalToExtended(digits, exponent10) is digits × 10^exponent10 rounded
//   to nearest, ties to even, into the whole extended range, subnormals
//   included; nothing when the rounded value overflows (half an ulp above
//   the largest finite value is already an overflow). Underflow gives zero or
//   the nearest subnormal.
// - `digits` holds at least one decimal digit and no leading zero.
// - Bounds: only the first kKeptDigits digits are read as they are; of the
//   rest, only whether one of them is non-zero. That is exact: every halfway
//   point between two extended values has fewer significant digits.
// - Time and memory grow with the kept digits and the distance of the
//   value's power of ten from zero, both bounded (at most about 11 600
//   digits and 5 000 powers of ten): once a value lies out of range by its
//   first digit's power of ten alone, it is decided without arithmetic.
// - Reads no locale and no global state.
#pragma once

#include "Extended.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace levelling {

inline constexpr std::size_t kKeptDigits = 11600;

std::optional<Extended> DecimalToExtended(std::string_view digits, long exponent10);

} // namespace levelling
