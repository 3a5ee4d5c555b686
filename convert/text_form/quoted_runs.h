// The bytes of a quoted run copied in blocks: sixteen at a time with SSE2 where the processor has
// it, eight in a word elsewhere; the plain copy, a byte at a time, is the twin that tests hold
// them against.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillon {

// The bytes of a quoted run copied from p to out, up to the first apostrophe, carriage return or
// line feed, or the text's end, and only while out is before limit: returns where the copy
// stopped, out moved on as far. The block copies write up to 31 bytes beyond limit.
inline bool EndsQuotedRun(uint8_t c) { return c == '\'' || c == '\r' || c == '\n'; }

inline const uint8_t* CopyQuotedRunPlain(const uint8_t* p, const uint8_t* end, uint8_t*& out,
                                         const uint8_t* limit) {
  while (p != end && out < limit && !EndsQuotedRun(*p)) *out++ = *p++;
  return p;
}

// Eight bytes at a time: a word is passed over whole when none of its bytes is one of the three,
// each found as a zero byte of the word XORed with it.
inline const uint8_t* CopyQuotedRunWords(const uint8_t* p, const uint8_t* end, uint8_t*& out,
                                         const uint8_t* limit) {
  constexpr uint64_t Ones = 0x0101010101010101u;
  const auto hasZero = [](uint64_t x) { return ((x - Ones) & ~x & Ones * 0x80) != 0; };
  while (end - p >= 8 && out < limit) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    if (hasZero(word ^ Ones * '\'') || hasZero(word ^ Ones * '\r') || hasZero(word ^ Ones * '\n'))
      break;
    std::memcpy(out, p, 8);
    p += 8;
    out += 8;
  }
  return CopyQuotedRunPlain(p, end, out, limit);
}

#if defined(__SSE2__)
namespace quoted_lanes {
// A bit for each of the sixteen bytes that ends a quoted run.
inline uint32_t Ends(__m128i x) {
  const __m128i ends = _mm_or_si128(
      _mm_cmpeq_epi8(x, _mm_set1_epi8('\'')),
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\n'))));
  return static_cast<uint32_t>(_mm_movemask_epi8(ends));
}
// Copies Bytes (16 or 32) bytes from p to out and moves both past them, or only as far as the
// first byte among them that ends the run, and then returns true.
template <int Bytes>
inline bool Copy(const uint8_t*& p, uint8_t*& out) {
  uint32_t found = 0;
  for (int i = 0; i < Bytes / 16; ++i) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i), x);
    found |= Ends(x) << (16 * i);
  }
  const int passed = found != 0 ? std::countr_zero(found) : Bytes;
  p += passed;
  out += passed;
  return found != 0;
}
}  // namespace quoted_lanes

// Thirty-two bytes at a time: the runs between the codes of a line are mostly shorter, so the
// first step mostly finds the end and the loop's branch is rarely mispredicted.
inline const uint8_t* CopyQuotedRun(const uint8_t* p, const uint8_t* end, uint8_t*& out,
                                    const uint8_t* limit) {
  while (end - p >= 32 && out < limit)
    if (quoted_lanes::Copy<32>(p, out)) return p;
  if (end - p >= 16 && out < limit && quoted_lanes::Copy<16>(p, out)) return p;
  return CopyQuotedRunPlain(p, end, out, limit);
}
#else
inline const uint8_t* CopyQuotedRun(const uint8_t* p, const uint8_t* end, uint8_t*& out,
                                    const uint8_t* limit) {
  return CopyQuotedRunWords(p, end, out, limit);
}
#endif

}  // namespace quillon
