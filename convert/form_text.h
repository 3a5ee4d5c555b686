// The conversion core's public surface: binary form file in, text form out.
#pragma once

#include <cstdint>
#include <string>

#include "convert/conversion_options.h"
#include "convert/errors.h"
#include "convert/process_facts.h"
#include "convert/stream.h"

namespace quillon {

// Skips the resource header at the input's position, then converts the binary form stream.
void ResourceFormToText(TStream& input, TStream& output, const ConversionOptions& options = {});

// Converts a binary form stream that stands at its "TPF0" signature.
void BinaryFormToText(TStream& input, TStream& output, const ConversionOptions& options = {});

// The text of nearly every form is at most this many times its input (deep nesting aside): a
// caller that reserves the room up front writes it into a block that never moves.
inline constexpr int64_t TextRoomPerInputByte = 3;

// Signed decimal text, no sign for zero or positive values.
std::string IntegerText(int64_t n);

}  // namespace quillon
