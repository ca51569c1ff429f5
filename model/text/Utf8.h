// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8, the model's one text encoding: how a code point is written.
//
// Contract: EncodeUtf8(c, out) writes the 1 to 4 bytes of code point c
// (U+0000 … U+10FFFF; a surrogate is written as the three bytes it would
// take, callers replace lone ones first) to out, which has room for 4, and
// answers how many it wrote. AppendUtf8 appends them to a string.
#pragma once

#include <cstddef>
#include <string>

namespace levelling {

inline constexpr std::size_t kMaxUtf8Bytes = 4;

std::size_t EncodeUtf8(char32_t c, char *out);
void AppendUtf8(std::string &text, char32_t c);

} // namespace levelling
