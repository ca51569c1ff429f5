// SPDX-License-Identifier: GPL-3.0-or-later
#include "LevelTable.h"

#include "text/LineSplitter.h"
#include "text/NumberText.h"
#include "text/TextDecoder.h"

#include <algorithm>
#include <bitset>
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

// The reading in two steps: the line splitter keeps a bounded part of each
// line, and a parser reads one line alone. The table itself only remembers
// the section it is in and the keys seen.

// At most this many characters of a value reach the conversion: the profile
// API copies into a buffer of 2048 with its terminating NUL.
constexpr std::size_t kValueLimit = 2047;
// What the splitter keeps must be all the parser can need: blank runs cut
// to the value's length (names are compared without their blanks and a
// single blank inside one already spoils it; the value's cut falls inside so
// long a run), and the longest key ("150"), blanks, "=", blanks, an opening
// quote and one character more than a value's limit, so that a value the
// splitter cuts is known to be longer than that. Past that only whether the
// value goes on, its last character, and whether a "]" came can matter.
static_assert(LineSplitter::kRunLimit >= kValueLimit);
static_assert(LineSplitter::kLineKeep >=
              3 + LineSplitter::kRunLimit + 1 + LineSplitter::kRunLimit + 1 + kValueLimit + 1);

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// What a line says.
struct Parsed {
    enum class Kind { Nothing, Section, Entry };
    Kind kind = Kind::Nothing;
    bool levelSection = false; // Section: the header names "level"
    int level = 0;             // Entry: the key, 1 … 150
    std::string_view value;    // Entry: the value as the profile API copies it
};

bool IsLevelSection(std::string_view name) {
    constexpr std::string_view kLevel = "level";
    if (name.size() != kLevel.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (Lower(name[i]) != kLevel[i])
            return false;
    return true;
}

// "1" … "150" exactly: no sign, no leading zero.
int LevelOfKey(std::string_view key) {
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

// A name or value ends at its first NUL.
std::string_view UpToNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

// A line that starts with "[": a header when it holds a "]". The name runs
// from after "[" to the last "]", loses its blanks, and ends at a NUL.
Parsed ParseHeader(const SplitLine &line) {
    const std::string_view text = line.text;
    const auto close = text.rfind(']');
    Parsed parsed;
    if (close == std::string_view::npos && !line.droppedBracket)
        return parsed; // a key line, and no level's
    parsed.kind = Parsed::Kind::Section;
    const auto nul = text.find('\0');
    if (!line.droppedBracket && (nul == std::string_view::npos || nul > close)) {
        parsed.levelSection = IsLevelSection(TrimBlanks(text.substr(1, close - 1)));
        return parsed;
    }
    // The last "]" lies behind a NUL, or past the kept bytes: the name is
    // what comes before the NUL, if it is among the kept bytes at all.
    std::string_view name = text.substr(1);
    while (!name.empty() && IsBlank(name.front()))
        name.remove_prefix(1);
    parsed.levelSection =
        name.find('\0') != std::string_view::npos && IsLevelSection(UpToNul(name));
    return parsed;
}

// The value as GetPrivateProfileString copies it: one pair of enclosing
// quotes removed, at most kValueLimit characters. It drops the closing quote
// as the last character it copied, so a quoted value of exactly
// kValueLimit + 1 characters after its opening quote loses its last digit
// instead. `goesOn`: the value is longer than what was kept of it, and ends
// in `last`.
std::string_view CopiedValue(std::string_view value, bool goesOn, char last) {
    if (!value.empty()) {
        const char quote = value.front();
        const char end = goesOn ? last : value.back();
        if ((quote == '"' || quote == '\'') && end == quote && (goesOn || value.size() >= 2)) {
            const std::string_view inner = value.substr(1);
            if (goesOn || inner.size() > kValueLimit + 1)
                return inner.substr(0, kValueLimit);
            return inner.substr(0, std::min(inner.size(), kValueLimit) - 1);
        }
    }
    return value.substr(0, kValueLimit);
}

// A comment (";"), a header (see ParseHeader) or "key=value" (a line without
// "=" is a key with an empty value). Names and values lose their blanks and
// end at a NUL.
Parsed ParseLine(const SplitLine &line) {
    const std::string_view text = line.text;
    if (text.empty() || text.front() == ';')
        return Parsed();
    if (text.front() == '[')
        return ParseHeader(line);
    Parsed parsed;
    const auto equals = text.find('=');
    parsed.level = LevelOfKey(UpToNul(TrimBlanks(text.substr(0, equals))));
    if (parsed.level == 0)
        return parsed;
    parsed.kind = Parsed::Kind::Entry;
    if (equals == std::string_view::npos)
        return parsed;
    // The line's end is the value's end: blanks there are already gone, and
    // blanks at the end of a cut line's kept bytes lie inside the value.
    std::string_view value = text.substr(equals + 1);
    while (!value.empty() && IsBlank(value.front()))
        value.remove_prefix(1);
    const auto nul = value.find('\0');
    parsed.value = nul != std::string_view::npos ? CopiedValue(value.substr(0, nul), false, 0)
                                                 : CopiedValue(value, line.cut, line.last);
    return parsed;
}

// Applies parsed lines: keys count inside the first "level" section, the
// first occurrence of each. The profile API looks no further than the first
// section of a name.
class TableBuilder {
  public:
    explicit TableBuilder(LevelTable &table) : m_table(table) {}

    // Nothing later in the file can change the table.
    bool Complete() const { return m_seen.all() || (m_levelSeen && !m_inLevel); }

    void operator()(const SplitLine &line) {
        const Parsed parsed = ParseLine(line);
        if (parsed.kind == Parsed::Kind::Section) {
            m_inLevel = parsed.levelSection && !m_levelSeen;
            m_levelSeen = m_levelSeen || parsed.levelSection;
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
    bool m_levelSeen = false;
};

// The whole way from bytes to entries: decoded, split into lines, applied.
class TableReader {
  public:
    explicit TableReader(LevelTable &table) : m_builder(table) {}

    bool Complete() const { return m_builder.Complete(); }

    void Feed(const char *p, const char *end) {
        m_decoder.Feed(p, end, [this](const char *b, const char *e) { Split(b, e); });
    }

    void Finish() {
        m_decoder.Finish([this](const char *b, const char *e) { Split(b, e); });
        m_splitter.Finish(m_builder);
    }

  private:
    void Split(const char *p, const char *end) { m_splitter.Feed(p, end, m_builder); }

    TableBuilder m_builder;
    TextDecoder m_decoder;
    LineSplitter m_splitter;
};

} // namespace

LevelTable ParseLevelTable(std::istream &in) {
    LevelTable table;
    TableReader reader(table);
    std::string chunk(64 * 1024, '\0');
    while (!reader.Complete() && in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = in.gcount();
        if (got <= 0)
            break;
        reader.Feed(chunk.data(), chunk.data() + got);
    }
    reader.Finish();
    return table;
}

LevelTable ParseLevelTable(std::string_view text) {
    LevelTable table;
    TableReader reader(table);
    reader.Feed(text.data(), text.data() + text.size());
    reader.Finish();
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
