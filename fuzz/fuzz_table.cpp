// SPDX-License-Identifier: GPL-3.0-or-later
// The level-table loader survives any bytes and agrees with the plain,
// line-splitting reading of the same text: read whole, read from a stream,
// read from a stream whose first 64 KiB chunk ends in the middle of it, and
// read whole with every line end made LF, CR or CRLF alike.
#include "LevelTable.h"
#include "PlainNumbers.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// The loader reads a stream 64 KiB at a time. Comment lines in front put
// that seam in the middle of the text; a byte-order mark stays in front.
// They are long (yet within the part of a line the reader keeps) so that the
// padding costs little next to the text itself.
std::string withSeamInside(const std::string &text) {
    constexpr std::size_t kChunk = 64 * 1024;
    const std::string bom = "\xEF\xBB\xBF";
    const bool marked = text.compare(0, bom.size(), bom) == 0;
    static const std::string comments = [] {
        std::string lines;
        while (lines.size() < kChunk)
            lines += ";" + std::string(4094, 'c') + "\n";
        return lines;
    }();
    const std::size_t lead = marked ? bom.size() : 0;
    // A text past two chunks has seams of its own.
    const std::size_t pad = kChunk - std::min(kChunk - 1, lead + (text.size() - lead) / 2);
    std::string padded;
    padded.reserve(lead + pad + text.size());
    padded.append(text, 0, lead).append(comments, 0, pad);
    padded.back() = '\n'; // no comment line runs into the text
    return padded.append(text, lead, std::string::npos);
}

// The same lines with every end ("\n", "\r" or "\r\n") made `end`.
std::string withLineEnds(const std::string &text, const char *end) {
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
    std::istringstream seamStream(withSeamInside(text));
    const auto seamed = levelling::ParseLevelTable(seamStream);
    const auto lf = levelling::ParseLevelTable(withLineEnds(text, "\n"));
    const auto cr = levelling::ParseLevelTable(withLineEnds(text, "\r"));
    const auto crlf = levelling::ParseLevelTable(withLineEnds(text, "\r\n"));
    for (int level = 1; level <= levelling::kMaxLevel; ++level) {
        const auto expected = reference[static_cast<std::size_t>(level - 1)];
        for (const auto *table : {&streamed, &whole, &seamed, &lf, &cr, &crlf})
            if (table->Threshold(level) != expected)
                std::abort();
    }
    return 0;
}
