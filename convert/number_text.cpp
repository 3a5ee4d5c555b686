#include "convert/number_text.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "convert/decimal_rounding.h"
#include "convert/errors.h"
#include "convert/integer_digits.h"
#include "convert/process_facts.h"

namespace quillon {

namespace {
constexpr uint64_t TenToThe14 = 100000000000000u;
constexpr uint64_t TenToThe15 = 1000000000000000u;
constexpr int MaxDigits = 15;

// Room for the longest text, "-3.36210314311209E-4932", and a suffix letter; the text of
// a value is complete before any of it is written.
class NumberBuffer {
 public:
  void Put(char c) { chars_[size_++] = c; }
  void Put(std::string_view s) {
    std::copy(s.begin(), s.end(), chars_.begin() + size_);
    size_ += static_cast<int>(s.size());
  }
  void PutRepeated(char c, int count) {
    std::fill_n(chars_.begin() + size_, count, c);
    size_ += count;
  }
  std::string_view View() const { return {chars_.data(), static_cast<size_t>(size_)}; }

 private:
  std::array<char, 24> chars_{};
  int size_ = 0;
};

// The digit string D without trailing zeros, and the exponent P: |x| = 0.D × 10^P.
struct FifteenDigits {
  std::array<char, MaxDigits> Digits{};
  int Count = 0;
  int32_t Exponent = 0;

  std::string_view Span(int from, int to) const {
    return {Digits.data() + from, static_cast<size_t>(to - from)};
  }
};

// The second rounding: the 16th digit decides, half up; the 17th and 18th play no part.
FifteenDigits CutToFifteenDigits(EighteenDigits n) {
  uint64_t m = n.Digits / 1000;
  if ((n.Digits / 100) % 10 >= 5) ++m;
  FifteenDigits d;
  d.Exponent = n.Exponent;
  if (m == TenToThe15) {
    m = TenToThe14;
    ++d.Exponent;
  }
  for (int i = MaxDigits - 1; i >= 0; --i, m /= 10) d.Digits[i] = static_cast<char>('0' + m % 10);
  d.Count = MaxDigits;
  while (d.Digits[d.Count - 1] == '0') --d.Count;
  return d;
}

void PutExponent(NumberBuffer& out, int32_t exponent) {
  if (exponent < 0) out.Put('-');
  uint32_t magnitude =
      exponent < 0 ? 0u - static_cast<uint32_t>(exponent) : static_cast<uint32_t>(exponent);
  std::array<char, 10> digits;
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count > 0) out.Put(digits[--count]);
}

void PutDigits(NumberBuffer& out, const FifteenDigits& d, char mark) {
  const int p = d.Exponent, k = d.Count;
  if (p >= 1 && p <= MaxDigits) {
    out.Put(d.Span(0, std::min(p, k)));
    if (k < p) out.PutRepeated('0', p - k);
    if (k > p) {
      out.Put(mark);
      out.Put(d.Span(p, k));
    }
  } else if (p >= -3 && p <= 0) {
    out.Put('0');
    out.Put(mark);
    out.PutRepeated('0', -p);
    out.Put(d.Span(0, k));
  } else {
    out.Put(d.Digits[0]);
    if (k > 1) {
      out.Put(mark);
      out.Put(d.Span(1, k));
    }
    out.Put('E');
    PutExponent(out, p - 1);
  }
}

void PutFloatText(NumberBuffer& out, const Extended80& value) {
  const ExtendedParts parts = DecodeExtended(value);
  switch (parts.Class) {
    case ExtendedClass::Zero: out.Put('0'); return;
    case ExtendedClass::Infinity: out.Put(parts.Negative ? "-INF" : "INF"); return;
    case ExtendedClass::NaN: out.Put("NAN"); return;
    case ExtendedClass::Unnormal: Raise<EInvalidOp>(messages::InvalidFloatingPointOperation);
    case ExtendedClass::Finite: break;
  }
  const int32_t binaryExponent = parts.ExponentField - ExtendedExponentBias - 63;
  const FifteenDigits d =
      CutToFifteenDigits(RoundToEighteenDigits(parts.Significand, binaryExponent));
  if (parts.Negative) out.Put('-');
  PutDigits(out, d, DecimalMark);
}
}  // namespace

std::string FloatText(const Extended80& value) {
  NumberBuffer text;
  PutFloatText(text, value);
  return std::string(text.View());
}

void EmitNumber(ConversionState& state, uint8_t kind) {
  TReader& reader = state.Reader;
  NumberBuffer text;
  switch (kind) {
    case svExtended: PutFloatText(text, reader.TakeExtended()); break;
    case svSingle:
      PutFloatText(text, ExtendedFromSingle(reader.TakeSingle()));
      text.Put('s');
      break;
    case svCurrency:
      PutFloatText(text, ExtendedFromInteger(reader.TakeCurrency()));
      text.Put('c');
      break;
    case svDate:
      PutFloatText(text, ExtendedFromDouble(reader.TakeDate()));
      text.Put('d');
      break;
    case svInt64: state.EmitText(IntegerDigits().Of(reader.TakeInt64())); return;
    default: Raise<EReadError>(messages::InvalidPropertyValue);
  }
  state.EmitText(text.View());
}

}  // namespace quillon
