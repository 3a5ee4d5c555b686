// Text of the numeric kinds: 15-digit floating-point text, suffix letters, Int64.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "convert/conversion_state.h"
#include "convert/number/extended.h"

namespace quillon {

// The text of one number, held in place so that forming it allocates nothing: written
// from Start() on by a cursor kept in a register, then closed at its end by Finish. Room
// for the longest text, "-3.36210314311209E-4932", a suffix letter and the slack that a
// block of 16 digits writes behind the text.
class NumberText {
 public:
  char* Start() { return chars_.data(); }
  void Finish(const char* end) { size_ = static_cast<int>(end - chars_.data()); }
  std::string_view View() const { return {chars_.data(), static_cast<size_t>(size_)}; }

 private:
  std::array<char, 48> chars_;  // not initialised: the view holds only chars written
  int size_ = 0;
};

// General text of an 80-bit extended number with at most 15 significant digits, with
// DecimalMark as it stands at the call. An unnormal value raises EInvalidOp.
NumberText FloatText(const Extended80& value);

// Takes one svExtended, svSingle, svCurrency, svDate or svInt64 value (kind: the low seven
// bits of its tag) and writes its text, suffix letter included, once it is complete: a
// value that fails writes none of it.
void EmitNumber(ConversionState& state, uint8_t kind);

}  // namespace quillon
