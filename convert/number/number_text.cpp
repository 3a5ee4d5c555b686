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

// The text of a number of one of the five kinds from its payload, suffix letter included.
char* PutNumberText(char* at, uint8_t kind, const uint8_t* payload, char mark) {
  switch (kind) {
    case svExtended: return PutFloatText(at, DecodeExtendedAt(payload), mark);
    case svSingle: return Put(PutFloatText(at, WidenSingle(FourBytesAt(payload)), mark), 's');
    case svCurrency:
      return Put(PutCurrencyText(at, static_cast<int64_t>(EightBytesAt(payload)), mark), 'c');
    case svDate: return Put(PutFloatText(at, WidenDouble(EightBytesAt(payload)), mark), 'd');
    default: return PutIntegerText(at, static_cast<int64_t>(EightBytesAt(payload)));
  }
}

// Whether forming the text raises: an unnormal extended value, a signalling NaN single or date.
bool TextFails(uint8_t kind, const uint8_t* payload) {
  switch (kind) {
    case svExtended: return DecodeExtendedAt(payload).Class == ExtendedClass::Unnormal;
    case svSingle: return IsSignallingNaN(FourBytesAt(payload), 23, 8);
    case svDate: return IsSignallingNaN(EightBytesAt(payload), 52, 11);
    default: return false;
  }
}

// The value in place where the reader's buffer holds it whole with its tag; otherwise the tag,
// then the payload across the buffer's end. Here the kind is the tag's low seven bits (EmitValue
// dispatched on them): a tag with its high bit set is refused, as the take-operations refuse it,
// before its payload is read.
char* PutNumber(char* at, TReader& reader, uint8_t kind, char mark) {
  const int32_t payloadBytes = PayloadBytes(kind);
  if (payloadBytes == 0) Raise<EReadError>(messages::InvalidPropertyValue);
  if (const uint8_t* value = reader.TakeInBuffer(1 + payloadBytes)) {
    if (value[0] != kind) Raise<EReadError>(messages::InvalidPropertyValue);
    return PutNumberText(at, kind, value + 1, mark);
  }
  if (reader.TakeTag() != kind) Raise<EReadError>(messages::InvalidPropertyValue);
  std::array<uint8_t, 10> payload{};
  reader.TakeBytes(payload.data(), payloadBytes);
  return PutNumberText(at, kind, payload.data(), mark);
}
}  // namespace

char* PutNumberInPlace(char* out, const uint8_t*& value, size_t available, char mark) {
  const uint8_t tag = value[0];
  const auto payloadBytes = static_cast<size_t>(PayloadBytes(tag));
  if (payloadBytes == 0 || 1 + payloadBytes > available || TextFails(tag, value + 1))
    return nullptr;
  char* end = PutNumberText(out, tag, value + 1, mark);
  value += 1 + payloadBytes;
  return end;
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
