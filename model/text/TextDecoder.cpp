// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextDecoder.h"

#include "Utf8.h"

namespace levelling {
namespace {

constexpr unsigned char kUtf8Mark[3] = {0xEF, 0xBB, 0xBF};
constexpr char32_t kReplacement = 0xFFFD;

// Plain char may be signed; without the cast 0xEF would compare as a negative number and never
// match a mark.
unsigned char ByteOf(char c) {
    return static_cast<unsigned char>(c);
}

} // namespace

// Called after each held byte, so m_held is at least 1. A proper prefix of a mark stays Undecided:
// FF alone waits, FF 41 is Plain. A complete UTF-8 mark is Plain too, and IsUtf8Mark then keeps it
// out of the output.
TextDecoder::Form TextDecoder::Decide() const {
    const unsigned char first = ByteOf(m_mark[0]);
    if (first == kUtf8Mark[0]) {
        for (std::size_t i = 1; i < m_held; ++i)
            if (ByteOf(m_mark[i]) != kUtf8Mark[i])
                return Form::Plain;
        return m_held == 3 ? Form::Plain : Form::Undecided;
    }
    if (first != 0xFF && first != 0xFE)
        return Form::Plain;
    if (m_held < 2)
        return Form::Undecided;
    const unsigned char second = ByteOf(m_mark[1]);
    if (first == 0xFF && second == 0xFE)
        return Form::Utf16Little;
    if (first == 0xFE && second == 0xFF)
        return Form::Utf16Big;
    return Form::Plain;
}

bool TextDecoder::IsUtf8Mark() const {
    return m_held == 3 && ByteOf(m_mark[0]) == kUtf8Mark[0] && ByteOf(m_mark[1]) == kUtf8Mark[1] &&
           ByteOf(m_mark[2]) == kUtf8Mark[2];
}

// Converts UTF-16 units until the input ends or the piece may have no room
// for the next unit's bytes (a replacement and a character); returns where it
// stopped.
const char *TextDecoder::Convert(const char *p, const char *end) {
    const bool little = m_form == Form::Utf16Little;
    // The 7 bytes are a 3-byte replacement plus a character of up to 4. Feed flushes after each
    // call, so the next one starts with an empty piece and always advances.
    while (p < end && m_size + 7 <= m_piece.size()) {
        // The first half is kept in a member, so a unit may be split between two calls.
        if (!m_oddByte) {
            m_firstByte = *p++;
            m_oddByte = true;
            continue;
        }
        const char second = *p++;
        m_oddByte = false;
        const auto low = ByteOf(little ? m_firstByte : second);
        const auto high = ByteOf(little ? second : m_firstByte);
        const auto unit = static_cast<char16_t>(high << 8 | low);
        if (m_highSurrogate != 0) {
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
                Append(0x10000 + ((static_cast<char32_t>(m_highSurrogate) - 0xD800) << 10) +
                       (unit - 0xDC00u));
                m_highSurrogate = 0;
                continue;
            }
            // The waiting half was alone. The current unit is still handled below and may itself
            // start a new pair.
            m_highSurrogate = 0;
            AppendReplacement();
        }
        if (unit >= 0xD800 && unit <= 0xDBFF)
            m_highSurrogate = unit;
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
            AppendReplacement();
        else
            Append(unit);
    }
    return p;
}

// Does no bounds check; it relies on the room Convert reserves.
void TextDecoder::Append(char32_t c) {
    m_size += EncodeUtf8(c, m_piece.data() + m_size);
}

void TextDecoder::AppendReplacement() {
    Append(kReplacement);
}

} // namespace levelling
