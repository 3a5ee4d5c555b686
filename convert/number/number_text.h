// Text of the numeric kinds: 15-digit floating-point text, suffix letters, Int64 and the
// decimal text of integers. The one header of this folder that the rest of the core includes.
//
// The floating-point text rounds exactly, twice: the binary magnitude to 18 decimal digits,
// ties to even, then those to 15, half up. The exact value is scaled by a power of ten into
// [10^17, 10^19) and truncated there, the cheapest way that is exact for it being taken:
//  1. one word: from about 10^-9 to 10^18, where 5^k fits 64 bits, one product and a shift,
//     all inline (most values of a form);
//  2. three words: from about 10^-37 on and up to about 10^45, a two-word power of five times
//     the significand, or a division by a one-word power of five through its reciprocal;
//  3. beyond that a truncated power of five, 5^(55a) from a table, whose bounded error decides
//     the result unless the scaled value lies within 2^-53 of an integer or of a half;
//  4. multi-word arithmetic for those few: the plain way, which tests hold the others against.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "convert/number/extended.h"
#include "convert/number/integer_digits.h"

namespace quillon {

struct ConversionState;

// The text of one number, held in place so that forming it allocates nothing: written
// from Start() on by a cursor kept in a register, then closed at its end by Finish. Room
// for the longest text, "-3.36210314311209E-4932", a suffix letter and the slack that a
// block of 16 digits writes behind the text.
class NumberText {
 public:
  static constexpr int32_t Capacity = 48;
  char* Start() { return chars_.data(); }
  void Finish(const char* end) { size_ = static_cast<int>(end - chars_.data()); }
  std::string_view View() const { return {chars_.data(), static_cast<size_t>(size_)}; }

 private:
  std::array<char, Capacity> chars_;  // not initialised: the view holds only chars written
  int size_ = 0;
};

// General text of an 80-bit extended number with at most 15 significant digits, with
// DecimalMark as it stands at the call. An unnormal value raises EInvalidOp.
NumberText FloatText(const Extended80& value);

// For a property line written in place: the number whose tag (the whole byte) and payload lie
// in the `available` bytes at `value`, its text written at `out`, which has room for
// NumberText::Capacity bytes. Answers the end of the text, `value` moved past the payload;
// nullptr, moving nothing, where the tag is of no number kind, the payload is not all there or
// the value fails (a signalling NaN, an unnormal extended value): EmitNumber takes those.
char* PutNumberInPlace(char* out, const uint8_t*& value, size_t available, char mark);

// Takes one svExtended, svSingle, svCurrency, svDate or svInt64 value (kind: the low seven
// bits of its tag) and writes its text, suffix letter included, with the conversion's
// decimal mark, once it is complete: a value that fails writes none of it.
void EmitNumber(ConversionState& state, uint8_t kind);

}  // namespace quillon
