#include "convert/number/number_text.h"

#include <array>
#include <cstring>

#include "convert/conversion_state.h"
#include "convert/errors.h"
#include "convert/number/decimal_rounding.h"
#include "convert/number/digit_block.h"
#include "convert/process_facts.h"

namespace quillon {

namespace {
using decimal_scaling::TenToThe15;
constexpr int MaxDigits = 15;
constexpr DigitBlock ZeroChars = {0x3030303030303030u, 0x3030303030303030u};

// The writing steps take the cursor and return it behind what they wrote.
char* Put(char* at, char c) {
  *at = c;
  return at + 1;
}

char* Put(char* at, std::string_view s) {
  std::memcpy(at, s.data(), s.size());
  return at + s.size();
}

// Keeps count chars of the block; the rest is slack that later chars overwrite.
char* Put(char* at, DigitBlock block, int count) {
  StoreChars(at, block);
  return at + count;
}

// The 15 digits of M as chars, Count of them left when the trailing zeros of D are dropped,
// and the exponent P: |x| = 0.D × 10^P.
struct DigitChars {
  DigitBlock Digits;
  int Count = 0;
  int32_t Exponent = 0;

  explicit DigitChars(FifteenDigits m) : Exponent(m.Exponent) {
    const DigitBlock values = FifteenDigitValues(m.Digits);
    Digits = AsChars(values);
    Count = SignificantDigits(values);
  }
};

char* PutDigits(char* at, const DigitChars& d, char mark) {
  const int p = d.Exponent, k = d.Count;
  if (p >= 1 && p <= MaxDigits) {
    // Where D is shorter than the integer part, the 15 digits hold the zeros that fill it.
    at = Put(at, d.Digits, p);
    if (k <= p) return at;
    at = Put(at, mark);
    return Put(at, DropChars(d.Digits, p), k - p);
  }
  if (p >= -3 && p <= 0) {
    at = Put(at, '0');
    at = Put(at, mark);
    at = Put(at, ZeroChars, -p);
    return Put(at, d.Digits, k);
  }
  at = Put(at, static_cast<char>(d.Digits.Low));
  if (k > 1) {
    at = Put(at, mark);
    at = Put(at, DropChars(d.Digits, 1), k - 1);
  }
  // "E" and P - 1, "-" for a negative one, no "+" and no leading zeros; it has 1 to 4 digits.
  const int32_t e = p - 1;
  at = Put(at, 'E');
  *at = '-';
  at += e < 0 ? 1 : 0;
  const ShortDigits magnitude = ShortDigitChars(static_cast<uint32_t>(e < 0 ? -e : e));
  StoreFourChars(at, magnitude.Chars);
  return at + magnitude.Count;
}

char* PutFloatText(char* at, ExtendedParts parts, char mark) {
  switch (parts.Class) {
    case ExtendedClass::Zero: return Put(at, '0');
    case ExtendedClass::Infinity: return Put(at, parts.Negative ? "-INF" : "INF");
    case ExtendedClass::NaN: return Put(at, "NAN");
    case ExtendedClass::Unnormal: Raise<EInvalidOp>(messages::InvalidFloatingPointOperation);
    case ExtendedClass::Finite: break;
  }
  const int32_t binaryExponent = parts.ExponentField - ExtendedExponentBias - 63;
  const DigitChars d(RoundToFifteenDigits(parts.Significand, binaryExponent));
  *at = '-';  // kept only for a negative value, without a branch on its sign
  at += parts.Negative ? 1 : 0;
  return PutDigits(at, d, mark);
}

// A count below 10^15 in magnitude is an integer of at most 15 digits: neither rounding
// changes it and plain notation writes all its digits and no mark, so its text is its
// decimal form. Larger counts take the general way.
char* PutCurrencyText(char* at, int64_t count, char mark) {
  if (count > -static_cast<int64_t>(TenToThe15) && count < static_cast<int64_t>(TenToThe15))
    return PutIntegerText(at, count);
  return PutFloatText(at, DecodeExtended(ExtendedFromInteger(count)), mark);
}
}  // namespace

NumberText FloatText(const Extended80& value) {
  NumberText text;
  text.Finish(PutFloatText(text.Start(), DecodeExtended(value), DecimalMark));
  return text;
}

namespace {
// Little-endian payloads assembled byte by byte, which compilers turn into single loads.
uint32_t FourBytesAt(const uint8_t* b) {
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
         static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

uint64_t EightBytesAt(const uint8_t* b) {
  return static_cast<uint64_t>(FourBytesAt(b)) | static_cast<uint64_t>(FourBytesAt(b + 4)) << 32;
}

// The bytes behind the tag of each number kind; 0 for every other tag.
int32_t PayloadBytes(uint8_t tag) {
  switch (tag) {
    case svExtended: return 10;
    case svSingle: return 4;
    case svCurrency:
    case svDate:
    case svInt64: return 8;
    default: return 0;
  }
}

// The text of the number whose tag and payload lie in the `available` bytes at `value`, suffix
// letter included; `value` moved past the payload. nullptr, moving nothing, where the tag is of
// no number kind, the payload is not all there or forming the text would raise (an unnormal
// extended value, a signalling NaN single or date).
char* PutNumberAt(char* at, const uint8_t*& value, size_t available, char mark) {
  const uint8_t* const payload = value + 1;
  const auto taken = [&](char* end) {
    value = payload + PayloadBytes(value[0]);
    return end;
  };
  if (available < 1 + static_cast<size_t>(PayloadBytes(value[0]))) return nullptr;
  switch (value[0]) {
    case svExtended: {
      const ExtendedParts parts = DecodeExtendedAt(payload);
      if (parts.Class == ExtendedClass::Unnormal) return nullptr;
      return taken(PutFloatText(at, parts, mark));
    }
    case svSingle: {
      const uint32_t bits = FourBytesAt(payload);
      if (IsSignallingNaN(bits, 23, 8)) return nullptr;
      return taken(Put(PutFloatText(at, WidenSingle(bits), mark), 's'));
    }
    case svCurrency: {
      const auto count = static_cast<int64_t>(EightBytesAt(payload));
      return taken(Put(PutCurrencyText(at, count, mark), 'c'));
    }
    case svDate: {
      const uint64_t bits = EightBytesAt(payload);
      if (IsSignallingNaN(bits, 52, 11)) return nullptr;
      return taken(Put(PutFloatText(at, WidenDouble(bits), mark), 'd'));
    }
    case svInt64: return taken(PutIntegerText(at, static_cast<int64_t>(EightBytesAt(payload))));
    default: return nullptr;
  }
}

// The value in place where the reader's buffer holds it whole with its tag; otherwise the tag,
// then the payload across the buffer's end. Here the kind is the tag's low seven bits (EmitValue
// dispatched on them): a tag with its high bit set is refused, as the take-operations refuse it,
// before its payload is read; a value that fails raises as it is formed.
char* PutNumber(char* at, TReader& reader, uint8_t kind, char mark) {
  const uint8_t* value = reader.Next();
  if (char* end = PutNumberAt(at, value, static_cast<size_t>(reader.BufferedEnd() - value), mark)) {
    reader.TakeUpTo(value);
    return end;
  }
  const int32_t payloadBytes = PayloadBytes(kind);
  if (payloadBytes == 0 || reader.TakeTag() != kind)
    Raise<EReadError>(messages::InvalidPropertyValue);
  std::array<uint8_t, 11> bytes{kind};
  reader.TakeBytes(bytes.data() + 1, payloadBytes);
  const uint8_t* copy = bytes.data();
  if (char* end = PutNumberAt(at, copy, bytes.size(), mark)) return end;
  Raise<EInvalidOp>(messages::InvalidFloatingPointOperation);
}
}  // namespace

char* PutNumberInPlace(char* out, const uint8_t*& value, size_t available, char mark) {
  return PutNumberAt(out, value, available, mark);
}

// Straight into the writer where it has room for the longest text, committed only once whole;
// the plain way, through a NumberText, near the end of its buffer.
void EmitNumber(ConversionState& state, uint8_t kind) {
  if (char* out = state.Writer.Room(NumberText::Capacity)) {
    state.Writer.Commit(PutNumber(out, state.Reader, kind, state.TextDecimalMark));
    return;
  }
  NumberText text;
  text.Finish(PutNumber(text.Start(), state.Reader, kind, state.TextDecimalMark));
  state.EmitText(text.View());
}

}  // namespace quillon
