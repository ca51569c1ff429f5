// SPDX-License-Identifier: GPL-3.0-or-later
#include "LevelTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace levelling;
using namespace std::string_literals;

namespace {

const std::filesystem::path kData = TEST_DATA_DIR;

// Entries 1 … n of the table, for comparing a file's first levels at once.
std::vector<std::int32_t> firstEntries(const LevelTable &table, int n) {
    std::vector<std::int32_t> entries;
    for (int level = 1; level <= n; ++level)
        entries.push_back(table.Threshold(level));
    return entries;
}

void ExpectRestUnread(const LevelTable &table, int from) {
    for (int level = from; level <= kMaxLevel; ++level) {
        SCOPED_TRACE(level);
        ASSERT_EQ(table.Threshold(level), -1);
    }
}

struct FileCase {
    const char *file;
    std::vector<std::int32_t> entries;
};

// Each file as the Windows profile API reads it (tests/windows compares the
// same files with the API itself under Wine).
TEST(LoadLevelTable, ReadsEachFileAsTheProfileApi) {
    const FileCase cases[] = {
        {"partial.ini", {0, 100}},
        {"bom.ini", {0, 100}},
        {"crlf.ini", {0, 100, 250}},
        {"case.ini", {7, 8, -1, -1}},
        {"duplicate_key.ini", {5, -1, -1}},
        {"second_level_section.ini", {10, 20, -1, -1, -1}},
        {"quotes.ini", {12, 13, -1, 15, -1, 16}},
        {"quoted_value_at_limit.ini", {5, 0, 0}},
        {"junk_values.ini", {-1, -1, 100, 100, -1, -1, -5, 16, -1, 6}},
        {"control_blanks.ini", {5, 6, 7, 8}},
        {"utf16le_bom.ini", {0, 100, 250, 400, -1}},
        {"utf16be_bom.ini", {0, 100, 250, 400, -1}},
        {"header_unclosed.ini", {-1, -1, 3, 4}},
        {"header_brackets.ini", {-1, -1, 3, -1, -1}},
        {"nul_in_value.ini", {10, -1, 30, -1, -1, 6, -1, -1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const LevelTable table = LoadLevelTable(kData / c.file);
        const int n = static_cast<int>(c.entries.size());
        EXPECT_EQ(firstEntries(table, n), c.entries);
        ExpectRestUnread(table, n + 1);
    }
}

TEST(LoadLevelTable, MissingFileOrFolderGivesMinusOneEverywhere) {
    ExpectRestUnread(LoadLevelTable(kData / "no_such_file.ini"), 1);
    ExpectRestUnread(LoadLevelTable(kData), 1);
}

TEST(LoadLevelTable, ReadsAllHundredFiftyKeysAndNeverWritesTheFile) {
    std::ostringstream text;
    text << "[level]\n";
    for (int level = kMaxLevel; level >= 1; --level)
        text << level << '=' << level * 10 << '\n';
    const auto path = std::filesystem::path(::testing::TempDir()) / "full_table.ini";
    {
        std::ofstream out(path, std::ios::binary);
        out << text.str();
    }
    const auto before = std::filesystem::last_write_time(path);
    const LevelTable table = LoadLevelTable(path);
    for (int level = 1; level <= kMaxLevel; ++level)
        ASSERT_EQ(table.Threshold(level), level * 10);
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text.str());
}

TEST(ParseLevelTable, CutsValuesAt2047Characters) {
    // 2047 characters reach the conversion; the 2048th is cut off.
    const std::string fits = "[level]\n1=" + std::string(2046, '0') + "5\n";
    EXPECT_EQ(ParseLevelTable(fits).Threshold(1), 5);
    const std::string cut = "[level]\n1=" + std::string(2047, '0') + "5\n";
    EXPECT_EQ(ParseLevelTable(cut).Threshold(1), 0);
    // The closing quote goes as the last character copied: when it falls
    // just past the cut, the last digit goes instead.
    const std::string quoted = "[level]\n1=\"" + std::string(2045, '0') + "5\"\n";
    EXPECT_EQ(ParseLevelTable(quoted).Threshold(1), 5);
    const std::string quotedPast = "[level]\n1=\"" + std::string(2046, '0') + "5\"\n";
    EXPECT_EQ(ParseLevelTable(quotedPast).Threshold(1), 0);
    const std::string longJunk = "[level]\n1=" + std::string(10'000, 'z') + "\n2=3\n";
    EXPECT_EQ(firstEntries(ParseLevelTable(longJunk), 2), (std::vector<std::int32_t>{-1, 3}));
}

TEST(ParseLevelTable, LinesAcrossReadChunksReadAsWhole) {
    // The file is read in 64 KiB chunks; shift the lines across the seam.
    for (std::size_t pad = 65'520; pad <= 65'540; ++pad) {
        SCOPED_TRACE(pad);
        const std::string text =
            ";" + std::string(pad, 'c') + "\r\n[ level ]\r\n1 = \"12345\"  \r\n2=$1F\n";
        std::istringstream in(text);
        const LevelTable table = ParseLevelTable(in);
        ASSERT_EQ(firstEntries(table, 3), (std::vector<std::int32_t>{12345, 31, -1}));
    }
    std::istringstream bomOnly("\xef\xbb\xbf");
    ExpectRestUnread(ParseLevelTable(bomOnly), 1);
}

// The units with a byte-order mark in front, in either byte order.
std::string Utf16(std::u16string_view units, bool little) {
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : units) {
        const auto low = static_cast<char>(unit & 0xFF);
        const auto high = static_cast<char>(unit >> 8);
        bytes += little ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

TEST(ParseLevelTable, Utf16ReadsAsTheSameTextWouldAnywhere) {
    // Cyrillic in a value spoils it as in any file; a surrogate pair in a
    // comment is just text.
    const std::u16string table =
        u"[level]\r\n1=10\r\n; \U0001F600\r\n2 = \"20\"\r\n3=$1E\r\n4=\u0416\r\n[level]\r\n5=1\r\n";
    const std::vector<std::int32_t> expected{10, 20, 30, -1, -1};
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        EXPECT_EQ(firstEntries(ParseLevelTable(Utf16(table, little)), 5), expected);
        // A comment line in front puts the 64 KiB read chunk's seam at each
        // unit of the table in turn, the surrogate pair's middle among them.
        for (std::size_t pad = 32'700; pad <= 32'770; ++pad) {
            SCOPED_TRACE(pad);
            std::istringstream in(Utf16(u";" + std::u16string(pad, u'c') + u"\n" + table, little));
            ASSERT_EQ(firstEntries(ParseLevelTable(in), 5), expected);
        }
    }
}

struct LongLineCase {
    const char *name;
    std::string text;
    int level;
    std::int32_t value;
};

TEST(ParseLevelTable, LongLinesReadAsTheirWholeText) {
    // Only a bounded part of a line is kept; these lines reach past it, in one
    // piece and across a read chunk's seam.
    const std::string blanks(5000, ' ');
    const std::string digits(5000, '7');
    const LongLineCase cases[] = {
        {"blanks before the equals sign", "[level]\n1" + blanks + blanks + "=5", 1, 5},
        {"tabs after the equals sign", "[level]\n1=" + std::string(10'000, '\t') + "5", 1, 5},
        {"blanks around the section name", "[" + blanks + "LeVeL" + blanks + "]\n1=5", 1, 5},
        {"a section name going on after blanks", "[level" + blanks + "x]\n1=5", 1, -1},
        {"a header without its bracket, ending in blanks", "[level" + blanks + "\n1=5", 1, -1},
        {"a header whose last bracket comes long after the first",
         "[level]" + digits + digits + "]\n1=5", 1, -1},
        {"a section name ending at a NUL, its bracket long after",
         "[level\0"s + digits + digits + "]\n1=5", 1, 5},
        {"a key ending at a NUL, its equals sign long after",
         "[level]\n1\0"s + digits + digits + "=5", 1, 5},
        {"a quoted value cut after leading blanks",
         "[level]\n1=\"" + std::string(2046, ' ') + "5" + digits + "\"", 1, 5},
        {"the same without its closing quote",
         "[level]\n1=\"" + std::string(2046, ' ') + "5" + digits, 1, -1},
        {"a value cut inside a blank run", "[level]\n1=5" + blanks + "x", 1, -1},
        {"a value followed by blanks only", "[level]\n1=5" + blanks + blanks, 1, 5},
        {"a key going on past the blanks", "[level]\n1" + blanks + "2=5", 1, -1},
        {"a long quoted value ending at a NUL",
         "[level]\n1=\"" + std::string(2046, ' ') + "5" + digits + "\"\0x"s, 1, 5},
        {"the same with a blank before the NUL",
         "[level]\n1=\"" + std::string(2046, ' ') + "5" + digits + "\" \0x"s, 1, -1},
        {"the longest key, blanks both sides of the equals sign, a long quoted value",
         "[level]\n150" + blanks + "=" + blanks + "\"" + std::string(2046, ' ') + "5" + digits +
             "\"",
         150, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseLevelTable(c.text).Threshold(c.level), c.value);
        // A comment line that puts the 64 KiB seam in the middle of the text.
        const std::size_t pad = 65'536 - c.text.size() / 2 - 2;
        std::istringstream in(";" + std::string(pad, 'c') + "\n" + c.text);
        EXPECT_EQ(ParseLevelTable(in).Threshold(c.level), c.value);
    }
}

TEST(ParseLevelTable, ToleratesHostileText) {
    // No newline at the end, a NUL byte, lone CRs.
    const std::string text = "[level]\n1=1\r2=2\n3=3\0x\n4=4"s;
    EXPECT_EQ(firstEntries(ParseLevelTable(text), 4), (std::vector<std::int32_t>{1, 2, 3, 4}));
    // Keys before any section, and a near-miss section name, are ignored.
    EXPECT_EQ(ParseLevelTable("1=5\n[levels]\n1=6\n").Threshold(1), -1);
    // A lone byte-order-mark prefix that is not one does not eat the text.
    EXPECT_EQ(ParseLevelTable("\xef[level]\n1=1\n").Threshold(1), -1);
    EXPECT_EQ(ParseLevelTable("\xef\xbb\n[level]\n1=1\n").Threshold(1), 1);
}

TEST(LevelTable, ThresholdNeverLeavesTheTable) {
    LevelTable table;
    table.SetThreshold(1, 11);
    table.SetThreshold(150, 1500);
    EXPECT_EQ(table.Threshold(0), 11);
    EXPECT_EQ(table.Threshold(-2147483648LL), 11);
    EXPECT_EQ(table.Threshold(151), 1500);
    EXPECT_EQ(table.Threshold(INT64_MAX), 1500);
}

TEST(LevelByExp, ScansForTheFirstThresholdAbove) {
    LevelTable empty;
    EXPECT_EQ(empty.LevelByExp(-1), 150);
    EXPECT_EQ(empty.LevelByExp(INT64_MAX), 150);
    EXPECT_EQ(empty.LevelByExp(-2), 0);

    const LevelTable partial = LoadLevelTable(kData / "partial.ini");
    EXPECT_EQ(partial.LevelByExp(50), 1);
    EXPECT_EQ(partial.LevelByExp(100), 150); // no later entry exceeds 100
    EXPECT_EQ(partial.LevelByExp(-5), 0);

    LevelTable ascending;
    for (int level = 1; level <= kMaxLevel; ++level)
        ascending.SetThreshold(level, level <= 10 ? level * 50 : 620 + (level - 11) * 120);
    EXPECT_EQ(ascending.LevelByExp(500), 10);
    EXPECT_EQ(ascending.LevelByExp(619), 10);
    EXPECT_EQ(ascending.LevelByExp(620), 11);
    EXPECT_EQ(ascending.LevelByExp(INT64_MIN), 0);
    EXPECT_EQ(ascending.LevelByExp(INT64_MAX), 150);
}

} // namespace
