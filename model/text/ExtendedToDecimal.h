// SPDX-License-Identifier: GPL-3.0-or-later
// An extended value to decimal digits, correctly rounded.
//
// Contract:
// - ExtendedToDecimal(value, count) is |value| as `count` (1 to 18)
//   significant decimal digits, the last one rounded to nearest from the
//   exact binary value, ties to even, with the decimal exponent of the first
//   digit: |value| ≈ d.ddd… × 10^exponent. The value is finite and not zero.
// - Exact integer arithmetic whose length grows with the value's distance
//   from 1: a few limbs for everyday values, some 180 limbs of 64 bits at the
//   ends of the range, a few microseconds there. Reads no locale and no
//   global state.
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
