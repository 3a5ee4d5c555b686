// Text of the numeric kinds: 15-digit floating-point text, suffix letters, Int64.
#pragma once

#include <cstdint>
#include <string>

#include "convert/conversion_state.h"
#include "convert/extended.h"

namespace quillon {

// General text of an 80-bit extended number with at most 15 significant digits, with
// DecimalMark as it stands at the call. An unnormal value raises EInvalidOp.
std::string FloatText(const Extended80& value);

// Takes one svExtended, svSingle, svCurrency, svDate or svInt64 value (kind: the low seven
// bits of its tag) and writes its text, suffix letter included, with one EmitText.
void EmitNumber(ConversionState& state, uint8_t kind);

}  // namespace quillon
