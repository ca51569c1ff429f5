// SPDX-License-Identifier: GPL-3.0-or-later
// The integer conversion agrees with the plain reading on acceptance, value
// and message.
#include "PlainNumbers.h"
#include "text/NumberText.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const auto model = levelling::StrToInt(text);
    const auto reference = plain::StrToInt(text);
    if (model.ok() != reference.has_value())
        std::abort();
    if (model.ok() && model.value() != *reference)
        std::abort();
    if (!model.ok() && model.error() != "'" + text + "' is not a valid integer value")
        std::abort();
    if (levelling::IsNumber(text) != model.ok())
        std::abort();
    return 0;
}
