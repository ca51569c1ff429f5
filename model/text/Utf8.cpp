// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utf8.h"

#include <cstdint>

namespace levelling {

// Tests the ranges in ascending order, so the shortest form is chosen. Shifts bind tighter than &
// and |, which the unparenthesised expressions rely on.
std::size_t EncodeUtf8(char32_t c, char *out) {
    const auto code = static_cast<std::uint32_t>(c);
    const auto byte = [](std::uint32_t value) { return static_cast<char>(value); };
    if (code < 0x80) {
        out[0] = byte(code);
        return 1;
    }
    if (code < 0x800) {
        // U+00E9 gives C3 A9: the upper bits 3 go into the lead byte, the low six bits 0x29 into
        // the second.
        out[0] = byte(0xC0 | code >> 6);
        out[1] = byte(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = byte(0xE0 | code >> 12);
        out[1] = byte(0x80 | (code >> 6 & 0x3F));
        out[2] = byte(0x80 | (code & 0x3F));
        return 3;
    }
    // U+1F600 gives F0 9F 98 80.
    out[0] = byte(0xF0 | (code >> 18 & 0x07));
    out[1] = byte(0x80 | (code >> 12 & 0x3F));
    out[2] = byte(0x80 | (code >> 6 & 0x3F));
    out[3] = byte(0x80 | (code & 0x3F));
    return 4;
}

void AppendUtf8(std::string &text, char32_t c) {
    char bytes[kMaxUtf8Bytes];
    // The encoder fills the buffer while the arguments are evaluated, before append reads it; the
    // count replaces a terminator.
    text.append(bytes, EncodeUtf8(c, bytes));
}

} // namespace levelling
