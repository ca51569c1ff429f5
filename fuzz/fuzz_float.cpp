// SPDX-License-Identifier: GPL-3.0-or-later
// The decimal conversion agrees with the plain reading on acceptance, value
// (bit for bit, sign of zero included) and message.
#include "FuzzInput.h"
#include "HardwareExtended.h"
#include "PlainNumbers.h"
#include "text/NumberText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const auto input = fuzzing::Split(data, size);
    const auto model = levelling::StrToFloat(input.text, input.separator);
    const auto reference = plain::StrToFloat(input.text, levelling::SeparatorText(input.separator));
    if (model.ok() != reference.has_value())
        std::abort();
    if (model.ok()) {
        // Bit for bit: the sign of zero too.
        const levelling::Extended expected = levelling::testing::FromHardware(*reference);
        if (model.value().SignExponentBits() != expected.SignExponentBits() ||
            model.value().SignificandBits() != expected.SignificandBits())
            std::abort();
    } else if (model.error() != "'" + input.text + "' is not a valid floating point value") {
        std::abort();
    }
    return 0;
}
