// The ten bytes of an 80-bit extended-precision number, as the stream stores them.
#pragma once

#include <array>
#include <cstdint>

namespace quillon {

struct Extended80 {
  std::array<uint8_t, 10> Bytes{};  // significand bytes 0-7, then exponent and sign, little-endian
};

// Every 64-bit integer is exact in the extended format.
Extended80 ExtendedFromInteger(int64_t value);

}  // namespace quillon
