// SPDX-License-Identifier: GPL-3.0-or-later
// An extended value's bit pattern as text ("3FFF 8000000000000000" is 1), so
// that tests compare values exactly, -0 apart from +0, and print both sides.
#pragma once

#include "text/Extended.h"

#include <cstdio>
#include <string>

namespace levelling::testing {

inline std::string Pattern(Extended x) {
    char text[24];
    std::snprintf(text, sizeof text, "%04X %016llX", static_cast<unsigned>(x.SignExponentBits()),
                  static_cast<unsigned long long>(x.SignificandBits()));
    return text;
}

} // namespace levelling::testing
