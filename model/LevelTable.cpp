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

// The profile reader hands out at most 2047 characters of a value.
constexpr std::size_t kValueLimit = 2047;
// Keys and section names longer than this cannot be "150" or "level"; only
// their first characters are kept, enough to tell.
constexpr std::size_t kNameLimit = 16;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A bounded name with trailing blanks trimmed at the end; leading blanks are
// skipped by the scanner before the first character arrives.
class Name {
  public:
    void clear() {
        m_size = 0;
        m_trimmed = 0;
        m_overflow = false;
    }
    void push(char c) {
        if (m_size == kNameLimit) {
            // Blanks past the limit may still turn out to be trailing ones.
            if (!isBlank(c))
                m_overflow = true;
            return;
        }
        m_text[m_size++] = c;
        if (!isBlank(c))
            m_trimmed = m_size;
    }
    bool empty() const { return m_size == 0; }
    // Nothing pushed from now on can make the name one of ours.
    bool full() const { return m_overflow; }
    std::string_view trimmed() const {
        return m_overflow ? std::string_view() : std::string_view(m_text, m_trimmed);
    }

  private:
    char m_text[kNameLimit] = {};
    std::size_t m_size = 0;
    std::size_t m_trimmed = 0;
    bool m_overflow = false;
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

// One pass over the bytes of the file, line by line, keeping only what a line
// can contribute: memory stays the same whatever the file holds.
class Scanner {
  public:
    explicit Scanner(LevelTable &table) : m_table(table) {}

    bool complete() const { return m_seen.all(); }

    void feed(const char *data, std::size_t size) {
        std::size_t i = 0;
        for (; m_skipBom && i < size; ++i) {
            if (static_cast<unsigned char>(data[i]) == kBom[m_position]) {
                if (++m_position == 3)
                    m_skipBom = false;
                continue;
            }
            // Not a byte-order mark after all: replay what was held back.
            m_skipBom = false;
            for (std::size_t k = 0; k < m_position; ++k)
                put(static_cast<char>(kBom[k]));
            break;
        }
        scan(data + i, data + size);
    }

    void finish() {
        if (m_skipBom) {
            m_skipBom = false;
            for (std::size_t k = 0; k < m_position; ++k)
                put(static_cast<char>(kBom[k]));
        }
        endLine();
    }

  private:
    enum class State { LineStart, Section, SectionTail, Key, ValueStart, Value, Ignore };
    static constexpr unsigned char kBom[3] = {0xEF, 0xBB, 0xBF};

    static bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

    static const char *lineEnd(const char *p, const char *end) {
        const auto length = static_cast<std::size_t>(end - p);
        const void *lf = std::memchr(p, '\n', length);
        const char *stop = lf ? static_cast<const char *>(lf) : end;
        const void *cr = std::memchr(p, '\r', static_cast<std::size_t>(stop - p));
        return cr ? static_cast<const char *>(cr) : stop;
    }

    // Long stretches (comments, keys, values) are taken as runs, the short
    // structural parts of a line character by character.
    void scan(const char *p, const char *end) {
        while (p < end) {
            switch (m_state) {
            case State::Ignore:
            case State::SectionTail:
                p = lineEnd(p, end);
                break;
            case State::Value: {
                const char *stop = lineEnd(p, end);
                valueRun(p, stop);
                p = stop;
                break;
            }
            case State::Key: {
                const char *stop = p;
                while (stop < end && *stop != '=' && !isLineEnd(*stop))
                    ++stop;
                for (; p < stop && !m_name.full(); ++p)
                    m_name.push(*p);
                p = stop;
                if (p < end && *p == '=') {
                    m_state = State::ValueStart;
                    ++p;
                    continue;
                }
                break;
            }
            default:
                put(*p++);
                continue;
            }
            if (p < end) {
                endLine();
                ++p;
            }
        }
    }

    void valueRun(const char *p, const char *stop) {
        const auto length = static_cast<std::size_t>(stop - p);
        if (m_valueSize < m_value.size())
            std::memcpy(m_value.data() + m_valueSize, p,
                        std::min(length, m_value.size() - m_valueSize));
        const char *last = stop;
        while (last > p && isBlank(last[-1]))
            --last;
        if (last > p) {
            m_valueTrimmed = m_valueSize + static_cast<std::size_t>(last - p);
            m_lastChar = last[-1];
        }
        m_valueSize += length;
    }

    void put(char c) {
        if (c == '\n' || c == '\r') {
            endLine();
            return;
        }
        switch (m_state) {
        case State::LineStart:
            if (isBlank(c))
                return;
            if (c == '[') {
                m_name.clear();
                m_state = State::Section;
            } else if (c == ';') {
                m_state = State::Ignore;
            } else {
                m_name.clear();
                startValue();
                m_state = State::Key;
                keyChar(c);
            }
            return;
        case State::Section:
            if (c == ']') {
                closeSection();
                m_state = State::SectionTail;
            } else if (!(m_name.empty() && isBlank(c))) {
                m_name.push(c);
            }
            return;
        case State::Key:
            keyChar(c);
            return;
        case State::ValueStart:
            if (isBlank(c))
                return;
            m_state = State::Value;
            valueRun(&c, &c + 1);
            return;
        case State::Value:
            valueRun(&c, &c + 1);
            return;
        case State::SectionTail:
        case State::Ignore:
            return;
        }
    }

    void keyChar(char c) {
        if (c == '=') {
            m_state = State::ValueStart;
            return;
        }
        m_name.push(c);
    }

    void startValue() {
        m_valueSize = 0;
        m_valueTrimmed = 0;
        m_lastChar = 0;
    }

    void closeSection() { m_inLevel = isLevelSection(m_name.trimmed()); }

    void endLine() {
        if (m_state == State::Section)
            closeSection(); // a header missing its "]"
        if ((m_state == State::Key || m_state == State::ValueStart || m_state == State::Value) &&
            m_inLevel) {
            takeValue();
        }
        m_state = State::LineStart;
    }

    void takeValue() {
        const int level = levelOfKey(m_name.trimmed());
        if (level == 0 || m_seen.test(static_cast<std::size_t>(level - 1)))
            return;
        m_seen.set(static_cast<std::size_t>(level - 1));

        std::size_t begin = 0;
        std::size_t length = m_valueTrimmed;
        const char first = length > 0 ? m_value[0] : '\0';
        if (length >= 2 && (first == '"' || first == '\'') && m_lastChar == first) {
            begin = 1;
            length -= 2;
        }
        length = std::min(length, kValueLimit);
        const auto value = StrToInt(std::string_view(m_value.data() + begin, length));
        m_table.SetThreshold(level, value.ok() ? value.value() : -1);
    }

    LevelTable &m_table;
    std::bitset<kMaxLevel> m_seen;
    State m_state = State::LineStart;
    bool m_inLevel = false;
    bool m_skipBom = true;
    std::size_t m_position = 0;
    Name m_name;
    // The first characters of the value: enough for the limit plus a quote.
    std::array<char, kValueLimit + 2> m_value{};
    std::size_t m_valueSize = 0;
    std::size_t m_valueTrimmed = 0;
    char m_lastChar = 0;
};

} // namespace

LevelTable ParseLevelTable(std::istream &in) {
    LevelTable table;
    Scanner scanner(table);
    std::string chunk(64 * 1024, '\0');
    while (!scanner.complete() && in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = in.gcount();
        if (got <= 0)
            break;
        scanner.feed(chunk.data(), static_cast<std::size_t>(got));
    }
    scanner.finish();
    return table;
}

LevelTable ParseLevelTable(std::string_view text) {
    LevelTable table;
    Scanner scanner(table);
    scanner.feed(text.data(), text.size());
    scanner.finish();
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
