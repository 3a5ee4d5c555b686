// Pairs of hexadecimal digits into bytes, as long as both digits of a pair are hexadecimal.
// DecodeHexPairs takes sixteen digits at a time in two words; DecodeHexPairsPlain is its plain
// twin, one table lookup per digit, which tests hold it against.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quillon {

// The value of each hexadecimal digit; 0x10 for every other byte.
inline constexpr std::array<uint8_t, 256> HexValues = [] {
  std::array<uint8_t, 256> values{};
  for (int c = 0; c < 256; ++c) {
    values[static_cast<size_t>(c)] = c >= '0' && c <= '9'   ? static_cast<uint8_t>(c - '0')
                                     : c >= 'A' && c <= 'F' ? static_cast<uint8_t>(c - 'A' + 10)
                                     : c >= 'a' && c <= 'f' ? static_cast<uint8_t>(c - 'a' + 10)
                                                            : uint8_t{0x10};
  }
  return values;
}();

// Decodes up to `pairs` pairs from `digits` into `out`; returns how many it decoded.
inline size_t DecodeHexPairsPlain(const uint8_t* digits, size_t pairs, uint8_t* out) {
  size_t done = 0;
  for (; done < pairs; ++done, digits += 2) {
    const uint8_t high = HexValues[digits[0]], low = HexValues[digits[1]];
    if (((high | low) & 0x10) != 0) break;
    out[done] = static_cast<uint8_t>(high << 4 | low);
  }
  return done;
}

namespace hex_words {
inline constexpr uint64_t Ones = 0x0101010101010101u;
inline constexpr uint64_t Highs = 0x8080808080808080u;
// The high bit of each byte b of x (all below 128) for which m < b < n.
constexpr uint64_t Between(uint64_t x, uint64_t m, uint64_t n) {
  return (Ones * (127 + n) - (x & Ones * 127)) & ~x & ((x & Ones * 127) + Ones * (127 - m)) & Highs;
}
// Eight digits as one word, the first in the lowest byte.
inline uint64_t Load(const uint8_t* digits) {
  uint64_t x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&x, digits, 8);
  } else {
    for (int i = 0; i < 8; ++i) x |= uint64_t{digits[i]} << (8 * i);
  }
  return x;
}
// Eight bytes, the lowest first.
inline void Store(uint64_t bytes, uint8_t* out) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &bytes, 8);
  } else {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(bytes >> (8 * i));
  }
}
// Four bytes from eight digits, or false when one of them is no hexadecimal digit.
inline bool Decode(uint64_t x, uint32_t& bytes) {
  if ((x & Highs) != 0) return false;
  const uint64_t digits = Between(x, '0' - 1, '9' + 1);
  const uint64_t letters = Between(x | Ones * 0x20, 'a' - 1, 'f' + 1);
  if ((digits | letters) != Highs) return false;
  // A digit's low four bits are its value; a letter's are 1 to 6, and 9 more make it 10 to 15.
  const uint64_t nibbles = (x & Ones * 0x0F) + 9 * ((x >> 6) & Ones);
  uint64_t t = ((nibbles << 4) | (nibbles >> 8)) & 0x00FF00FF00FF00FFu;
  t = (t | (t >> 8)) & 0x0000FFFF0000FFFFu;
  bytes = static_cast<uint32_t>(t | (t >> 16));
  return true;
}
}  // namespace hex_words

inline size_t DecodeHexPairs(const uint8_t* digits, size_t pairs, uint8_t* out) {
  size_t done = 0;
  while (pairs - done >= 8) {
    const uint64_t first = hex_words::Load(digits), second = hex_words::Load(digits + 8);
    uint32_t low, high;
    if (!hex_words::Decode(first, low) || !hex_words::Decode(second, high)) break;
    hex_words::Store(uint64_t{high} << 32 | low, out + done);
    done += 8;
    digits += 16;
  }
  return done + DecodeHexPairsPlain(digits, pairs - done, out + done);
}

}  // namespace quillon
