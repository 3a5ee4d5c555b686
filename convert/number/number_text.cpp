#include "convert/number/number_text.h"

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

// The payload of the value, in place where the reader's buffer holds it whole with its tag,
// both taken; nullptr, taking nothing, where it does not, and the kind's take-operation reads
// it. Here the kind is the tag's low seven bits (EmitValue dispatched on them); a tag with its
// high bit set is refused as the take-operations refuse it, which compare the whole byte.
template <int32_t PayloadBytes>
const uint8_t* TakePayloadInBuffer(TReader& reader, uint8_t kind) {
  const uint8_t* bytes = reader.TakeInBuffer(1 + PayloadBytes);
  if (bytes == nullptr) return nullptr;
  if (bytes[0] != kind) Raise<EReadError>(messages::InvalidPropertyValue);
  return bytes + 1;
}

ExtendedParts TakeExtended(TReader& reader) {
  const uint8_t* payload = TakePayloadInBuffer<10>(reader, svExtended);
  return payload != nullptr ? DecodeExtendedAt(payload) : DecodeExtended(reader.TakeExtended());
}

uint32_t TakeSingle(TReader& reader) {
  const uint8_t* payload = TakePayloadInBuffer<4>(reader, svSingle);
  return payload != nullptr ? FourBytesAt(payload) : reader.TakeSingle();
}

// svCurrency, svDate and svInt64: the eight bytes as they are, or the take-operation's value.
template <uint8_t Kind, auto Take>
uint64_t TakeEightBytes(TReader& reader) {
  const uint8_t* payload = TakePayloadInBuffer<8>(reader, Kind);
  return payload != nullptr ? EightBytesAt(payload) : static_cast<uint64_t>((reader.*Take)());
}

char* PutNumber(char* at, TReader& reader, uint8_t kind, char mark) {
  switch (kind) {
    case svExtended: at = PutFloatText(at, TakeExtended(reader), mark); break;
    case svSingle: at = Put(PutFloatText(at, WidenSingle(TakeSingle(reader)), mark), 's'); break;
    case svCurrency: {
      const auto count =
          static_cast<int64_t>(TakeEightBytes<svCurrency, &TReader::TakeCurrency>(reader));
      at = Put(PutCurrencyText(at, count, mark), 'c');
      break;
    }
    case svDate: {
      const uint64_t bits = TakeEightBytes<svDate, &TReader::TakeDate>(reader);
      at = Put(PutFloatText(at, WidenDouble(bits), mark), 'd');
      break;
    }
    case svInt64:
      at = PutIntegerText(
          at, static_cast<int64_t>(TakeEightBytes<svInt64, &TReader::TakeInt64>(reader)));
      break;
    default: Raise<EReadError>(messages::InvalidPropertyValue);
  }
  return at;
}
}  // namespace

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
