// Text of the string kinds: quoted runs, # codes and segments of at most 64 characters.
#pragma once

#include <string_view>

#include "convert/conversion_state.h"

namespace quillon {

inline constexpr int StringSegmentLimit = 64;

enum class ByteKind { Single, Lead, Trail };

// The kind of the byte at a position counted from 1, by the process's lead-byte facts.
ByteKind ByteKindAt(std::string_view text, int64_t position);

void EmitString(ConversionState& state);
void EmitWideString(ConversionState& state);

}  // namespace quillon
