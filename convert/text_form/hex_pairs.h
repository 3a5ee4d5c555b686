// Pairs of hexadecimal digits into bytes, as long as both digits of a pair are hexadecimal.
// DecodeHexPairs takes thirty-two digits at a time with SSE2 where the processor has it and
// sixteen in two words elsewhere (DecodeHexPairsWords); DecodeHexPairsPlain is their plain twin,
// one table lookup per digit, which tests hold them against.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "convert/text_form/byte_sink.h"
#include "convert/text_form/text_scan.h"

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

inline size_t DecodeHexPairsWords(const uint8_t* digits, size_t pairs, uint8_t* out) {
  size_t done = 0;
  while (pairs - done >= 8) {
    const uint64_t first = scan_detail::LoadEight(digits),
                   second = scan_detail::LoadEight(digits + 8);
    uint32_t low, high;
    if (!hex_words::Decode(first, low) || !hex_words::Decode(second, high)) break;
    StoreEight(out + done, uint64_t{high} << 32 | low);
    done += 8;
    digits += 16;
  }
  return done + DecodeHexPairsPlain(digits, pairs - done, out + done);
}

#if defined(__SSE2__)
namespace hex_lanes {
// Sixteen digits as eight bytes, each in the low half of a 16-bit lane; returns a bit for each
// of the sixteen that is a hexadecimal digit, the first lowest. Each is tested by its distance
// from '0' and, in lower case, from 'a', unsigned: a minimum equal to the distance is in range.
inline uint32_t Decode(const uint8_t* digits, __m128i& lanes) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(digits));
  const __m128i fromZero = _mm_sub_epi8(x, _mm_set1_epi8('0'));
  const __m128i fromA = _mm_sub_epi8(_mm_or_si128(x, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
  const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(fromZero, _mm_set1_epi8(9)), fromZero);
  const __m128i letter = _mm_cmpeq_epi8(_mm_min_epu8(fromA, _mm_set1_epi8(5)), fromA);
  // A letter is ten and more, and at least 0x11 from '0'; a digit's distance from 'a' wraps
  // far above 15: the smaller one is the value.
  const __m128i nibbles = _mm_min_epu8(fromZero, _mm_add_epi8(fromA, _mm_set1_epi8(10)));
  // The first digit of each pair is the low byte of its lane and the high nibble of its byte.
  lanes = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(nibbles, _mm_set1_epi16(0x00FF)), 4),
                       _mm_srli_epi16(nibbles, 8));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(digit, letter)));
}
}  // namespace hex_lanes

inline size_t DecodeHexPairs(const uint8_t* digits, size_t pairs, uint8_t* out) {
  constexpr uint32_t All = 0xFFFF;
  size_t done = 0;
  __m128i first, second;
  while (pairs - done >= 8) {
    const uint32_t valid = hex_lanes::Decode(digits, first);
    if (valid == All && pairs - done >= 16 && hex_lanes::Decode(digits + 16, second) == All) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), _mm_packus_epi16(first, second));
      done += 16;
      digits += 32;
      continue;
    }
    if (valid == All) {
      // Fewer than sixteen pairs were asked for, or fewer than eight whole ones follow these.
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + done), _mm_packus_epi16(first, first));
      done += 8;
      digits += 16;
      break;
    }
    // The whole pairs before the first non-digit, and not a byte more.
    alignas(16) uint8_t bytes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), _mm_packus_epi16(first, first));
    const auto whole = static_cast<size_t>(std::countr_one(valid) / 2) & 7;
    for (size_t i = 0; i < whole; ++i) out[done + i] = bytes[i];
    return done + whole;
  }
  return done + DecodeHexPairsPlain(digits, pairs - done, out + done);
}
#else
inline size_t DecodeHexPairs(const uint8_t* digits, size_t pairs, uint8_t* out) {
  return DecodeHexPairsWords(digits, pairs, out);
}
#endif

// The rows of a binary value: runs of whole digit pairs with blanks between them, decoded into
// the sink until a run ends in a lone digit or something other than blanks and digits follows.
// Returns where it stopped: after the last whole pair, or after the blanks when a digit follows
// them. The sink is asked for as much as the plain way asks for, run by run.
inline const uint8_t* DecodeHexRows(const uint8_t* p, const uint8_t* end, ByteSink& sink) {
  for (;;) {
    const size_t room = std::min<size_t>(static_cast<size_t>(end - p) / 2, 1 << 16);
    const size_t filled = DecodeHexPairs(p, room, sink.Ready(room));
    sink.Commit(filled);
    p += 2 * filled;
    // A run longer than one request goes on in the next.
    if (filled == room && room != 0) continue;
    if (p == end || HexValues[*p] < 16) return p;
    const uint8_t* next = BlanksEnd(p, end);
    if (next == p || next == end || HexValues[*next] >= 16) return p;
    p = next;
  }
}

}  // namespace quillon
