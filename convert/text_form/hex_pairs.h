// Pairs of hexadecimal digits into bytes, as long as both digits of a pair are hexadecimal.
// DecodeHexPairs takes thirty-two digits at a time with SSE2 where the processor has it and
// sixteen in two words elsewhere (DecodeHexPairsWords); DecodeHexPairsPlain is their plain twin,
// one table lookup per digit, which tests hold them against. The rows of a binary value are
// walked with full rows taken whole (DecodeFullRows, its twin DecodeFullRowsWords), and the
// plain walk (DecodeHexRowsPlain) takes none.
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
// Sixteen digits as eight bytes, each in the low half of a 16-bit lane, the first digit of each
// pair its high nibble. Each byte's distance from '0' and, in lower case, from 'a' is taken
// unsigned, and 9 or 5 taken away from them saturates to 0 where it is a digit or a letter: the
// smaller is ORed into misses, whose byte then stays 0 for a hexadecimal digit.
inline __m128i Lanes(const uint8_t* digits, __m128i& misses) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(digits));
  const __m128i fromZero = _mm_sub_epi8(x, _mm_set1_epi8('0'));
  const __m128i fromA = _mm_sub_epi8(_mm_or_si128(x, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
  misses = _mm_or_si128(misses, _mm_min_epu8(_mm_subs_epu8(fromZero, _mm_set1_epi8(9)),
                                             _mm_subs_epu8(fromA, _mm_set1_epi8(5))));
  // A letter is ten and more, and at least 0x11 from '0'; a digit's distance from 'a' wraps
  // far above 15: the smaller one is the value.
  const __m128i nibbles = _mm_min_epu8(fromZero, _mm_add_epi8(fromA, _mm_set1_epi8(10)));
  // A lane holds first + 256 * second; times 0x1001 it is first + 256 * (16 * first + second)
  // modulo 65536, whose high byte is the pair's byte, moved down to the low one.
  return _mm_srli_epi16(_mm_mullo_epi16(nibbles, _mm_set1_epi16(0x1001)), 8);
}
// The same with a bit for each of the sixteen that is a hexadecimal digit, the first lowest.
inline uint32_t Decode(const uint8_t* digits, __m128i& lanes) {
  __m128i misses = _mm_setzero_si128();
  lanes = Lanes(digits, misses);
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(misses, _mm_setzero_si128())));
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

// Full rows as Quillon writes them: 64 digits, then the same run of blanks (a line end and the
// indentation) before each next row. Rows are decoded into out while the next one is laid out
// like the first, room lasts and RowReach bytes of the text remain from the row; returns the
// bytes decoded, and p then stands after the last row's digits, so the walk goes on as if it had
// decoded the rows itself. The blanks behind the first row are the pattern for the others.
inline constexpr size_t RowDigits = 64;
// A row's digits and the longest run of blanks looked at behind them.
inline constexpr size_t RowReach = RowDigits + 32;

// The pattern's length: the blanks behind the row at p, up to 31. 0 where p holds no digit,
// fewer than RowReach bytes remain, or the row has no blanks behind or more: the general walk
// takes those.
inline size_t RowBlanks(const uint8_t* p, const uint8_t* end) {
  if (static_cast<size_t>(end - p) < RowReach || HexValues[*p] >= 16) return 0;
  const uint8_t* blanks = p + RowDigits;
  const size_t count =
      static_cast<size_t>(ClassEndPlain(blanks, blanks + 32, char_class::Blank) - blanks);
  return count < 32 ? count : 0;
}

// How many rows from p, each with the blanks behind it, have RowReach bytes of the text from
// their first digit and their bytes in room; p holds RowReach bytes.
inline size_t RowsWithin(const uint8_t* p, const uint8_t* end, size_t room, size_t blanks) {
  return std::min((static_cast<size_t>(end - p) - RowReach) / (RowDigits + blanks) + 1,
                  room / (RowDigits / 2));
}

// The twin without SSE2: the digits in eight words, the blanks compared with the first row's.
inline size_t DecodeFullRowsWords(const uint8_t*& p, const uint8_t* end, uint8_t* out,
                                  size_t room) {
  const size_t blanks = RowBlanks(p, end);
  if (blanks == 0) return 0;
  const uint8_t* pattern = p + RowDigits;
  const uint8_t* stop = p;
  size_t done = 0;
  for (size_t rows = RowsWithin(p, end, room, blanks); rows != 0; --rows) {
    uint32_t bytes[8];
    bool valid = true;
    for (size_t i = 0; i < 8; ++i)
      valid &= hex_words::Decode(scan_detail::LoadEight(p + 8 * i), bytes[i]);
    if (!valid) break;
    for (size_t i = 0; i < 4; ++i)
      StoreEight(out + done + 8 * i, uint64_t{bytes[2 * i + 1]} << 32 | bytes[2 * i]);
    done += RowDigits / 2;
    stop = p + RowDigits;
    if (std::memcmp(stop, pattern, blanks) != 0) break;
    p = stop + blanks;
  }
  p = stop;
  return done;
}

#if defined(__SSE2__)
namespace hex_lanes {
// Thirty-two digits into sixteen bytes at out, stored whether or not all are digits, their
// misses ORed into misses.
inline void DecodeThirtyTwo(const uint8_t* digits, uint8_t* out, __m128i& misses) {
  const __m128i first = Lanes(digits, misses), second = Lanes(digits + 16, misses);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(first, second));
}

// The rows' loop, the blanks behind each row compared in one window of sixteen or, where the
// pattern is longer, in two.
template <bool TwoWindows>
inline size_t FullRows(const uint8_t*& p, const uint8_t* end, uint8_t* out, size_t room,
                       size_t blanks) {
  const auto load = [](const uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  const auto same = [](__m128i x, __m128i y) {
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
  };
  const __m128i near = load(p + RowDigits), far = load(p + RowDigits + 16);
  const uint32_t pattern = (uint32_t{1} << blanks) - 1;
  const uint8_t* stop = p;
  size_t done = 0;
  for (size_t rows = RowsWithin(p, end, room, blanks); rows != 0; --rows) {
    // The row's bytes go into room not yet committed, and count only where all were digits.
    __m128i misses = _mm_setzero_si128();
    DecodeThirtyTwo(p, out + done, misses);
    DecodeThirtyTwo(p + 32, out + done + 16, misses);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(misses, _mm_setzero_si128())) != 0xFFFF) break;
    done += RowDigits / 2;
    stop = p + RowDigits;
    uint32_t blanksSame = same(load(stop), near);
    if constexpr (TwoWindows) blanksSame |= same(load(stop + 16), far) << 16;
    if ((~blanksSame & pattern) != 0) break;
    p = stop + blanks;
  }
  p = stop;
  return done;
}
}  // namespace hex_lanes

inline size_t DecodeFullRows(const uint8_t*& p, const uint8_t* end, uint8_t* out, size_t room) {
  const size_t blanks = RowBlanks(p, end);
  if (blanks == 0) return 0;
  return blanks <= 16 ? hex_lanes::FullRows<false>(p, end, out, room, blanks)
                      : hex_lanes::FullRows<true>(p, end, out, room, blanks);
}
#else
inline size_t DecodeFullRows(const uint8_t*& p, const uint8_t* end, uint8_t* out, size_t room) {
  return DecodeFullRowsWords(p, end, out, room);
}
#endif

// No row is taken whole: the general walk alone, for the plain twin.
inline size_t NoFullRows(const uint8_t*&, const uint8_t*, uint8_t*, size_t) { return 0; }

using FullRowsDecoder = size_t (*)(const uint8_t*&, const uint8_t*, uint8_t*, size_t);
using PairsDecoder = size_t (*)(const uint8_t*, size_t, uint8_t*);

// The rows of a binary value: runs of whole digit pairs with blanks between them, decoded into
// the sink until a run ends in a lone digit or something other than blanks and digits follows.
// Returns where it stopped: after the last whole pair, or after the blanks when a digit follows
// them. The sink is asked for as much as the plain way asks for, run by run. Full rows go
// through Rows where they begin a run, the rest through Pairs; the plain twin takes neither.
template <FullRowsDecoder Rows = DecodeFullRows, PairsDecoder Pairs = DecodeHexPairs>
inline const uint8_t* DecodeHexRowsWith(const uint8_t* p, const uint8_t* end, ByteSink& sink) {
  for (;;) {
    const size_t room = std::min<size_t>(static_cast<size_t>(end - p) / 2, 1 << 16);
    uint8_t* out = sink.Ready(room);
    if (const size_t rows = Rows(p, end, out, room); rows != 0) {
      // p stands after the last row's digits, where a run may still go on.
      sink.Commit(rows);
      continue;
    }
    const size_t filled = Pairs(p, room, out);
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

inline const uint8_t* DecodeHexRows(const uint8_t* p, const uint8_t* end, ByteSink& sink) {
  return DecodeHexRowsWith(p, end, sink);
}

inline const uint8_t* DecodeHexRowsPlain(const uint8_t* p, const uint8_t* end, ByteSink& sink) {
  return DecodeHexRowsWith<NoFullRows, DecodeHexPairsPlain>(p, end, sink);
}

}  // namespace quillon
