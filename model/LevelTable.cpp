// SPDX-License-Identifier: GPL-3.0-or-later
#include "LevelTable.h"

#include "LineSplitter.h"
#include "NumberText.h"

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

// At most this many characters of a value reach the conversion.
constexpr std::size_t kValueLimit = 2047;
// What the splitter keeps must be all the parser can need: blank runs cut
// to the value's length (names are compared without their blanks and a
// single blank inside one already spoils it; the value's cut falls inside so
// long a run), and the longest key ("150"), blanks, "=", blanks, an opening
// quote and a value at its limit. Past that only whether the line goes on,
// and its last character, can matter.
static_assert(LineSplitter::kRunLimit >= kValueLimit);
static_assert(LineSplitter::kLineKeep >=
              3 + LineSplitter::kRunLimit + 1 + LineSplitter::kRunLimit + 1 + kValueLimit);

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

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
        parsed.levelSection = isLevelSection(TrimBlanks(text.substr(1, close - 1)));
        return parsed;
    }
    const auto equals = text.find('=');
    parsed.level = levelOfKey(TrimBlanks(text.substr(0, equals)));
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
    LineSplitter reader;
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
    LineSplitter reader;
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
