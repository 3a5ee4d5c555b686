#include "convert/text_form/decimal_binary.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <string>

#include "convert/number/powers_of_five.h"
#include "convert/number/uint128.h"
#include "convert/text_form/big_natural.h"
#include "convert/text_form/scale_powers.h"

namespace quillon {

namespace {

// The significant digits of a decimal: D × 10^Scale with D written by the digits from First to
// Last of the integer and fraction digits taken as one string, neither of them a zero.
class SignificantDigits {
 public:
  explicit SignificantDigits(const DecimalText& decimal)
      : integer_(decimal.IntegerDigits), fraction_(decimal.FractionDigits) {
    const int64_t integers = static_cast<int64_t>(integer_.size());
    const int64_t total = integers + static_cast<int64_t>(fraction_.size());
    first_ = 0;
    while (first_ < integers && integer_[static_cast<size_t>(first_)] == '0') ++first_;
    if (first_ == integers) {
      while (first_ < total && fraction_[static_cast<size_t>(first_ - integers)] == '0') ++first_;
    }
    last_ = total - 1;
    while (last_ >= integers && last_ >= first_ &&
           fraction_[static_cast<size_t>(last_ - integers)] == '0')
      --last_;
    if (last_ < integers) {
      while (last_ >= first_ && integer_[static_cast<size_t>(last_)] == '0') --last_;
    }
    scale_ = integers - 1 - last_ + decimal.Exponent;
  }

  bool Zero() const { return last_ < first_; }
  int64_t Count() const { return last_ - first_ + 1; }
  int64_t Scale() const { return scale_; }
  // The i-th significant digit, from 0.
  int Digit(int64_t i) const { return At(first_ + i) - '0'; }
  // The first `count` significant digits as a number; count is at most 19.
  uint64_t Leading(int64_t count) const {
    uint64_t value = 0;
    const auto integers = static_cast<int64_t>(integer_.size());
    int64_t i = first_;
    const int64_t end = first_ + count;
    for (; i < std::min(end, integers); ++i)
      value = value * 10 + static_cast<uint64_t>(integer_[static_cast<size_t>(i)] - '0');
    for (; i < end; ++i)
      value =
          value * 10 + static_cast<uint64_t>(fraction_[static_cast<size_t>(i - integers)] - '0');
    return value;
  }
  // Appends the first `count` significant digits to text.
  void CopyLeading(int64_t count, std::string& text) const {
    for (int64_t i = 0; i < count; ++i) text.push_back(static_cast<char>('0' + Digit(i)));
  }

 private:
  char At(int64_t i) const {
    const auto index = static_cast<size_t>(i);
    return index < integer_.size() ? integer_[index] : fraction_[index - integer_.size()];
  }

  std::string_view integer_;
  std::string_view fraction_;
  int64_t first_ = 0;
  int64_t last_ = -1;
  int64_t scale_ = 0;
};

constexpr auto PowersOfTen = [] {
  std::array<uint64_t, 20> powers{};
  uint64_t power = 1;
  for (uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// Leading zeros of the integer digits and, where they are all zeros, of the fraction digits.
void SkipLeadingZeros(std::string_view& integer, std::string_view& fraction) {
  while (!integer.empty() && integer.front() == '0') integer.remove_prefix(1);
  if (!integer.empty()) return;
  while (!fraction.empty() && fraction.front() == '0') fraction.remove_prefix(1);
}

// Decimal exponents past which every format overflows or rounds to zero: D × 10^Scale with n
// digits lies in [10^(n+Scale-1), 10^(n+Scale)).
struct DecimalBounds {
  int64_t OverflowAt;  // n + Scale - 1 at or above it: beyond the largest number
  int64_t ZeroAt;      // n + Scale at or below it: below half the smallest subnormal
};
DecimalBounds BoundsOf(const BinaryFormat& format) {
  if (format.Precision == SingleFormat.Precision) return {39, -46};
  if (format.Precision == DoubleFormat.Precision) return {309, -324};
  return {4933, -4951};
}

// The midpoint nearest to any decimal between two neighbours of the 64-bit format has at most
// 11,516 significant digits; digits past this many can only tell on which side of the cut the
// decimal lies, which a nonzero sticky digit says as well.
constexpr int64_t ExactDigitLimit = 11700;
// Enough for 5^16651 or 11,700 digits with the 65-bit quotient's shift added.
constexpr int BigCapacityWords = 660;

enum class Outcome { Number, Overflow };
struct Rounding {
  Outcome Kind = Outcome::Number;
  BinaryNumber Number;
};

// Rounds Q (at most Precision + 1 bits) at Exponent with what lies below it: whether that is
// at least a half, and whether anything lies beyond the half.
Rounding Finish(const BinaryFormat& format, UInt128 q, int64_t exponent, bool half, bool beyond) {
  const bool up = half && (beyond || (q.Low & 1) != 0);
  if (up) {
    ++q.Low;
    if (q.Low == 0) ++q.High;
  }
  const UInt128 top =
      format.Precision == 64 ? UInt128{1, 0} : UInt128{0, uint64_t{1} << format.Precision};
  if (q == top) {
    q = {0, uint64_t{1} << (format.Precision - 1)};
    ++exponent;
  }
  if (q.Low == 0 && q.High == 0) return {Outcome::Number, {0, 0}};
  if (exponent > format.MaxExponent) return {Outcome::Overflow, {}};
  return {Outcome::Number, {q.Low, static_cast<int32_t>(exponent)}};
}

// D × 10^Scale as num / den × 2^Scale, the quotient found bit by bit.
Rounding RoundExactly(const SignificantDigits& digits, const BinaryFormat& format) {
  const DecimalBounds bounds = BoundsOf(format);
  const int64_t magnitude = digits.Count() + digits.Scale();
  if (magnitude - 1 >= bounds.OverflowAt) return {Outcome::Overflow, {}};
  if (magnitude <= bounds.ZeroAt) return {Outcome::Number, {0, 0}};

  const int64_t used = std::min(digits.Count(), ExactDigitLimit);
  const bool sticky = used < digits.Count();
  const int64_t scale = digits.Scale() + (digits.Count() - used);
  std::string text;
  text.reserve(static_cast<size_t>(used));
  digits.CopyLeading(used, text);

  BigNatural num(BigCapacityWords), den(BigCapacityWords);
  num.SetDecimal(text.data(), used);
  den.SetWord(1);
  if (scale >= 0)
    num.MultiplyByPowerOfFive(scale);
  else
    den.MultiplyByPowerOfFive(-scale);

  const int p = format.Precision;
  int64_t exponent = num.BitLength() - den.BitLength() + scale - p;
  exponent = std::max<int64_t>(exponent, format.MinExponent);
  const int64_t shift = scale - exponent;
  if (shift >= 0)
    num.ShiftLeft(shift);
  else
    den.ShiftLeft(-shift);

  // The quotient has at most p + 1 bits.
  den.ShiftLeft(p);
  UInt128 q;
  for (int bit = p; bit >= 0; --bit) {
    if (Compare(num, den) >= 0) {
      num.Subtract(den);
      if (bit >= 64)
        q.High |= uint64_t{1} << (bit - 64);
      else
        q.Low |= uint64_t{1} << bit;
    }
    if (bit > 0) den.ShiftRightOne();
  }
  const bool wide = p == 64 ? q.High != 0 : (q.Low >> p) != 0;
  if (wide) {
    const bool half = (q.Low & 1) != 0;
    q = ShiftRight(q, 1);
    return Finish(format, q, exponent + 1, half, !num.IsZero() || sticky);
  }
  num.ShiftLeft(1);
  const int twice = Compare(num, den);
  return Finish(format, q, exponent, twice >= 0, twice > 0 || sticky);
}

// The scales whose powers of five the blocks reach.
constexpr int64_t LowestQuickScale = int64_t{LowestBlockOfFive} * BlockOfFive;
constexpr int64_t HighestQuickScale = int64_t{HighestBlockOfFive} * BlockOfFive + BlockOfFive - 1;

// w × 10^scale (w not 0) rounded from its 192-bit product with the power of five, or a
// significand of 0 where the product's error could reach the rounding's half-way point, or the
// result is subnormal or beyond the format (which the exact way then settles). Which way the
// product's top bit falls, and whether it lies near the half-way point, vary from number to
// number: both are taken without a branch.
// A template on the format, so that each format's shifts and tests are constants.
template <const BinaryFormat& format>
[[gnu::always_inline]] inline BinaryNumber RoundQuicklyBy(const PowerOfFive& power, uint64_t w,
                                                          int64_t scale, bool exactDigits) {
  const int zeros = std::countl_zero(w);
  const std::array<uint64_t, 3> product = MultiplyToThreeWords(power.Value.Significand, w << zeros);
  const uint64_t low = ~product[2] >> 63;  // 1 where the top bit is clear
  const uint64_t p2 = (product[2] << low) | ((product[1] >> 63) & low);
  const uint64_t p1 = (product[1] << low) | ((product[0] >> 63) & low);
  const uint64_t p0 = product[0] << low;
  constexpr int p = format.Precision;
  int64_t exponent =
      power.Value.Exponent + scale - zeros - static_cast<int64_t>(low) + int64_t{192} - p;
  // What lies below the kept bits, with the half-way bit as bit 127; `lost` is what falls off.
  const UInt128 below = p == 64
                            ? UInt128{p1, p0}
                            : UInt128{(p2 << p) | (p1 >> (64 - p)), (p1 << p) | (p0 >> (64 - p))};
  const uint64_t lost = p == 64 ? 0 : p0 << p;
  uint64_t q = p == 64 ? p2 : p2 >> (64 - p);

  const bool exact = power.Exact && exactDigits;
  const bool half = (below.High >> 63) != 0;
  // The product falls short of the true value by less than 2^76 of its last bit: where it
  // might reach the half-way point from below, the quick way cannot tell.
  const UInt128 margin = ShiftLeft(UInt128{0, 1}, 12 + p);
  const uint64_t marginCarry = below.Low + margin.Low < below.Low ? 1 : 0;
  const bool nearHalf = ((below.High + margin.High + marginCarry) >> 63) != 0;
  const bool undecided = !exact & !half & nearHalf;
  const bool beyond = !exact || below.Low != 0 || (below.High << 1) != 0 || lost != 0;
  const uint64_t up = half & (beyond | ((q & 1) != 0)) ? 1 : 0;
  q += up;
  // Rounding up may carry into the next power of two.
  uint64_t carried = 0;
  if constexpr (p == 64) {
    carried = q == 0 ? 1 : 0;
    q = carried != 0 ? uint64_t{1} << 63 : q;
  } else {
    carried = q >> p;
    q >>= carried;
  }
  exponent += static_cast<int64_t>(carried);
  if (undecided || exponent > format.MaxExponent || exponent < format.MinExponent) return {};
  return {q, static_cast<int32_t>(exponent)};
}

template <const BinaryFormat& format>
[[gnu::noinline]] BinaryNumber RoundQuicklyByComputed(uint64_t w, int64_t scale, bool exactDigits) {
  return RoundQuicklyBy<format>(ComputePowerOfFive(scale), w, scale, exactDigits);
}

// The power of five read where it lies in the table: a copy went through the stack, whose
// narrower loads then waited for its wide stores. The rarer scales have theirs computed.
template <const BinaryFormat& format>
[[gnu::always_inline]] inline BinaryNumber RoundQuickly(uint64_t w, int64_t scale,
                                                        bool exactDigits) {
  if (scale < LowestTabledScale || scale > HighestTabledScale)
    return RoundQuicklyByComputed<format>(w, scale, exactDigits);
  return RoundQuicklyBy<format>(TabledPowersOfFive[static_cast<size_t>(scale - LowestTabledScale)],
                                w, scale, exactDigits);
}

std::optional<BinaryNumber> FromRounding(const Rounding& rounding) {
  if (rounding.Kind == Outcome::Overflow) return std::nullopt;
  return rounding.Number;
}

uint64_t IeeeBits(const BinaryNumber& number, const BinaryFormat& format, bool negative) {
  const int fractionBits = format.Precision - 1;
  const uint64_t integerBit = uint64_t{1} << fractionBits;
  const uint64_t biased = number.Significand >= integerBit
                              ? static_cast<uint64_t>(number.Exponent - format.MinExponent + 1)
                              : 0;
  const uint64_t sign = negative ? 1 : 0;
  const int exponentBits = format.Precision == 24 ? 8 : 11;
  return (sign << (fractionBits + exponentBits)) | (biased << fractionBits) |
         (number.Significand & (integerBit - 1));
}

// The magnitude of the nearest count, ties to even, from the digits one by one; nothing where
// it has more than 19 digits.
std::optional<uint64_t> CountMagnitude(const SignificantDigits& digits) {
  const int64_t n = digits.Count();
  const int64_t scale = digits.Scale();
  // Digits of the integer part, and the rounding by the first digit dropped and those after.
  const int64_t integerDigits = n + scale;
  if (integerDigits > 19) return std::nullopt;
  uint64_t magnitude = 0;
  for (int64_t i = 0; i < std::min(n, integerDigits); ++i)
    magnitude = magnitude * 10 + static_cast<uint64_t>(digits.Digit(i));
  for (int64_t i = n; i < integerDigits; ++i) magnitude *= 10;
  if (integerDigits >= 0 && integerDigits < n) {
    const int first = digits.Digit(integerDigits);
    const bool beyond = integerDigits + 1 < n;  // the last significant digit is never 0
    if (first > 5 || (first == 5 && (beyond || (magnitude & 1) != 0))) ++magnitude;
  }
  return magnitude;
}

// The same from the digits in a word, which are fewer than 20: a division by the power of ten
// dropped and its remainder against the half.
std::optional<uint64_t> CountMagnitude(const SignificantWord& word) {
  if (word.Scale >= 0) {
    // Within 19 digits where the digits lie below 10^(19 - Scale).
    if (word.Scale > 19 || word.Digits >= PowersOfTen[static_cast<size_t>(19 - word.Scale)])
      return std::nullopt;
    return word.Digits * PowersOfTen[static_cast<size_t>(word.Scale)];
  }
  if (word.Scale < -19) return uint64_t{0};  // below a tenth
  const uint64_t unit = PowersOfTen[static_cast<size_t>(-word.Scale)];
  uint64_t magnitude = word.Digits / unit;
  const uint64_t rest = word.Digits % unit, half = unit / 2;
  if (rest > half || (rest == half && (magnitude & 1) != 0)) ++magnitude;
  return magnitude;
}

// A count's payload: beyond the signed 64-bit range nothing, except up to the text our
// converter writes for the largest counts.
DecimalPayload CountPayload(std::optional<uint64_t> count, bool negative) {
  if (!count) return {};
  uint64_t magnitude = *count;
  constexpr uint64_t Largest = uint64_t{1} << 63;  // the magnitude of the most negative count
  constexpr uint64_t TextOfLargest = 9223372036854780000u;  // 9.22337203685478E18
  const uint64_t limit = negative ? Largest : Largest - 1;
  if (magnitude > limit) {
    if (magnitude > TextOfLargest) return {};
    magnitude = limit;
  }
  return {negative ? 0 - magnitude : magnitude, 0, true};
}

}  // namespace

std::optional<SignificantWord> GatherWord(const DecimalText& decimal) {
  std::string_view integer = decimal.IntegerDigits, fraction = decimal.FractionDigits;
  const auto fractionCount = static_cast<int64_t>(fraction.size());
  SkipLeadingZeros(integer, fraction);
  if (integer.size() + fraction.size() > 19) return std::nullopt;
  uint64_t digits = 0;
  for (const std::string_view part : {integer, fraction})
    for (const char d : part) digits = digits * 10 + static_cast<uint64_t>(d - '0');
  return WordOf(digits, decimal.Exponent - fractionCount);
}

std::optional<BinaryNumber> NearestBinaryExact(const DecimalText& decimal,
                                               const BinaryFormat& format) {
  const SignificantDigits digits(decimal);
  if (digits.Zero()) return BinaryNumber{};
  return FromRounding(RoundExactly(digits, format));
}

namespace {

template <const BinaryFormat& format>
std::optional<BinaryNumber> NearestOfDigits(const DecimalText& decimal) {
  const SignificantDigits digits(decimal);
  if (digits.Zero()) return BinaryNumber{};
  const int64_t used = std::min<int64_t>(digits.Count(), 19);
  const int64_t scale = digits.Scale() + digits.Count() - used;
  if (scale >= LowestQuickScale && scale <= HighestQuickScale) {
    const uint64_t w = digits.Leading(used);
    if (used == digits.Count()) {
      const BinaryNumber number = RoundQuickly<format>(w, scale, true);
      if (number.Significand != 0) return number;
    } else {
      // The digits left out lie strictly between w and w + 1 at this scale.
      const BinaryNumber low = RoundQuickly<format>(w, scale, false);
      const BinaryNumber high = RoundQuickly<format>(w + 1, scale, false);
      if (low.Significand != 0 && low == high) return low;
    }
  }
  return FromRounding(RoundExactly(digits, format));
}

// The exact way for the digits of a word, written out for it.
template <const BinaryFormat& format>
std::optional<BinaryNumber> NearestOfWordExactly(SignificantWord word) {
  char text[20];
  const char* written = std::to_chars(text, text + sizeof text, word.Digits).ptr;
  DecimalText decimal;
  decimal.IntegerDigits = {text, static_cast<size_t>(written - text)};
  decimal.Exponent = word.Scale;
  return FromRounding(RoundExactly(SignificantDigits(decimal), format));
}

// A word goes straight to the quick way; the rest, rare, takes the digits.
template <const BinaryFormat& format>
[[gnu::always_inline]] inline std::optional<BinaryNumber> NearestOfWord(SignificantWord word) {
  if (word.Digits == 0) return BinaryNumber{};
  if (word.Scale >= LowestQuickScale && word.Scale <= HighestQuickScale) {
    const BinaryNumber number = RoundQuickly<format>(word.Digits, word.Scale, true);
    if (number.Significand != 0) return number;
  }
  return NearestOfWordExactly<format>(word);
}

template <const BinaryFormat& format>
std::optional<BinaryNumber> NearestOfFormat(const DecimalText& decimal) {
  if (decimal.Word) return NearestOfWord<format>(*decimal.Word);
  return NearestOfDigits<format>(decimal);
}

// A number of the format as its payload: the IEEE bits, or the extended's significand and its
// sign with the exponent field.
template <const BinaryFormat& format>
DecimalPayload PayloadOf(const std::optional<BinaryNumber>& number, bool negative) {
  if (!number) return {};
  if constexpr (format.Precision == ExtendedFormat.Precision) {
    const bool normal = (number->Significand & ExtendedIntegerBit) != 0;
    const int32_t field = normal ? number->Exponent - ExtendedFormat.MinExponent + 1 : 0;
    return {number->Significand,
            static_cast<uint16_t>((negative ? 0x8000u : 0u) | static_cast<uint32_t>(field)), true};
  } else {
    return {IeeeBits(*number, format, negative), 0, true};
  }
}

}  // namespace

std::optional<BinaryNumber> NearestBinary(const DecimalText& decimal, const BinaryFormat& format) {
  if (format.Precision == SingleFormat.Precision) return NearestOfFormat<SingleFormat>(decimal);
  if (format.Precision == DoubleFormat.Precision) return NearestOfFormat<DoubleFormat>(decimal);
  return NearestOfFormat<ExtendedFormat>(decimal);
}

DecimalPayload NearestPayloadOfWord(DecimalKind kind, bool negative, SignificantWord word) {
  switch (kind) {
    case DecimalKind::Single:
      return PayloadOf<SingleFormat>(NearestOfWord<SingleFormat>(word), negative);
    case DecimalKind::Double:
      return PayloadOf<DoubleFormat>(NearestOfWord<DoubleFormat>(word), negative);
    case DecimalKind::Currency:
      return CountPayload(word.Digits == 0 ? 0 : CountMagnitude(word), negative);
    case DecimalKind::Extended: break;
  }
  return PayloadOf<ExtendedFormat>(NearestOfWord<ExtendedFormat>(word), negative);
}

DecimalPayload NearestPayloadOf(DecimalKind kind, const DecimalText& decimal) {
  if (decimal.Word) return NearestPayloadOfWord(kind, decimal.Negative, *decimal.Word);
  const bool negative = decimal.Negative;
  switch (kind) {
    case DecimalKind::Single:
      return PayloadOf<SingleFormat>(NearestOfDigits<SingleFormat>(decimal), negative);
    case DecimalKind::Double:
      return PayloadOf<DoubleFormat>(NearestOfDigits<DoubleFormat>(decimal), negative);
    case DecimalKind::Currency: {
      const SignificantDigits digits(decimal);
      return CountPayload(digits.Zero() ? 0 : CountMagnitude(digits), negative);
    }
    case DecimalKind::Extended: break;
  }
  return PayloadOf<ExtendedFormat>(NearestOfDigits<ExtendedFormat>(decimal), negative);
}

std::optional<Extended80> NearestExtendedOf(const DecimalText& decimal) {
  const DecimalPayload payload = NearestPayloadOf(DecimalKind::Extended, decimal);
  if (!payload.Valid) return std::nullopt;
  return ComposeExtended((payload.High & 0x8000u) != 0, payload.High & 0x7FFF, payload.Low);
}

std::optional<uint32_t> NearestSingleOf(const DecimalText& decimal) {
  const DecimalPayload payload = NearestPayloadOf(DecimalKind::Single, decimal);
  if (!payload.Valid) return std::nullopt;
  return static_cast<uint32_t>(payload.Low);
}

std::optional<uint64_t> NearestDoubleOf(const DecimalText& decimal) {
  const DecimalPayload payload = NearestPayloadOf(DecimalKind::Double, decimal);
  if (!payload.Valid) return std::nullopt;
  return payload.Low;
}

std::optional<int64_t> NearestCountOf(const DecimalText& decimal) {
  const DecimalPayload payload = NearestPayloadOf(DecimalKind::Currency, decimal);
  if (!payload.Valid) return std::nullopt;
  return static_cast<int64_t>(payload.Low);
}

}  // namespace quillon
