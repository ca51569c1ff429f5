// SPDX-License-Identifier: GPL-3.0-or-later
// Turns a level table's bytes into the bytes the line splitter reads.
//
// Contract:
// - A UTF-8 byte-order mark in front is dropped; the rest passes unchanged.
// - Behind a UTF-16 mark (FF FE little-endian, FE FF big-endian) the text is
//   UTF-16 and comes out as UTF-8. ASCII characters stay one byte each and
//   every other character becomes bytes of 0x80 and above, so nothing else can
//   pass for a digit, a blank, "=", a bracket, a line end or a NUL: the rules
//   read the text as they read any other file. A lone surrogate, or an odd
//   last byte, becomes U+FFFD. A second mark is text.
// - Without a mark the bytes pass unchanged.
// - Bytes may come in chunks of any size, split anywhere (inside the mark, a
//   UTF-16 unit or a surrogate pair): the output is the same.
// - Time: one pass. Memory: UTF-16 text goes out through a fixed buffer of
//   kPiece bytes, whatever the size of the chunks or the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace levelling {

class TextDecoder {
  public:
    static constexpr std::size_t kPiece = 4096;

    // Hands the text in [p, end) to `out` (called as out(begin, end), any
    // number of times); what cannot be decided yet waits for more.
    template <class Out> void Feed(const char *p, const char *end, Out &&out) {
        p = ReadMark(p, end, out);
        if (m_form == Form::Plain) {
            if (p < end)
                out(p, end);
            return;
        }
        while (p < end) {
            p = Convert(p, end);
            Flush(out);
        }
    }

    // The input has ended: hands out what was held back.
    template <class Out> void Finish(Out &&out) {
        if (m_form == Form::Undecided) {
            m_form = Form::Plain;
            if (m_held > 0)
                out(m_mark.data(), m_mark.data() + m_held);
            return;
        }
        if (m_form != Form::Plain && (m_oddByte || m_highSurrogate != 0)) {
            AppendReplacement();
            Flush(out);
        }
    }

  private:
    enum class Form { Undecided, Plain, Utf16Little, Utf16Big };

    // Reads the mark's bytes, one at a time, until the form is known. Bytes
    // held back that turn out not to be a mark go out first.
    template <class Out> const char *ReadMark(const char *p, const char *end, Out &&out) {
        while (m_form == Form::Undecided && p < end) {
            m_mark[m_held++] = *p++;
            const Form decided = Decide();
            if (decided == Form::Undecided)
                continue;
            m_form = decided;
            if (decided == Form::Plain && !IsUtf8Mark())
                out(m_mark.data(), m_mark.data() + m_held);
        }
        return p;
    }

    Form Decide() const;
    bool IsUtf8Mark() const;
    const char *Convert(const char *p, const char *end);
    void Append(char32_t c);
    void AppendReplacement();
    template <class Out> void Flush(Out &&out) {
        if (m_size > 0)
            out(m_piece.data(), m_piece.data() + m_size);
        m_size = 0;
    }

    Form m_form = Form::Undecided;
    std::array<char, 3> m_mark{};
    std::size_t m_held = 0;
    bool m_oddByte = false; // half of a UTF-16 unit waits in m_firstByte
    char m_firstByte = 0;
    char16_t m_highSurrogate = 0; // waits for its low half
    std::array<char, kPiece> m_piece{};
    std::size_t m_size = 0;
};

} // namespace levelling
