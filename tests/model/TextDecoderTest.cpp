// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextDecoder.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

using namespace levelling;
using namespace std::string_literals;

namespace {

// The decoder's output for `bytes` fed in chunks of `chunk` bytes, and the
// largest piece it handed out at once.
struct Decoded {
    std::string text;
    std::size_t largestPiece = 0;
};

// Feeds 5 bytes with a chunk of 2 as pieces of 2, 2 and 1, then calls Finish once. The chunk must
// not be 0, or the loop would never advance. Empty input makes no Feed call at all, so Finish
// alone has to cope with it.
Decoded Decode(std::string_view bytes, std::size_t chunk) {
    TextDecoder decoder;
    Decoded decoded;
    const auto sink = [&](const char *begin, const char *end) {
        decoded.text.append(begin, end);
        decoded.largestPiece =
            std::max(decoded.largestPiece, static_cast<std::size_t>(end - begin));
    };
    for (std::size_t i = 0; i < bytes.size(); i += chunk) {
        const std::size_t stop = std::min(bytes.size(), i + chunk);
        decoder.Feed(bytes.data() + i, bytes.data() + stop, sink);
    }
    // Input can end while its meaning is still open: a lone FF may be the first half of a mark,
    // and only the end of the input settles that it is text. Without this call such a byte could
    // go missing from the result.
    decoder.Finish(sink);
    return decoded;
}

struct DecodeCase {
    const char *name;
    std::string bytes;
    std::string text;
};

TEST(TextDecoder, TheMarkDecidesHowTheBytesRead) {
    // The literals are split after an escape where the next character is a digit that the escape
    // would otherwise swallow. The s suffix keeps embedded NULs, which a plain literal would be
    // cut at. In the surrogate pair case, units D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200
    // = 0x1F600, four bytes in UTF-8.
    const DecodeCase cases[] = {
        {"no mark", "1=5", "1=5"},
        {"nothing at all", "", ""},
        {"a UTF-8 mark, dropped",
         "\xEF\xBB\xBF"
         "1=5",
         "1=5"},
        {"the start of a UTF-8 mark only", "\xEF\xBB\n1", "\xEF\xBB\n1"},
        {"a lone FF byte", "\xFF", "\xFF"},
        {"FF and another byte", "\xFF\x31", "\xFF\x31"},
        {"UTF-16 LE",
         "\xFF\xFE"
         "1\0=\0"
         "5\0"s,
         "1=5"},
        {"UTF-16 BE",
         "\xFE\xFF\0"
         "1\0=\0"
         "5"s,
         "1=5"},
        {"a UTF-16 mark alone", "\xFF\xFE", ""},
        {"a NUL in UTF-16 stays a NUL",
         "\xFF\xFE"
         "5\0\0\0"
         "6\0"s,
         "5\0"
         "6"s},
        {"Cyrillic and a surrogate pair", "\xFF\xFE\x16\x04\x3D\xD8\x00\xDE"s,
         "\xD0\x96\xF0\x9F\x98\x80"},
        {"lone surrogates",
         "\xFF\xFE\x00\xD8"
         "5\0\x00\xDC"s,
         "\xEF\xBF\xBD"
         "5\xEF\xBF\xBD"},
        {"a high surrogate at the end",
         "\xFF\xFE"
         "5\0\x00\xD8"s,
         "5\xEF\xBF\xBD"},
        {"an odd last byte",
         "\xFF\xFE"
         "5\0"
         "7"s,
         "5\xEF\xBF\xBD"},
        {"a second mark is text",
         "\xFF\xFE\xFF\xFE"
         "1\0"s,
         "\xEF\xBB\xBF"
         "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Size 1 splits every mark, code unit and surrogate pair; 3 and 5 cut at odd offsets; 64
        // is longer than any input here, so it arrives whole. The text must be the same each time.
        for (const std::size_t chunk : {1u, 2u, 3u, 5u, 64u}) {
            SCOPED_TRACE(chunk);
            EXPECT_EQ(Decode(c.bytes, chunk).text, c.text);
        }
    }
}

TEST(TextDecoder, LongUtf16TextGoesOutInBoundedPieces) {
    std::string bytes = "\xFE\xFF";
    std::string text;
    for (int i = 0; i < 100'000; ++i) {
        bytes += "\x04\x16"; // Ж
        text += "\xD0\x96";
    }
    // All 200,002 bytes go in through one Feed, so any limit on the piece size has to come from
    // the decoder and not from the chunking.
    const Decoded decoded = Decode(bytes, bytes.size());
    EXPECT_EQ(decoded.text, text);
    EXPECT_LE(decoded.largestPiece, TextDecoder::kPiece);
}

// The one encoder the decoder, the separators and the fuzzers' plain reading
// share: each length at both of its ends, and separators users have.
TEST(Utf8, WritesEachLengthUpToItsLastCodePoint) {
    const struct {
        const char *name;
        char32_t code;
        std::string bytes;
    } cases[] = {
        {"full stop", U'.', "."},
        {"last of one byte", 0x7F, "\x7F"},
        {"first of two bytes", 0x80, "\xC2\x80"},
        {"Arabic decimal separator", 0x66B, "\xD9\xAB"},
        {"last of two bytes", 0x7FF, "\xDF\xBF"},
        {"first of three bytes", 0x800, "\xE0\xA0\x80"},
        {"minus sign", 0x2212, "\xE2\x88\x92"},
        {"last of three bytes", 0xFFFF, "\xEF\xBF\xBF"},
        {"first of four bytes", 0x10000, "\xF0\x90\x80\x80"},
        {"last code point", 0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from a non-empty string shows that the encoder appends and leaves the earlier
        // text alone.
        std::string text = "a";
        AppendUtf8(text, c.code);
        EXPECT_EQ(text, "a" + c.bytes);
        // The buffer has no room for a terminator after the longest code, so the string's extent
        // comes from what EncodeUtf8 returns.
        char out[kMaxUtf8Bytes] = {};
        EXPECT_EQ(std::string(out, EncodeUtf8(c.code, out)), c.bytes);
    }
}

} // namespace
