// The nearest payload of a common decimal, at most 19 digits at a scale the table holds, from
// one product of its digits with the power of five: the power's top 64 bits for a single or a
// double, all 128 for an extended. The product falls a little short of the true value, so the
// rounding is decided wherever what lies below the kept bits is not within that little of the
// half-way point. Elsewhere, and for zero, subnormals, the ends of the range and every tie, it
// decides nothing and the caller takes NearestPayloadOfWord, which is also the plain twin that
// tests hold it against.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "convert/number/uint128.h"
#include "convert/text_form/decimal_binary.h"
#include "convert/text_form/scale_powers.h"

namespace quillon {

// The payload of digits × 10^scale for a decimal of the sign, or one not Valid where this way
// leaves it to the full one. The digits may end in zeros.
template <DecimalKind kind>
[[gnu::always_inline]] inline DecimalPayload QuickPayloadOfWord(bool negative, uint64_t digits,
                                                                int64_t scale) {
  if constexpr (kind == DecimalKind::Currency) {
    // A count written without a fraction or an exponent, as our converter writes most.
    if (scale != 0 || digits > uint64_t{INT64_MAX}) return {};
    return {negative ? 0 - digits : digits, 0, true};
  } else {
    if (digits == 0 || scale < LowestTabledScale || scale > HighestTabledScale) return {};
    const PowerOfFive& tabled = TabledPowersOfFive[static_cast<size_t>(scale - LowestTabledScale)];
    const ApproximatePower& power = tabled.Value;
    // digits × 10^scale = x × M × 2^(TenExponent - zeros), M the power's 128 bits.
    const int zeros = std::countl_zero(digits);
    const uint64_t x = digits << zeros;
    const UInt128 upper = MultiplyWide(x, power.Significand.High);
    constexpr int precision = kind == DecimalKind::Single   ? 24
                              : kind == DecimalKind::Double ? 53
                                                            : 64;
    // The product has 127 bits or 128: its top bit tells which.
    uint64_t top = 0, significand = 0;
    bool up = false;
    if constexpr (precision == 64) {
      const UInt128 lower = MultiplyWide(x, power.Significand.Low);
      const uint64_t next = upper.Low + lower.High;
      const uint64_t high = upper.High + (next < lower.High ? 1 : 0);
      // The top 64 bits, the top one set, and those below them.
      top = high >> 63;
      const uint64_t moved = top ^ 1;
      significand = (high << moved) | ((next >> 63) & moved);
      const uint64_t below = next << moved;
      // The true value exceeds the product by less than x × 2^10 of the power's last bit, that
      // is 1025 of the last word's units, 2050 once moved up: what lies below the significand,
      // as a fraction of its last bit times 2^64, is at most that much more than `below`.
      constexpr uint64_t Half = uint64_t{1} << 63;
      if (below - (Half - 4096) <= 4096) return {};
      up = below > Half;
    } else {
      // Without the power's low word the true value exceeds the product by less than
      // 2^64 + 2^10 of its last bit: what lies below the significand's last bit is less than
      // three units of the top word's last bit more than the top word's bits below it, which
      // moved up to the top of a word put the half-way point at its top bit, and three units at
      // most at 3 × 2^(65 - cut).
      constexpr int cut = 64 - precision;
      top = upper.High >> 63;
      significand = (upper.High >> (cut - 1)) >> top;
      const uint64_t below = upper.High << (65 - cut - static_cast<int>(top));
      constexpr uint64_t Half = uint64_t{1} << 63, Reach = uint64_t{1} << (67 - cut);
      if (below - (Half - Reach) <= Reach) return {};
      up = below > Half;
    }
    int64_t exponent =
        int64_t{tabled.TenExponent} - zeros + static_cast<int64_t>(top) + 191 - precision;
    significand += up ? 1 : 0;
    // Rounding up may carry into the next power of two.
    uint64_t carried = 0;
    if constexpr (precision == 64) {
      carried = significand == 0 ? 1 : 0;
      significand |= carried << 63;
    } else {
      carried = significand >> precision;
      significand >>= carried;
    }
    exponent += static_cast<int64_t>(carried);
    const uint64_t sign = negative ? 1 : 0;
    if constexpr (kind == DecimalKind::Extended) {
      const int64_t field = exponent - ExtendedFormat.MinExponent + 1;
      if (static_cast<uint64_t>(field - 1) >= 32766) return {};
      return {significand, static_cast<uint16_t>(sign << 15 | static_cast<uint64_t>(field)), true};
    } else {
      // The IEEE bits: the significand's leading bit adds one to the exponent field below it.
      constexpr BinaryFormat format = kind == DecimalKind::Single ? SingleFormat : DoubleFormat;
      constexpr int exponentBits = kind == DecimalKind::Single ? 8 : 11;
      constexpr uint64_t largestField = (uint64_t{1} << exponentBits) - 2;
      const int64_t field = exponent - format.MinExponent + 1;
      if (static_cast<uint64_t>(field - 1) >= largestField) return {};
      return {(sign << (precision - 1 + exponentBits)) |
                  ((static_cast<uint64_t>(field - 1) << (precision - 1)) + significand),
              0, true};
    }
  }
}

}  // namespace quillon
