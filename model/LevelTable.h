// SPDX-License-Identifier: GPL-3.0-or-later
// The level curve: 150 experience thresholds read from the user's "exp.ini".
//
// The file is an INI text with a section "level" and keys "1" … "150": names
// match without regard to case, blanks around names and values are dropped,
// the first occurrence of a key counts, one pair of enclosing quotes is
// removed, values are cut at 2047 characters. Every value goes through
// StrToInt; whatever cannot be read leaves -1 in its entry. Loading is one
// streaming pass: a line reader splits the bytes into lines, keeping a
// bounded part of each, and a parser reads each line on its own. Time grows
// linearly with the file, memory does not grow at all. The file is never
// written.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <string_view>

namespace levelling {

inline constexpr int kMinLevel = 1;
inline constexpr int kMaxLevel = 150;

class LevelTable {
  public:
    // A fresh table: every entry -1, as if no file had been found.
    LevelTable();

    // Threshold of `level`; levels outside 1 … 150 answer the nearest level's
    // entry, so a lookup can never leave the table.
    std::int32_t Threshold(std::int64_t level) const;
    void SetThreshold(int level, std::int32_t value);

    // Level 0 … 150 reached with total experience `exp`: scanning 1 … 150, the
    // level before the first entry above `exp`; 150 when no entry is above it.
    int LevelByExp(std::int64_t exp) const;

  private:
    std::array<std::int32_t, kMaxLevel> m_entries;
};

// Reads the table from INI text. Never fails: unreadable parts give -1.
LevelTable ParseLevelTable(std::istream &in);
LevelTable ParseLevelTable(std::string_view text);

// Reads the table from a file. A missing or unreadable file, or a folder in
// its place, gives a table of -1.
LevelTable LoadLevelTable(const std::filesystem::path &path);

} // namespace levelling
