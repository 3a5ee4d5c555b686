// A string value of the text (quoted runs and # codes, joined across lines by "+") written into
// the sink as one svString or svLString. AssembleByteString copies the runs in blocks straight
// into the sink's room and fixes the length once; AssembleByteStringPlain is its twin, a byte at
// a time, which tests hold it against. Both leave to the parser every string they cannot take
// whole: one with a code above narrowCeiling (it must be wide) and every malformed one, which
// the parser then reports where it goes wrong.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "convert/reader.h"
#include "convert/text_form/byte_sink.h"
#include "convert/text_form/quoted_runs.h"
#include "convert/text_form/text_scan.h"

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
// The same for an item of a list, going on to the list's next items of strings: those before
// the last one it takes are written whole, and itemText is where that last one began. Where it
// is left to the parser, the items before it stay in the sink.
AssembledString AssembleStringItems(const uint8_t* p, const uint8_t* end, ByteSink& sink,
                                    uint32_t narrowCeiling, const uint8_t*& itemText);
AssembledString AssembleByteStringPlain(const uint8_t* p, const uint8_t* end, ByteSink& sink,
                                        uint32_t narrowCeiling);

// Most strings of a property line are short and end the line: from the opening apostrophe at p,
// the closing one within the 32 bytes behind it, no other apostrophe, line end or control byte
// before it, and a blank right after it. Such a string is written at out as svString, its length
// and a copy of all 32 bytes, ShortStringBytes in all, and the blank behind it comes back; nullptr
// for any other, which is left to AssembleByteString. The string ends there unless a "+" is the
// first byte after the blanks, which the caller looks at from the next line's start it finds
// apart. ShortStringMargin bytes from p are read. Lanes false is the plain twin of the look at
// the bytes.
inline constexpr ptrdiff_t ShortStringMargin = 34;
inline constexpr size_t ShortStringBytes = 34;

template <bool Lanes = true>
inline const uint8_t* ShortStringBeforeBlank(const uint8_t* p, uint8_t* out) {
  const uint64_t stops = Lanes ? StopBits<2>(p + 1) : StopBitsPlain<2>(p + 1);
  // No stop in the window gives 64, whose byte lies beyond it.
  const int length = std::countr_zero(stops);
  if (length >= 32 || p[1 + length] != '\'' || !char_class::Has(p[2 + length], char_class::Blank))
    return nullptr;
  out[0] = svString;
  out[1] = static_cast<uint8_t>(length);
  std::memcpy(out + 2, p + 1, 32);
  return p + 2 + length;
}

}  // namespace quillon
