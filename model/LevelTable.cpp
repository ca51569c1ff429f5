// SPDX-License-Identifier: GPL-3.0-or-later
#include "LevelTable.h"

#include "NumberText.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

namespace levelling {

LevelTable::LevelTable() {
    m_entries.fill(-1);
}

std::int32_t LevelTable::Threshold(std::int64_t level) const {
    const auto index = std::clamp<std::int64_t>(level, kMinLevel, kMaxLevel) - 1;
    return m_entries[static_cast<std::size_t>(index)];
}

void LevelTable::SetThreshold(int level, std::int32_t value) {
    if (level < kMinLevel || level > kMaxLevel)
        return;
    m_entries[static_cast<std::size_t>(level - 1)] = value;
}

int LevelTable::LevelByExp(std::int64_t exp) const {
    for (int level = kMinLevel; level <= kMaxLevel; ++level) {
        if (exp < m_entries[static_cast<std::size_t>(level - 1)])
            return level - 1;
    }
    return kMaxLevel;
}

namespace {

// The reading in two steps: a line reader that splits the bytes into lines
// and keeps a bounded part of each, and a parser that reads one line alone.
// The table itself only remembers the section it is in and the keys seen.

// At most this many characters of a value reach the conversion.
constexpr std::size_t kValueLimit = 2047;
// A run of blanks longer than this reads the same as its first kRunLimit
// blanks: names are compared without their blanks and a single blank inside
// one already spoils it, and the value's cut falls inside so long a run.
constexpr std::size_t kRunLimit = kValueLimit;
// The most of a line the parser can need: the longest level key ("150"),
// blanks, "=", blanks, an opening quote and a value at its limit. Past this
// only whether the line goes on, and its last character, can matter.
constexpr std::size_t kLineKeep = 3 + kRunLimit + 1 + kRunLimit + 1 + kValueLimit;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A line without the blanks around it, blank runs shortened to kRunLimit.
// Only its first kLineKeep bytes are kept; `cut` says it went on, and `last`
// is then its last character.
struct Line {
    std::string_view text;
    bool cut = false;
    char last = 0;
};

// What a line says.
struct Parsed {
    enum class Kind { Nothing, Section, Entry };
    Kind kind = Kind::Nothing;
    bool levelSection = false; // Section: the header names "level"
    int level = 0;             // Entry: the key, 1 … 150
    std::string_view value;    // Entry: the value without its quotes, cut
};

bool isLevelSection(std::string_view name) {
    constexpr std::string_view kLevel = "level";
    if (name.size() != kLevel.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (lower(name[i]) != kLevel[i])
            return false;
    return true;
}

// "1" … "150" exactly: no sign, no leading zero.
int levelOfKey(std::string_view key) {
    if (key.empty() || key.size() > 3 || key[0] == '0')
        return 0;
    int level = 0;
    for (char c : key) {
        if (c < '0' || c > '9')
            return 0;
        level = level * 10 + (c - '0');
    }
    return level <= kMaxLevel ? level : 0;
}

// A comment (";"), a section header ("[name]", the rest of the line ignored,
// a missing "]" tolerated) or "key=value" (a line without "=" is a key with an
// empty value). Names and values lose their blanks; a value loses one pair of
// enclosing quotes, then whatever lies past kValueLimit.
Parsed parseLine(const Line &line) {
    const std::string_view text = line.text;
    Parsed parsed;
    if (text.empty() || text.front() == ';')
        return parsed;
    if (text.front() == '[') {
        const auto close = text.find(']');
        parsed.kind = Parsed::Kind::Section;
        parsed.levelSection = isLevelSection(trim(text.substr(1, close - 1)));
        return parsed;
    }
    const auto equals = text.find('=');
    parsed.level = levelOfKey(trim(text.substr(0, equals)));
    if (parsed.level == 0)
        return parsed;
    parsed.kind = Parsed::Kind::Entry;
    if (equals == std::string_view::npos)
        return parsed;
    // The line's end is the value's end: blanks there are already gone, and
    // blanks at the end of a cut line's kept bytes lie inside the value.
    std::string_view value = text.substr(equals + 1);
    while (!value.empty() && isBlank(value.front()))
        value.remove_prefix(1);
    if (!value.empty()) {
        const char first = value.front();
        const char last = line.cut ? line.last : value.back();
        const bool twoOrMore = line.cut || value.size() >= 2;
        if ((first == '"' || first == '\'') && last == first && twoOrMore)
            value = line.cut ? value.substr(1) : value.substr(1, value.size() - 2);
    }
    parsed.value = value.substr(0, kValueLimit);
    return parsed;
}

// Splits bytes into lines ("\n", "\r" or both end one) after an optional
// UTF-8 byte-order mark, and hands each line to `sink` as a Line. A line that
// lies whole in the bytes given and is short is handed out in place; others
// are gathered here, in memory that does not grow with the line.
class LineReader {
  public:
    template <class Sink> void feed(const char *p, const char *end, Sink &&sink) {
        for (; !m_bomDone && p < end; ++p) {
            if (static_cast<unsigned char>(*p) != kBom[m_bomMatched]) {
                replayBom();
                break;
            }
            m_bomDone = ++m_bomMatched == 3;
        }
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

    template <class Sink> void finish(Sink &&sink) {
        if (!m_bomDone)
            replayBom();
        if (m_open)
            sink(take());
    }

  private:
    static constexpr unsigned char kBom[3] = {0xEF, 0xBB, 0xBF};

    // One pass over both ends at once: searching for one and then the other
    // would rescan the rest of the bytes for every line ended the other way.
    static const char *lineEnd(const char *p, const char *end) {
        return std::find_if(p, end, [](char c) { return c == '\n' || c == '\r'; });
    }

    // Not a byte-order mark after all: what was held back starts the line.
    void replayBom() {
        m_bomDone = true;
        const char held[2] = {static_cast<char>(kBom[0]), static_cast<char>(kBom[1])};
        if (m_bomMatched > 0)
            gather(held, held + m_bomMatched);
    }

    Line inPlace(const char *p, const char *stop) {
        const std::string_view text = trim(std::string_view(p, static_cast<std::size_t>(stop - p)));
        if (text.size() <= kLineKeep)
            return Line{text, false, 0};
        gather(p, stop);
        return take();
    }

    void gather(const char *p, const char *stop) {
        m_open = true;
        if (m_size == 0)
            while (p < stop && isBlank(*p))
                ++p;
        const auto length = static_cast<std::size_t>(stop - p);
        if (!m_capped && length <= kLineKeep - m_size) {
            // Still short enough to keep as it is.
            std::memcpy(m_text.data() + m_size, p, length);
            const char *last = stop;
            while (last > p && isBlank(last[-1]))
                --last;
            if (last > p) {
                m_trimmed = m_size + static_cast<std::size_t>(last - p);
                m_last = last[-1];
            }
            m_size += length;
            return;
        }
        if (!m_capped)
            capKeptRuns();
        for (; p < stop && m_size < kLineKeep; ++p) {
            if (!isBlank(*p)) {
                m_run = 0;
                m_text[m_size++] = *p;
                m_trimmed = m_size;
                m_last = *p;
            } else if (m_run < kRunLimit) {
                ++m_run;
                m_text[m_size++] = *p;
            }
        }
        // The kept bytes are full: the rest only tells whether the line goes
        // on and how it ends.
        const char *last = stop;
        while (last > p && isBlank(last[-1]))
            --last;
        if (last > p) {
            m_cut = true;
            m_last = last[-1];
        }
    }

    // From here on the line is too long to keep whole: shorten the long blank
    // runs kept so far, and every one that follows.
    void capKeptRuns() {
        m_capped = true;
        std::size_t kept = 0;
        m_run = 0;
        for (std::size_t i = 0; i < m_size; ++i) {
            if (!isBlank(m_text[i])) {
                m_run = 0;
                m_text[kept++] = m_text[i];
                m_trimmed = kept;
            } else if (m_run < kRunLimit) {
                ++m_run;
                m_text[kept++] = m_text[i];
            }
        }
        m_size = kept;
    }

    Line take() {
        const Line line{std::string_view(m_text.data(), m_cut ? m_size : m_trimmed), m_cut, m_last};
        m_open = false;
        m_capped = false;
        m_cut = false;
        m_size = 0;
        m_trimmed = 0;
        m_run = 0;
        return line;
    }

    bool m_bomDone = false;
    std::size_t m_bomMatched = 0;
    bool m_open = false; // a line has begun and not ended
    bool m_capped = false;
    bool m_cut = false;
    char m_last = 0;
    std::size_t m_size = 0;
    std::size_t m_trimmed = 0;
    std::size_t m_run = 0;
    std::array<char, kLineKeep> m_text{};
};

// Applies parsed lines: keys count inside a "level" section, the first
// occurrence of each.
class TableBuilder {
  public:
    explicit TableBuilder(LevelTable &table) : m_table(table) {}

    bool complete() const { return m_seen.all(); }

    void operator()(const Line &line) {
        const Parsed parsed = parseLine(line);
        if (parsed.kind == Parsed::Kind::Section) {
            m_inLevel = parsed.levelSection;
            return;
        }
        if (parsed.kind != Parsed::Kind::Entry || !m_inLevel)
            return;
        const auto index = static_cast<std::size_t>(parsed.level - 1);
        if (m_seen.test(index))
            return;
        m_seen.set(index);
        const auto value = StrToInt(parsed.value);
        m_table.SetThreshold(parsed.level, value.ok() ? value.value() : -1);
    }

  private:
    LevelTable &m_table;
    std::bitset<kMaxLevel> m_seen;
    bool m_inLevel = false;
};

} // namespace

LevelTable ParseLevelTable(std::istream &in) {
    LevelTable table;
    TableBuilder builder(table);
    LineReader reader;
    std::string chunk(64 * 1024, '\0');
    while (!builder.complete() && in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = in.gcount();
        if (got <= 0)
            break;
        reader.feed(chunk.data(), chunk.data() + got, builder);
    }
    reader.finish(builder);
    return table;
}

LevelTable ParseLevelTable(std::string_view text) {
    LevelTable table;
    TableBuilder builder(table);
    LineReader reader;
    reader.feed(text.data(), text.data() + text.size(), builder);
    reader.finish(builder);
    return table;
}

LevelTable LoadLevelTable(const std::filesystem::path &path) {
    // Only a regular file: a folder reads as nothing, and a device or pipe
    // could block or never end.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return LevelTable();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return LevelTable();
    return ParseLevelTable(in);
}

} // namespace levelling
