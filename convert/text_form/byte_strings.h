// A string value of the text (quoted runs and # codes, joined across lines by "+") written into
// the sink as one svString or svLString. AssembleByteString copies the runs in blocks straight
// into the sink's room and fixes the length once; AssembleByteStringPlain is its twin, a byte at
// a time, which tests hold it against. Both leave to the parser every string they cannot take
// whole: one with a code above narrowCeiling (it must be wide) and every malformed one, which
// the parser then reports where it goes wrong.
#pragma once

#include <cstdint>

#include "convert/text_form/byte_sink.h"

namespace quillon {

// Where the string ends (before the blanks after it), or End nullptr with the sink as it was;
// then Wide() tells that a code above narrowCeiling came before anything malformed, so that the
// string can only be wide (or its code out of range).
struct AssembledString {
  const uint8_t* End = nullptr;
  // With End: where the blanks after the string end, where that was seen on the way. Without: the
  // "#" of the code that makes the string wide. Otherwise nullptr. Two pointers, so that the
  // result comes back in registers.
  const uint8_t* After = nullptr;
  bool Wide() const { return End == nullptr && After != nullptr; }
  const uint8_t* BlanksEnd() const { return End != nullptr ? After : nullptr; }
};

// p is at the string's first apostrophe or "#".
AssembledString AssembleByteString(const uint8_t* p, const uint8_t* end, ByteSink& sink,
                                   uint32_t narrowCeiling);
AssembledString AssembleByteStringPlain(const uint8_t* p, const uint8_t* end, ByteSink& sink,
                                        uint32_t narrowCeiling);

}  // namespace quillon
