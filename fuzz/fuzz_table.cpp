// SPDX-License-Identifier: GPL-3.0-or-later
// The level-table loader survives any bytes and agrees with the plain,
// line-splitting reading of the same text: read whole, read from a stream,
// read from a stream whose first 64 KiB chunk ends in the middle of it, and
// read whole with every line end made LF, CR or CRLF alike (but for UTF-16).
#include "LevelTable.h"
#include "PlainNumbers.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// The loader reads a stream 64 KiB at a time. Comment lines in front put
// that seam in the middle of the text; a byte-order mark stays in front, and
// behind a UTF-16 one the comments are UTF-16 too. They are long (yet within
// the part of a line the reader keeps) so that the padding costs little next
// to the text itself.
std::string WithSeamInside(const std::string &text) {
    constexpr std::size_t kChunk = 64 * 1024;
    const bool utf8 = text.rfind("\xEF\xBB\xBF", 0) == 0;
    const bool little = text.rfind("\xFF\xFE", 0) == 0;
    const bool big = text.rfind("\xFE\xFF", 0) == 0;
    const std::size_t lead = utf8 ? 3 : little || big ? 2 : 0;
    const std::size_t width = little || big ? 2 : 1;
    static const std::string comments = [] {
        std::string lines;
        while (lines.size() < kChunk)
            lines += ";" + std::string(4094, 'c') + "\n";
        return lines;
    }();
    // A text past two chunks has seams of its own.
    const std::size_t pad = kChunk - std::min(kChunk - 1, lead + (text.size() - lead) / 2);
    const std::size_t characters = std::max<std::size_t>(1, pad / width);
    std::string padded;
    padded.reserve(lead + characters * width + text.size());
    padded.append(text, 0, lead);
    for (std::size_t i = 0; i < characters; ++i) {
        // No comment line runs into the text.
        const char c = i + 1 == characters ? '\n' : comments[i];
        if (little)
            padded.append({c, '\0'});
        else if (big)
            padded.append({'\0', c});
        else
            padded += c;
    }
    return padded.append(text, lead, std::string::npos);
}

// The same lines with every end ("\n", "\r" or "\r\n") made `end`.
std::string WithLineEnds(const std::string &text, const char *end) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') {
            out += text[i];
            continue;
        }
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        out += end;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const auto reference = plain::LevelTable(text);
    std::istringstream stream(text);
    const auto streamed = levelling::ParseLevelTable(stream);
    const auto whole = levelling::ParseLevelTable(text);
    std::istringstream seamStream(WithSeamInside(text));
    const auto seamed = levelling::ParseLevelTable(seamStream);
    // Line ends are changed byte by byte: not in UTF-16 text.
    const bool utf16 = text.rfind("\xFF\xFE", 0) == 0 || text.rfind("\xFE\xFF", 0) == 0;
    const auto endsMadeAlike = [&](const char *end) {
        return utf16 ? whole : levelling::ParseLevelTable(WithLineEnds(text, end));
    };
    const auto lf = endsMadeAlike("\n");
    const auto cr = endsMadeAlike("\r");
    const auto crlf = endsMadeAlike("\r\n");
    for (int level = 1; level <= levelling::kMaxLevel; ++level) {
        const auto expected = reference[static_cast<std::size_t>(level - 1)];
        for (const auto *table : {&streamed, &whole, &seamed, &lf, &cr, &crlf})
            if (table->Threshold(level) != expected)
                std::abort();
    }
    return 0;
}
