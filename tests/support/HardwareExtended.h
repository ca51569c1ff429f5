// SPDX-License-Identifier: GPL-3.0-or-later
// The software extended format against the x87's own, for the differential
// tests and the fuzzers' references: where long double is the x87's 80-bit
// type (CMake's PETCALC_X87_LONG_DOUBLE), its first ten bytes hold the same
// pattern, significand first, little-endian. Nothing else includes this.
#pragma once

#include "text/Extended.h"

#include <cstdint>
#include <cstring>

namespace levelling::testing {

inline long double ToHardware(Extended x) {
    unsigned char bytes[sizeof(long double)] = {};
    const std::uint64_t significand = x.SignificandBits();
    const std::uint16_t signExponent = x.SignExponentBits();
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &signExponent, 2);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

inline Extended FromHardware(long double value) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    std::uint64_t significand;
    std::uint16_t signExponent;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&signExponent, bytes + 8, 2);
    return Extended::FromBits(signExponent, significand);
}

} // namespace levelling::testing
