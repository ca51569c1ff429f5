// SPDX-License-Identifier: GPL-3.0-or-later
// An extended value to decimal digits, correctly rounded.
//
// Contract:
// - ExtendedToDecimal(value, count) is |value| as `count` (1 to 18)
//   significant decimal digits, the last one rounded to nearest from the
//   exact binary value, ties to even, with the decimal exponent of the first
//   digit: |value| ≈ d.ddd… × 10^exponent. The value is finite and not zero.
// - Time grows with the value's distance from 1 (at most some 5 000 decimal
//   digits of exact arithmetic at the ends of the range); reads no locale and
//   no global state.
#pragma once

#include "Extended.h"

#include <string>

namespace levelling {

struct DecimalDigits {
    std::string digits; // exactly `count` characters '0' to '9', the first not '0'
    int exponent;
};

DecimalDigits ExtendedToDecimal(Extended value, int count);

} // namespace levelling
