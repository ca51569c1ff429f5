// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineSplitter.h"

#include <algorithm>
#include <cstring>

namespace levelling {
namespace {

// Where the text in [p, stop) ends without its trailing blanks.
const char *TrimmedEnd(const char *p, const char *stop) {
    while (stop > p && IsBlank(stop[-1]))
        --stop;
    return stop;
}

} // namespace

// As the profile API has them: 0x1A, the old end-of-file mark, is one too.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a';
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
const char *LineSplitter::LineEnd(const char *p, const char *end) {
    return std::find_if(p, end, [](char c) { return c == '\n' || c == '\r'; });
}

// A short line that lies whole in the bytes given is handed out where it is.
SplitLine LineSplitter::InPlace(const char *p, const char *stop) {
    const std::string_view text =
        TrimBlanks(std::string_view(p, static_cast<std::size_t>(stop - p)));
    if (text.size() <= kLineKeep)
        return SplitLine{text, false, 0, false};
    Gather(p, stop);
    return Take();
}

void LineSplitter::Gather(const char *p, const char *stop) {
    m_open = true;
    if (m_size == 0 && !m_capped)
        while (p < stop && IsBlank(*p))
            ++p;
    const auto length = static_cast<std::size_t>(stop - p);
    if (!m_capped && length <= kLineKeep - m_size) {
        // Still short enough to keep as it is.
        std::memcpy(m_text.data() + m_size, p, length);
        const char *last = TrimmedEnd(p, stop);
        if (last > p)
            m_trimmed = m_size + static_cast<std::size_t>(last - p);
        m_size += length;
        return;
    }
    if (!m_capped)
        StartCapping();
    GatherCapped(p, stop);
}

// The bytes of a line too long to keep whole, read for what can still matter.
// Bytes are only ever kept at or before where they are read from, so this
// also recompacts the kept bytes themselves.
void LineSplitter::GatherCapped(const char *p, const char *stop) {
    const auto noteBracket = [this](const char *from, const char *to) {
        if (!m_droppedBracket && std::find(from, to, ']') != to)
            m_droppedBracket = true;
    };
    while (p < stop) {
        switch (m_part) {
        case Part::KeyAfterNul: {
            // The key ended at its NUL; only where the value begins matters.
            const char *equals = std::find(p, stop, '=');
            noteBracket(p, equals);
            if (equals == stop)
                return;
            m_part = Part::Key;
            p = equals;
            break;
        }
        case Part::Done:
            noteBracket(p, stop);
            return;
        default:
            if (m_size < kLineKeep) {
                Keep(*p++);
                break;
            }
            noteBracket(p, stop);
            PassValue(p, stop);
            return;
        }
    }
}

// Past the kept bytes: whether the value goes on, and its last character.
// Its end is its NUL, or else the line's last non-blank byte; blanks count
// only once a NUL follows them. A key this long names no level.
void LineSplitter::PassValue(const char *p, const char *stop) {
    if (m_part != Part::Value)
        return;
    const char *nul = std::find(p, stop, '\0');
    const char *last = TrimmedEnd(p, nul);
    if (last > p) {
        m_cut = true;
        m_last = last[-1];
        m_pendingBlank = 0;
    }
    if (last < nul)
        m_pendingBlank = nul[-1];
    if (nul == stop)
        return;
    if (m_pendingBlank != 0) {
        m_cut = true;
        m_last = m_pendingBlank;
    }
    m_part = Part::Done;
}

// From here on the line is too long to keep whole: keep again what was kept
// so far, now as a capped line.
void LineSplitter::StartCapping() {
    m_capped = true;
    const std::size_t kept = m_size;
    m_size = 0;
    m_trimmed = 0;
    m_run = 0;
    GatherCapped(m_text.data(), m_text.data() + kept);
}

// Appends a byte of a capped line, unless it lengthens a blank run past
// kRunLimit; follows the line from key to value.
void LineSplitter::Keep(char c) {
    if (IsBlank(c)) {
        if (m_run < kRunLimit) {
            ++m_run;
            m_text[m_size++] = c;
        }
        return;
    }
    m_run = 0;
    m_text[m_size++] = c;
    m_trimmed = m_size;
    if (c == '\0')
        m_part = m_part == Part::Key ? Part::KeyAfterNul : Part::Done;
    else if (c == '=' && m_part == Part::Key)
        m_part = Part::Value;
}

SplitLine LineSplitter::Take() {
    const SplitLine line{std::string_view(m_text.data(), m_cut ? m_size : m_trimmed), m_cut, m_last,
                         m_droppedBracket};
    m_open = false;
    m_capped = false;
    m_part = Part::Key;
    m_cut = false;
    m_last = 0;
    m_pendingBlank = 0;
    m_droppedBracket = false;
    m_size = 0;
    m_trimmed = 0;
    m_run = 0;
    return line;
}

} // namespace levelling
