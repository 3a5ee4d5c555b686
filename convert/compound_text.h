// Text of the compound kinds: lists, sets, collections and binary data.
#pragma once

#include <cstdint>

#include "convert/conversion_state.h"

namespace quillon {

inline constexpr int BinaryRowBytes = 32;

// Two upper-case hexadecimal digits per byte, the high four bits first.
void BytesToHex(const uint8_t* bytes, int count, char* text);

void EmitList(ConversionState& state);
void EmitSet(ConversionState& state);
void EmitCollection(ConversionState& state);
void EmitBinary(ConversionState& state);

}  // namespace quillon
