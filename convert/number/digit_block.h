// Up to sixteen decimal digits held in two words, formed, counted and placed in registers
// and stored whole: the floating-point text needs no division per digit and no copy of a
// varying count.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace quillon {

// Sixteen chars, the first in the lowest byte of Low.
struct DigitBlock {
  uint64_t Low = 0;
  uint64_t High = 0;

  friend bool operator==(const DigitBlock&, const DigitBlock&) = default;
};

// The eight digits of n below 10^8 as the values 0 to 9, the first digit in the lowest byte.
// Halves, then pairs, then digits are split in parallel lanes of the word; each division by
// 100 or 10 is a multiplication by a reciprocal that is exact over the lane's range, and no
// lane's product reaches the next lane.
inline uint64_t EightDigitValues(uint32_t n) {
  uint64_t v = (n / 10000) | (uint64_t{n % 10000} << 32);
  uint64_t q = ((v * 10486) >> 20) & 0x0000007F0000007Fu;
  v = q | ((v - q * 100) << 16);
  q = ((v * 103) >> 10) & 0x000F000F000F000Fu;
  return q | ((v - q * 10) << 8);
}

// The 16 digits of n below 10^16 as values, leading zeros included: two halves of eight digits
// in words, the plain way that SixteenDigitValues is held against.
inline DigitBlock SixteenDigitValuesByWords(uint64_t n) {
  constexpr uint64_t TenToThe8 = 100000000u;
  const auto high = static_cast<uint32_t>(n / TenToThe8);
  return {EightDigitValues(high), EightDigitValues(static_cast<uint32_t>(n - high * TenToThe8))};
}

// The same with SSE2 where the processor has it: both halves split at once in the lanes of one
// register, into groups of four, pairs and digits, each division a multiplication by a
// reciprocal that is exact over the lane's range (the same splits as EightDigitValues).
inline DigitBlock SixteenDigitValues(uint64_t n) {
#if defined(__SSE2__) && defined(__x86_64__)
  constexpr uint64_t TenToThe8 = 100000000u;
  const uint64_t high = n / TenToThe8;
  const __m128i halves =
      _mm_unpacklo_epi64(_mm_cvtsi64_si128(static_cast<long long>(high)),
                         _mm_cvtsi64_si128(static_cast<long long>(n - high * TenToThe8)));
  // 2^45 / 10^4 rounded up, exact below 10^8.
  const __m128i firstFour = _mm_srli_epi64(_mm_mul_epu32(halves, _mm_set1_epi64x(3518437209)), 45);
  const __m128i lastFour = _mm_sub_epi64(halves, _mm_mul_epu32(firstFour, _mm_set1_epi64x(10000)));
  const __m128i fours = _mm_or_si128(firstFour, _mm_slli_epi64(lastFour, 32));
  // 2^19 / 100 and 2^16 / 10 rounded up, exact below 10^4 and 100.
  const __m128i firstPair = _mm_srli_epi16(_mm_mulhi_epu16(fours, _mm_set1_epi16(5243)), 3);
  const __m128i lastPair = _mm_sub_epi16(fours, _mm_mullo_epi16(firstPair, _mm_set1_epi16(100)));
  const __m128i pairs = _mm_or_si128(firstPair, _mm_slli_epi32(lastPair, 16));
  const __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
  const __m128i units = _mm_sub_epi16(pairs, _mm_mullo_epi16(tens, _mm_set1_epi16(10)));
  const __m128i digits = _mm_or_si128(tens, _mm_slli_epi16(units, 8));
  return {static_cast<uint64_t>(_mm_cvtsi128_si64(digits)),
          static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(digits, digits)))};
#else
  return SixteenDigitValuesByWords(n);
#endif
}

// The block without its first count chars (0 to 15); zero bytes come in behind. Word by word,
// the plain way that DropChars is held against.
inline DigitBlock DropCharsByWords(DigitBlock b, int count) {
  if (count == 0) return b;
  if (count >= 8) return {b.High >> (8 * (count - 8)), 0};
  return {(b.Low >> (8 * count)) | (b.High << (64 - 8 * count)), b.High >> (8 * count)};
}

// The same as one shift of a 128-bit number where the compiler has the type: no branch on a
// count that varies from value to value.
inline DigitBlock DropChars(DigitBlock b, int count) {
#if defined(__SIZEOF_INT128__)
  const unsigned __int128 whole = (static_cast<unsigned __int128>(b.High) << 64) | b.Low;
  const unsigned __int128 rest = whole >> (8 * count);
  return {static_cast<uint64_t>(rest), static_cast<uint64_t>(rest >> 64)};
#else
  return DropCharsByWords(b, count);
#endif
}

// The 15 digits of n below 10^15 as values, leading zeros included; the 16th byte is 0, the
// last digit of 10n.
inline DigitBlock FifteenDigitValues(uint64_t n) { return SixteenDigitValues(n * 10); }

// Values 0 to 9 become the chars '0' to '9', the 16th byte included.
inline DigitBlock AsChars(DigitBlock values) {
  constexpr uint64_t Zeros = 0x3030303030303030u;
  return {values.Low + Zeros, values.High + Zeros};
}

// The number of values up to the last that is not 0: the digits left when trailing zeros are
// dropped from a number whose first digit is not 0. Both words counted and one chosen, as the
// count varies from value to value.
inline int SignificantDigits(DigitBlock values) {
  const int high = 16 - (std::countl_zero(values.High | 1) >> 3);  // | 1: no test for zero
  const int low = 8 - (std::countl_zero(values.Low | 1) >> 3);
  return values.High != 0 ? high : low;
}

// The four digits of n below 10^4 as values, the first in the lowest byte: the lanes of
// EightDigitValues in a 32-bit word.
inline uint32_t FourDigitValues(uint32_t n) {
  const uint32_t v = (n / 100) | ((n % 100) << 16);
  const uint32_t q = ((v * 103) >> 10) & 0x000F000Fu;
  return q | ((v - q * 10) << 8);
}

// The digits of n below 10^4 without leading zeros, as chars from the lowest byte on, and
// their count (1 to 4); 0 has the one digit 0.
struct ShortDigits {
  uint32_t Chars = 0;
  int Count = 0;
};

inline ShortDigits ShortDigitChars(uint32_t n) {
  const int count = 1 + (n >= 10) + (n >= 100) + (n >= 1000);
  return {(FourDigitValues(n) >> (8 * (4 - count))) + 0x30303030u, count};
}

// Stores the sixteen chars at to, first char first, whatever the byte order of the machine.
inline void StoreChars(char* to, DigitBlock b) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(to, &b.Low, 8);
    std::memcpy(to + 8, &b.High, 8);
  } else {
    for (int i = 0; i < 8; ++i) {
      to[i] = static_cast<char>(b.Low >> (8 * i));
      to[i + 8] = static_cast<char>(b.High >> (8 * i));
    }
  }
}

// Stores the four chars of a word at to, first char in its lowest byte.
inline void StoreFourChars(char* to, uint32_t chars) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(to, &chars, 4);
  } else {
    for (int i = 0; i < 4; ++i) to[i] = static_cast<char>(chars >> (8 * i));
  }
}

}  // namespace quillon
