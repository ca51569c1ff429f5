// SPDX-License-Identifier: GPL-3.0-or-later
// Reads level tables two ways and compares them: through the Windows profile
// API (GetPrivateProfileStringA, section "level", keys "1" … "150", a
// 2048-character buffer, each answer then through StrToInt) and through the
// program's own loader. The tables are the files named on the command line
// (folders: every *.ini inside) and, with --generate, files made here from a
// seed: several sections, every header, key and value form, every line end,
// no mark, a UTF-8 mark or a UTF-16 one of either byte order.
//
// profile_agreement [--seed N] [--generate COUNT FOLDER] [FILE_OR_FOLDER...]
//
// Prints each difference and the seed, and exits 1 when any was found. Text
// the API would turn into digits by its best-fit conversion to the ANSI code
// page (full-width digits and signs) is not generated: the loader reads every
// file's characters as it reads plain bytes.
#include "LevelTable.h"
#include "text/NumberText.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;
using namespace std::string_view_literals;

namespace {

// --- The generator -------------------------------------------------------

class Generator {
  public:
    explicit Generator(std::uint64_t seed) : m_random(seed) {}

    // A file's bytes: lines of every kind under one of the four encodings.
    std::string file() {
        std::string text;
        const int ends = below(4); // LF, CRLF, CR, or mixed
        const int lines = 1 + below(6);
        for (int i = 0; i < lines; ++i) {
            text += below(4) == 0 ? otherLine() : entryLine();
            text += lineEnd(ends);
        }
        const int sections = 1 + below(5);
        for (int s = 0; s < sections; ++s) {
            text += header() + lineEnd(ends);
            const int entries = below(20);
            for (int i = 0; i < entries; ++i)
                text += (below(5) == 0 ? otherLine() : entryLine()) + lineEnd(ends);
        }
        if (below(3) == 0) // no end after the last line
            text.resize(text.size() - 1);
        return encode(text);
    }

  private:
    int below(int n) { return static_cast<int>(m_random() % static_cast<std::uint64_t>(n)); }
    std::string pick(std::initializer_list<std::string_view> choices) {
        return std::string(choices.begin()[below(static_cast<int>(choices.size()))]);
    }
    std::string blanks() { return pick({"", "", " ", "\t", "  \t ", "\v", "\f", "\x1a"}); }

    std::string lineEnd(int ends) {
        static const char *const kinds[] = {"\n", "\r\n", "\r"};
        return ends < 3 ? kinds[ends] : kinds[below(3)];
    }

    std::string header() {
        const std::string name = pick({"level", "LEVEL", "LeVeL", "level", "level", "other",
                                       "levels", "lev el", "level]", "[level", "lev\0el"sv, ""});
        switch (below(12)) {
        case 0:
            return "[" + name; // no "]": not a header
        case 1:
            return "[" + blanks() + name + blanks() + "]]";
        case 2:
            return "[" + name + "] ; " + pick({"x", "]", "[level]", "Уровень"});
        case 3:
            return "[" + name + "]x]";
        case 4:
            return "[" + name + "\0junk]"s;
        case 5:
            return "[" + name + " \0]"s;
        case 6:
            return "[[" + name + "]";
        default:
            return blanks() + "[" + blanks() + name + blanks() + "]" + blanks();
        }
    }

    std::string key() {
        const int level = below(4) == 0 ? 1 + below(155) : 1 + below(12);
        const std::string digits = std::to_string(level);
        switch (below(14)) {
        case 0:
            return "0" + digits;
        case 1:
            return "+" + digits;
        case 2:
            return digits + "\0"s;
        case 3:
            return digits + "\0junk"s;
        case 4:
            return digits + " \0"s;
        case 5:
            return digits + "x";
        default:
            return blanks() + digits + blanks();
        }
    }

    std::string number() {
        switch (below(4)) {
        case 0:
            return pick({"0",           "-0",        "2147483647", "2147483648", "-2147483648",
                         "-2147483649", "$FFFFFFFF", "$100000000", "0x1f",       "X1F",
                         "x1f",         "$1F",       "-$10",       "+7",         "007",
                         "1e3",         "12ab",      "",           "+",          "-",
                         "$",           "0x",        "Жук",        "5Ж",         "100 apples",
                         "1 2"});
        case 1:
            return std::to_string(static_cast<std::int32_t>(m_random()));
        default:
            return std::to_string(below(100000));
        }
    }

    std::string value() {
        const std::string n = number();
        switch (below(16)) {
        case 0:
            return "\"" + n + "\"";
        case 1:
            return "'" + n + "'";
        case 2:
            return "\"" + n + "'";
        case 3:
            return "\" " + n + "\"";
        case 4:
            return pick({"\"", "'", "\"\"", "''"});
        case 5:
            return n + "\0"s + pick({"", "2=20", " ", "x"});
        case 6:
            return n + " \0"s;
        case 7:
            return "\"" + n + "\0\""s;
        case 8: {
            // Around the 2047-character cut, quoted or not.
            const std::size_t zeros = 2043 + static_cast<std::size_t>(below(7));
            const std::string digits = std::string(zeros, '0') + "5";
            return below(2) == 0 ? digits : "\"" + digits + "\"";
        }
        case 9:
            return " " + n + std::string(static_cast<std::size_t>(below(3000)), ' ');
        default:
            return blanks() + n + blanks();
        }
    }

    std::string entryLine() {
        if (below(10) == 0)
            return key(); // no "=": a key without a value
        return key() + pick({"=", "=", " = ", "\t=\t", "\v=\f", "  ="}) + value();
    }

    std::string otherLine() {
        return pick({"", "   ", "; a comment", ";1=5", "# x", "=5", "junk", "Привет", "\x1a",
                     "\0"sv, "1", "[level", "[ other", "漢字=1",
                     "2\xe2\x80\x8b=3"}); // a zero-width space after the key
    }

    // The text is UTF-8; a quarter of the files get a UTF-8 mark, a quarter
    // UTF-16 LE, a quarter UTF-16 BE (some with a second mark after the
    // first, which is then text), the rest stay as they are.
    std::string encode(const std::string &text) {
        switch (below(4)) {
        case 0:
            return "\xEF\xBB\xBF" + text;
        case 1:
        case 2: {
            const bool little = below(2) == 0;
            std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
            std::u16string units = toUtf16(text);
            if (below(8) == 0)
                units.insert(units.begin(), u'\xFEFF');
            if (below(8) == 0)
                units += u"\n;\U0001F600"; // a pair of surrogates
            for (char16_t unit : units) {
                const char low = static_cast<char>(unit & 0xFF);
                const char high = static_cast<char>(unit >> 8);
                out += little ? std::string{low, high} : std::string{high, low};
            }
            return out;
        }
        default:
            return text;
        }
    }

    static std::u16string toUtf16(const std::string &text) {
        std::u16string units;
        for (std::size_t i = 0; i < text.size();) {
            const auto byte = static_cast<unsigned char>(text[i]);
            const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
            char32_t c = length == 1 ? byte : byte & (0x3F >> (length - 1));
            for (int k = 1; k < length; ++k)
                c = (c << 6) |
                    (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
            i += static_cast<std::size_t>(length);
            if (c >= 0x10000) {
                c -= 0x10000;
                units += static_cast<char16_t>(0xD800 + (c >> 10));
                units += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
            } else {
                units += static_cast<char16_t>(c);
            }
        }
        return units;
    }

    std::mt19937_64 m_random;
};

// --- The comparison ------------------------------------------------------

// An answer as it can be read on a terminal.
std::string printable(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 60)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    if (text.size() > 60)
        out += "… (" + std::to_string(text.size()) + " characters)";
    return out;
}

struct Tally {
    int read = 0; // entries the API reads as a number
    int differences = 0;
};

// Compares one file; prints and counts its differences.
Tally compare(const fs::path &file) {
    // The profile API looks for a bare name in the Windows folder: always a
    // full path.
    const std::string path = fs::absolute(file).string();
    const levelling::LevelTable loaded = levelling::LoadLevelTable(file);
    Tally tally;
    for (int level = levelling::kMinLevel; level <= levelling::kMaxLevel; ++level) {
        char buffer[2048];
        const std::string key = std::to_string(level);
        const DWORD length =
            GetPrivateProfileStringA("level", key.c_str(), "", buffer, sizeof buffer, path.c_str());
        const std::string_view answer(buffer, length);
        const auto number = levelling::StrToInt(answer);
        const std::int32_t expected = number.ok() ? number.value() : -1;
        tally.read += number.ok();
        if (loaded.Threshold(level) == expected)
            continue;
        if (++tally.differences <= 5)
            std::printf("%s: level %d: profile API \"%s\" gives %d, the loader %d\n", path.c_str(),
                        level, printable(answer).c_str(), expected, loaded.Threshold(level));
    }
    return tally;
}

std::vector<fs::path> tablesIn(const fs::path &place) {
    std::vector<fs::path> tables;
    if (!fs::is_directory(place)) {
        tables.push_back(place);
        return tables;
    }
    for (const auto &entry : fs::directory_iterator(place))
        if (entry.is_regular_file() && entry.path().extension() == ".ini")
            tables.push_back(entry.path());
    std::sort(tables.begin(), tables.end());
    return tables;
}

} // namespace

int main(int argc, char **argv) {
    std::uint64_t seed =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    int generated = 0;
    fs::path generatedFolder;
    std::vector<fs::path> tables;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--seed" && i + 1 < argc) {
            seed = std::stoull(argv[++i]);
        } else if (argument == "--generate" && i + 2 < argc) {
            generated = std::stoi(argv[++i]);
            generatedFolder = argv[++i];
        } else {
            for (const auto &table : tablesIn(argument))
                tables.push_back(table);
        }
    }
    if (generated > 0) {
        fs::remove_all(generatedFolder);
        fs::create_directories(generatedFolder);
        Generator generator(seed);
        for (int i = 0; i < generated; ++i) {
            const auto path = generatedFolder / ("mixed_" + std::to_string(i) + ".ini");
            std::ofstream(path, std::ios::binary) << generator.file();
            tables.push_back(path);
        }
    }
    if (tables.empty()) {
        std::puts("no tables to compare");
        return 2;
    }
    int differentFiles = 0;
    Tally total;
    for (const auto &table : tables) {
        const Tally tally = compare(table);
        total.read += tally.read;
        total.differences += tally.differences;
        differentFiles += tally.differences > 0;
    }
    std::printf("%zu tables (%d generated from seed %llu), %d entries read as numbers by the "
                "profile API: %d entries differ, in %d tables\n",
                tables.size(), generated, static_cast<unsigned long long>(seed), total.read,
                total.differences, differentFiles);
    return total.differences == 0 ? 0 : 1;
}
