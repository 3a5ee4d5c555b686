// An unsigned 128-bit integer of two 64-bit words, for targets whose compiler has none.
#pragma once

#include <cstdint>

namespace quillon {

struct UInt128 {
  uint64_t High = 0;
  uint64_t Low = 0;

  friend bool operator==(const UInt128&, const UInt128&) = default;
};

// The full product of two 64-bit numbers by 32-bit pieces alone; MultiplyWide uses it where
// the compiler has no 128-bit type, and tests hold the two against each other.
UInt128 MultiplyWidePortable(uint64_t a, uint64_t b);

// The full product of two 64-bit numbers. It and the shifts are inline: the decimal
// rounding of every common value is a few of them.
inline UInt128 MultiplyWide(uint64_t a, uint64_t b) {
#if defined(__SIZEOF_INT128__)
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return {static_cast<uint64_t>(product >> 64), static_cast<uint64_t>(product)};
#else
  return MultiplyWidePortable(a, b);
#endif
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
