// SPDX-License-Identifier: GPL-3.0-or-later
// The level curve: 150 experience thresholds read from the user's "exp.ini".
//
// The file is an INI text with a section "level" and keys "1" … "150", read
// as the Windows profile API (GetPrivateProfileStringA with a buffer of 2048,
// as Wine 8 has it) reads it:
// - Text: a UTF-8 byte-order mark is dropped; behind a UTF-16 mark of either
//   byte order the text is UTF-16 and is read as the same text in UTF-8.
//   Otherwise the bytes are read as they are. Lines end at CR, LF or CRLF.
//   Only ASCII characters mean anything to the rules below and to StrToInt.
//   (The API hands text from a UTF-16 or UTF-8 file back in the ANSI code
//   page, by a best fit that makes look-alikes such as full-width digits
//   ASCII; this reader reads them as the characters they are.)
// - Blanks (space, tab, vertical tab, form feed, 0x1A) around lines, names
//   and values are dropped.
// - A line starting with "[" is a header when it holds a "]": the section's
//   name runs from after "[" to the line's last "]". Without a "]" it is no
//   header (and no key of a level).
// - Only the first section named "level" counts; a later one, in any case, is
//   ignored whole. In it, the first occurrence of each key counts.
// - Names match without regard to case; a key is exactly "1" … "150".
// - A NUL ends the name or value it stands in ("1=10<NUL>2=20" gives level 1
//   the value 10).
// - One pair of enclosing quotes is removed and values are cut at 2047
//   characters; the closing quote goes as the last character copied, so a
//   quoted value of 2048 characters after its opening quote loses its last
//   one instead.
// Every value goes through StrToInt; whatever cannot be read leaves -1 in its
// entry. Loading is one streaming pass: a decoder turns the bytes into text,
// a line reader splits it into lines, keeping a bounded part of each, and a
// parser reads each line on its own. Reading stops once the "level" section
// has ended. Time grows linearly with the file, memory does not grow at all.
// The file is never written.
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
