// SPDX-License-Identifier: GPL-3.0-or-later
// Splits bytes into lines for the level-table reader.
//
// Contract:
// - A line ends at "\n", "\r" or "\r\n"; "\r\n" reads as a line end and an
//   empty line, which the reader ignores like any empty line.
// - Bytes may come in chunks of any size: a line reads the same wherever a
//   chunk boundary falls, also between a CR and its LF.
// - Each line is handed out without the blanks (space, tab, vertical tab,
//   form feed, and the old end-of-file mark 0x1A) around it. A line of up to
//   kLineKeep bytes is handed out whole. Of a longer one only what can still
//   matter to the reader is kept, in at most kLineKeep bytes:
//   - blank runs shortened to kRunLimit;
//   - a NUL ends the name or value it stands in: after a NUL before the
//     line's first "=", the bytes up to that "=" are dropped, and after a NUL
//     behind it, the rest of the line;
//   - past the kept bytes, only whether the value goes on (the line is then
//     marked cut and carries the value's last character: the one before its
//     NUL, or else the line's last non-blank one), and whether a "]" came.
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
struct SplitLine {
    std::string_view text;
    bool cut = false;            // the value went on past the kept bytes
    char last = 0;               // when cut: the value's last character
    bool droppedBracket = false; // a "]" was among the bytes not kept
};

class LineSplitter {
  public:
    // A blank run longer than this reads the same as its first kRunLimit
    // blanks, once the line is too long to keep whole.
    static constexpr std::size_t kRunLimit = 2047;
    // The kept part of a line: room for a key of three characters, a blank
    // run, "=", a blank run, a quote and 2048 characters of a value (one more
    // than reach the conversion, so that a cut value is known to be longer).
    static constexpr std::size_t kLineKeep = 3 + kRunLimit + 1 + kRunLimit + 1 + 2048;

    // Hands every line that ends inside [p, end) to `sink`; the rest waits
    // for the next chunk or Finish().
    template <class Sink> void Feed(const char *p, const char *end, Sink &&sink) {
        while (p < end) {
            const char *stop = LineEnd(p, end);
            if (stop == end) {
                Gather(p, end);
                return;
            }
            if (m_open) {
                Gather(p, stop);
                sink(Take());
            } else {
                sink(InPlace(p, stop));
            }
            p = stop + 1;
        }
    }

    // The input has ended: hands out the line still open, if any.
    template <class Sink> void Finish(Sink &&sink) {
        if (m_open)
            sink(Take());
    }

  private:
    // Where a line too long to keep whole is: in its key, after a NUL in the
    // key (waiting for "="), in its value, or after the value's NUL.
    enum class Part { Key, KeyAfterNul, Value, Done };

    static const char *LineEnd(const char *p, const char *end);
    SplitLine InPlace(const char *p, const char *stop);
    void Gather(const char *p, const char *stop);
    void GatherCapped(const char *p, const char *stop);
    void PassValue(const char *p, const char *stop);
    void StartCapping();
    void Keep(char c);
    SplitLine Take();

    bool m_open = false; // a line has begun and not ended
    bool m_capped = false;
    Part m_part = Part::Key;
    bool m_cut = false;
    char m_last = 0;         // when cut: the value's last byte
    char m_pendingBlank = 0; // a blank past the kept bytes, trailing unless a NUL follows
    bool m_droppedBracket = false;
    std::size_t m_size = 0;
    std::size_t m_trimmed = 0;
    std::size_t m_run = 0;
    std::array<char, kLineKeep> m_text{};
};

} // namespace levelling
