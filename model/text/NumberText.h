// SPDX-License-Identifier: GPL-3.0-or-later
// Number text rules: how field and report texts become numbers and back.
//
// Every number the program handles lives as text in a field or a report line.
// Texts come in through StrToInt (32-bit integers, decimal or hexadecimal) and
// StrToFloat (extended decimals with the user's decimal separator); numbers go
// out through IntToStr and, for the hours figure, FormatHours. RoundHalfEven
// turns an extended product into a 64-bit whole number.
//
// Nothing here reads the process's locale: the decimal separator is always a
// parameter, and failures travel back as values carrying the exact message the
// error box shows.
#pragma once

#include "Extended.h"
#include "Result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace levelling {

// Text -> 32-bit integer. Leading spaces are skipped; then an optionally signed
// decimal digit run, or an unsigned hexadecimal form ("$", "x", "X", "0x", "0X"
// followed by up to eight significant hex digits, read as signed 32 bits). The
// last digit must end the text. Fails with "'<text>' is not a valid integer value".
Result<std::int32_t> StrToInt(std::string_view text);

// True exactly when StrToInt accepts the text.
bool IsNumber(std::string_view text);

// Text -> extended value, with `separator` as the decimal separator. Fails with
// "'<text>' is not a valid floating point value", also on overflow; underflow
// reads as zero or the nearest tiny value.
Result<Extended> StrToFloat(std::string_view text, char32_t separator);

// Plain decimal digits, "-" for negatives, no grouping.
std::string IntToStr(std::int64_t value);

// General format with two significant digits, as the report writes hours:
// 5.25 -> "5,3", 250 -> "2,5E2", 0.00005 -> "5E-5" (comma separator); the
// two are cut from the value's 18 correctly rounded digits. "NAN", "INF" and
// "-INF" for the values that are no number.
std::string FormatHours(Extended value, char32_t separator);

// Nearest whole number, ties to even. Outside the 64-bit range (or NaN) fails
// with "Invalid floating point operation".
Result<std::int64_t> RoundHalfEven(Extended value);

// The separator as UTF-8 text.
std::string SeparatorText(char32_t separator);

inline constexpr std::string_view kInvalidOperation = "Invalid floating point operation";
inline constexpr std::string_view kOverflow = "Floating point overflow";

} // namespace levelling
