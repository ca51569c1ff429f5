// SPDX-License-Identifier: GPL-3.0-or-later
// Splits bytes into lines for the level-table reader.
//
// Contract:
// - A line ends at "\n", "\r" or "\r\n"; "\r\n" reads as a line end and an
//   empty line, which the reader ignores like any empty line. A UTF-8
//   byte-order mark in front is dropped.
// - Bytes may come in chunks of any size: a line reads the same wherever a
//   chunk boundary falls, also between a CR and its LF.
// - Each line is handed out without the blanks (space, tab) around it. Only
//   its first kLineKeep bytes are kept, with blank runs past that point
//   shortened to kRunLimit; a longer line is marked cut and carries its last
//   non-blank character.
// - Time: one pass, each byte looked at a bounded number of times, so time
//   grows linearly with the input whatever its line ends.
// - Memory: a fixed kLineKeep-byte buffer; nothing grows with a line or the
//   input.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace levelling {

bool IsBlank(char c);
std::string_view TrimBlanks(std::string_view text);

// What the splitter hands out. The text lives until the next line is handed
// out.
struct Line {
    std::string_view text;
    bool cut = false; // the line went on past the kept bytes
    char last = 0;    // when cut: the line's last non-blank character
};

class LineSplitter {
  public:
    // A blank run longer than this reads the same as its first kRunLimit
    // blanks, once the line is too long to keep whole.
    static constexpr std::size_t kRunLimit = 2047;
    // The kept part of a line: room for a key of three characters, a blank
    // run, "=", a blank run, a quote and a 2047-character value.
    static constexpr std::size_t kLineKeep = 3 + kRunLimit + 1 + kRunLimit + 1 + 2047;

    // Hands every line that ends inside [p, end) to `sink`; the rest waits
    // for the next chunk or finish().
    template <class Sink> void feed(const char *p, const char *end, Sink &&sink) {
        p = skipBom(p, end);
        while (p < end) {
            const char *stop = lineEnd(p, end);
            if (stop == end) {
                gather(p, end);
                return;
            }
            if (m_open) {
                gather(p, stop);
                sink(take());
            } else {
                sink(inPlace(p, stop));
            }
            p = stop + 1;
        }
    }

    // The input has ended: hands out the line still open, if any.
    template <class Sink> void finish(Sink &&sink) {
        if (!m_bomDone)
            replayBom();
        if (m_open)
            sink(take());
    }

  private:
    static const char *lineEnd(const char *p, const char *end);
    const char *skipBom(const char *p, const char *end);
    void replayBom();
    Line inPlace(const char *p, const char *stop);
    void gather(const char *p, const char *stop);
    void capKeptRuns();
    void keep(char c);
    Line take();

    bool m_bomDone = false;
    std::size_t m_bomMatched = 0;
    bool m_open = false; // a line has begun and not ended
    bool m_capped = false;
    bool m_cut = false;
    char m_last = 0; // when cut: the last non-blank byte past the kept ones
    std::size_t m_size = 0;
    std::size_t m_trimmed = 0;
    std::size_t m_run = 0;
    std::array<char, kLineKeep> m_text{};
};

} // namespace levelling
