// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineSplitter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace levelling {
namespace {

constexpr unsigned char kBom[3] = {0xEF, 0xBB, 0xBF};

// Where the text in [p, stop) ends without its trailing blanks.
const char *trimmedEnd(const char *p, const char *stop) {
    while (stop > p && IsBlank(stop[-1]))
        --stop;
    return stop;
}

} // namespace

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// One pass over both ends at once: searching for one and then the other
// would rescan the rest of the bytes for every line ended the other way.
// Eight bytes at a time, for long lines, with the zero-byte test on the word
// made zero where it holds LF or CR.
const char *LineSplitter::lineEnd(const char *p, const char *end) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    const auto hasZeroByte = [](std::uint64_t v) { return ((v - kOnes) & ~v & kHighs) != 0; };
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        if (hasZeroByte(word ^ (kOnes * '\n')) || hasZeroByte(word ^ (kOnes * '\r')))
            break;
    }
    return std::find_if(p, end, [](char c) { return c == '\n' || c == '\r'; });
}

// The mark may itself be split across chunks: its bytes are held back until
// it is complete or turns out not to be one.
const char *LineSplitter::skipBom(const char *p, const char *end) {
    for (; !m_bomDone && p < end; ++p) {
        if (static_cast<unsigned char>(*p) != kBom[m_bomMatched]) {
            replayBom();
            break;
        }
        m_bomDone = ++m_bomMatched == 3;
    }
    return p;
}

// Not a byte-order mark after all: what was held back starts the line.
void LineSplitter::replayBom() {
    m_bomDone = true;
    const char held[2] = {static_cast<char>(kBom[0]), static_cast<char>(kBom[1])};
    if (m_bomMatched > 0)
        gather(held, held + m_bomMatched);
}

// A short line that lies whole in the bytes given is handed out where it is.
Line LineSplitter::inPlace(const char *p, const char *stop) {
    const std::string_view text =
        TrimBlanks(std::string_view(p, static_cast<std::size_t>(stop - p)));
    if (text.size() <= kLineKeep)
        return Line{text, false, 0};
    gather(p, stop);
    return take();
}

void LineSplitter::gather(const char *p, const char *stop) {
    m_open = true;
    if (m_size == 0)
        while (p < stop && IsBlank(*p))
            ++p;
    const auto length = static_cast<std::size_t>(stop - p);
    if (!m_capped && length <= kLineKeep - m_size) {
        // Still short enough to keep as it is.
        std::memcpy(m_text.data() + m_size, p, length);
        const char *last = trimmedEnd(p, stop);
        if (last > p)
            m_trimmed = m_size + static_cast<std::size_t>(last - p);
        m_size += length;
        return;
    }
    if (!m_capped)
        capKeptRuns();
    for (; p < stop && m_size < kLineKeep; ++p)
        keep(*p);
    // The kept bytes are full: the rest only tells whether the line goes
    // on and how it ends.
    const char *last = trimmedEnd(p, stop);
    if (last > p) {
        m_cut = true;
        m_last = last[-1];
    }
}

// From here on the line is too long to keep whole: shorten the long blank
// runs kept so far, and every one that follows.
void LineSplitter::capKeptRuns() {
    m_capped = true;
    const std::size_t kept = m_size;
    m_size = 0;
    m_trimmed = 0;
    m_run = 0;
    for (std::size_t i = 0; i < kept; ++i)
        keep(m_text[i]);
}

// Appends a byte of a capped line, unless it lengthens a blank run past
// kRunLimit.
void LineSplitter::keep(char c) {
    if (!IsBlank(c)) {
        m_run = 0;
        m_text[m_size++] = c;
        m_trimmed = m_size;
    } else if (m_run < kRunLimit) {
        ++m_run;
        m_text[m_size++] = c;
    }
}

Line LineSplitter::take() {
    const Line line{std::string_view(m_text.data(), m_cut ? m_size : m_trimmed), m_cut, m_last};
    m_open = false;
    m_capped = false;
    m_cut = false;
    m_size = 0;
    m_trimmed = 0;
    m_run = 0;
    return line;
}

} // namespace levelling
