// Text of the numeric kinds: 15-digit floating-point text, suffix letters, Int64.
#pragma once

#include <cstdint>
#include <string>

#include "convert/conversion_state.h"
#include "convert/extended.h"

namespace quillon {

// General text of an 80-bit extended number with at most 15 significant digits.
std::string FloatText(const Extended80& value);

void EmitNumber(ConversionState& state, uint8_t kind);

}  // namespace quillon
