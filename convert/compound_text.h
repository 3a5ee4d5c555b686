// Text of the compound kinds: lists, sets, collections and binary data.
#pragma once

#include <cstdint>

#include "convert/conversion_state.h"

namespace quillon {

inline constexpr int BinaryRowBytes = 32;

// Two upper-case hexadecimal digits per byte, the high four bits first. BytesToHex uses the
// processor's byte-wise arithmetic for blocks of sixteen where it has it; PortableBytesToHex is
// the word arithmetic it falls back on, declared here so that it is tested on every machine.
void BytesToHex(const uint8_t* bytes, int count, char* text);
void PortableBytesToHex(const uint8_t* bytes, int count, char* text);

void EmitList(ConversionState& state);
void EmitSet(ConversionState& state);
void EmitCollection(ConversionState& state);
void EmitBinary(ConversionState& state);

}  // namespace quillon
