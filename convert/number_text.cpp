#include "convert/number_text.h"

#include "convert/decimal_rounding.h"
#include "convert/errors.h"
#include "convert/integer_digits.h"
#include "convert/process_facts.h"

namespace quillon {

namespace {
constexpr uint64_t TenToThe14 = 100000000000000u;
constexpr uint64_t TenToThe15 = 1000000000000000u;
constexpr int MaxDigits = 15;
constexpr DigitBlock ZeroChars = {0x3030303030303030u, 0x3030303030303030u};

// M as its 15 digit chars, Count of them left when the trailing zeros of D are dropped, and
// the exponent P: |x| = 0.D × 10^P.
struct FifteenDigits {
  DigitBlock Digits;
  int Count = 0;
  int32_t Exponent = 0;

  FifteenDigits(uint64_t m, int32_t exponent) : Exponent(exponent) {
    const DigitBlock values = FifteenDigitValues(m);
    Digits = AsChars(values);
    Count = SignificantDigits(values);
  }
};

// The second rounding: the 16th digit decides, half up; the 17th and 18th play no part.
FifteenDigits CutToFifteenDigits(EighteenDigits n) {
  uint64_t m = n.Digits / 1000;
  if (n.Digits - m * 1000 >= 500) ++m;
  if (m == TenToThe15) return {TenToThe14, n.Exponent + 1};
  return {m, n.Exponent};
}

// The exponent of exponent notation has 1 to 4 digits: |P - 1| is at most 4932.
void PutExponent(NumberText& out, int32_t exponent) {
  if (exponent < 0) out.Put('-');
  const auto magnitude = static_cast<uint32_t>(exponent < 0 ? -exponent : exponent);
  const DigitBlock values{EightDigitValues(magnitude), 0};
  const int first = LeadingZeroDigits(values);
  out.Put(DropChars(AsChars(values), first), 8 - first);
}

void PutDigits(NumberText& out, const FifteenDigits& d, char mark) {
  const int p = d.Exponent, k = d.Count;
  if (p >= 1 && p <= MaxDigits) {
    // Where D is shorter than the integer part, the 15 digits hold the zeros that fill it.
    out.Put(d.Digits, p);
    if (k > p) {
      out.Put(mark);
      out.Put(DropChars(d.Digits, p), k - p);
    }
  } else if (p >= -3 && p <= 0) {
    out.Put('0');
    out.Put(mark);
    out.Put(ZeroChars, -p);
    out.Put(d.Digits, k);
  } else {
    out.Put(static_cast<char>(d.Digits.Low));
    if (k > 1) {
      out.Put(mark);
      out.Put(DropChars(d.Digits, 1), k - 1);
    }
    out.Put('E');
    PutExponent(out, p - 1);
  }
}

void PutFloatText(NumberText& out, const ExtendedParts& parts) {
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

// A count below 10^15 in magnitude is an integer of at most 15 digits: neither rounding
// changes it and plain notation writes all its digits and no mark, so its text is its
// decimal form. Larger counts take the general way.
void PutCurrencyText(NumberText& out, int64_t count) {
  const uint64_t magnitude =
      count < 0 ? 0 - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
  if (magnitude >= TenToThe15) return PutFloatText(out, DecodeExtended(ExtendedFromInteger(count)));
  if (magnitude == 0) return out.Put('0');
  if (count < 0) out.Put('-');
  const DigitBlock values = FifteenDigitValues(magnitude);
  const int first = LeadingZeroDigits(values);
  out.Put(DropChars(AsChars(values), first), MaxDigits - first);
}
}  // namespace

NumberText FloatText(const Extended80& value) {
  NumberText text;
  PutFloatText(text, DecodeExtended(value));
  return text;
}

void EmitNumber(ConversionState& state, uint8_t kind) {
  TReader& reader = state.Reader;
  NumberText text;
  switch (kind) {
    case svExtended: PutFloatText(text, DecodeExtended(reader.TakeExtended())); break;
    case svSingle:
      PutFloatText(text, WidenSingle(reader.TakeSingle()));
      text.Put('s');
      break;
    case svCurrency:
      PutCurrencyText(text, reader.TakeCurrency());
      text.Put('c');
      break;
    case svDate:
      PutFloatText(text, WidenDouble(reader.TakeDate()));
      text.Put('d');
      break;
    case svInt64: state.EmitText(IntegerDigits().Of(reader.TakeInt64())); return;
    default: Raise<EReadError>(messages::InvalidPropertyValue);
  }
  state.EmitText(text.View());
}

}  // namespace quillon
