// An unsigned 128-bit integer of two 64-bit words, for targets whose compiler has none.
#pragma once

#include <cstdint>

namespace quillon {

struct UInt128 {
  uint64_t High = 0;
  uint64_t Low = 0;

  friend bool operator==(const UInt128&, const UInt128&) = default;
};

// The full product of two 64-bit numbers.
UInt128 MultiplyWide(uint64_t a, uint64_t b);

// The same product by 32-bit pieces alone; MultiplyWide uses it where the compiler has no
// 128-bit type, and tests hold the two against each other.
UInt128 MultiplyWidePortable(uint64_t a, uint64_t b);

struct WideQuotient {
  uint64_t Quotient = 0;
  uint64_t Remainder = 0;
};

// n divided by d; the quotient must fit 64 bits, that is n.High < d.
WideQuotient DivideWide(UInt128 n, uint64_t d);

// Shifts by 0 to 127 bits.
UInt128 ShiftLeft(UInt128 x, int bits);
UInt128 ShiftRight(UInt128 x, int bits);

}  // namespace quillon
