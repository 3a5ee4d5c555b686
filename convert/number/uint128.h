// An unsigned 128-bit integer of two 64-bit words, for targets whose compiler has none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quillon {

struct UInt128 {
  uint64_t High = 0;
  uint64_t Low = 0;

  friend bool operator==(const UInt128&, const UInt128&) = default;
};

// The full product of two 64-bit numbers by 32-bit pieces alone; MultiplyWide uses it where
// the compiler has no 128-bit type, and tests hold the two against each other.
constexpr UInt128 MultiplyWidePortable(uint64_t a, uint64_t b) {
  constexpr uint64_t LowHalf = 0xFFFFFFFFu;
  const uint64_t a0 = a & LowHalf, a1 = a >> 32;
  const uint64_t b0 = b & LowHalf, b1 = b >> 32;
  const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const uint64_t middle = (p00 >> 32) + (p01 & LowHalf) + (p10 & LowHalf);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & LowHalf)};
}

// The full product of two 64-bit numbers. It and the shifts are inline: the decimal
// rounding of every common value is a few of them.
constexpr UInt128 MultiplyWide(uint64_t a, uint64_t b) {
#if defined(__SIZEOF_INT128__)
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return {static_cast<uint64_t>(product >> 64), static_cast<uint64_t>(product)};
#else
  return MultiplyWidePortable(a, b);
#endif
}

// a + b + carry in, and the carry out.
constexpr uint64_t AddWithCarry(uint64_t a, uint64_t b, uint64_t& carry) {
  const uint64_t sum = a + b;
  const uint64_t total = sum + carry;
  carry = (sum < a ? 1u : 0u) + (total < sum ? 1u : 0u);
  return total;
}

// The three words of a × b, least significant first.
constexpr std::array<uint64_t, 3> MultiplyToThreeWords(UInt128 a, uint64_t b) {
  const UInt128 low = MultiplyWide(a.Low, b);
  const UInt128 high = MultiplyWide(a.High, b);
  uint64_t carry = 0;
  const uint64_t middle = AddWithCarry(low.High, high.Low, carry);
  return {low.Low, middle, high.High + carry};
}

// The four words of a × b, least significant first.
constexpr std::array<uint64_t, 4> MultiplyToFourWords(UInt128 a, UInt128 b) {
  const std::array<uint64_t, 3> low = MultiplyToThreeWords(a, b.Low);
  const std::array<uint64_t, 3> high = MultiplyToThreeWords(a, b.High);
  uint64_t carry = 0;
  const uint64_t word1 = AddWithCarry(low[1], high[0], carry);
  const uint64_t word2 = AddWithCarry(low[2], high[1], carry);
  return {low[0], word1, word2, high[2] + carry};
}

// The 64 bits from position upwards of a number in words, least significant first; bits
// beyond the words, and below them for a negative position, are 0.
constexpr uint64_t BitsFrom(std::span<const uint64_t> words, int position) {
  if (position < 0) return position > -64 && !words.empty() ? words[0] << -position : 0;
  const auto word = static_cast<size_t>(position / 64);
  const int bit = position % 64;
  const uint64_t low = word < words.size() ? words[word] >> bit : 0;
  const uint64_t high = bit != 0 && word + 1 < words.size() ? words[word + 1] << (64 - bit) : 0;
  return low | high;
}

struct WideQuotient {
  uint64_t Quotient = 0;
  uint64_t Remainder = 0;
};

// n divided by d; the quotient must fit 64 bits, that is n.High < d.
WideQuotient DivideWide(UInt128 n, uint64_t d);

// Shifts by 0 to 127 bits.
inline UInt128 ShiftLeft(UInt128 x, int bits) {
  if (bits == 0) return x;
  if (bits >= 64) return {x.Low << (bits - 64), 0};
  return {(x.High << bits) | (x.Low >> (64 - bits)), x.Low << bits};
}

inline UInt128 ShiftRight(UInt128 x, int bits) {
  if (bits == 0) return x;
  if (bits >= 64) return {0, x.High >> (bits - 64)};
  return {x.High >> bits, (x.Low >> bits) | (x.High << (64 - bits))};
}

}  // namespace quillon
