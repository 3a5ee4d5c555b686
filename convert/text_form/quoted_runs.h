// The bytes of a quoted run copied in blocks: sixteen at a time with SSE2 where the processor has
// it, eight in a word elsewhere; the plain copy, a byte at a time, is the twin that tests hold
// them against. JoinedRuns goes on from run to run across the joints between them; the byte
// string's plain assembly is its twin.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "convert/text_form/text_scan.h"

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

// The bytes that stop JoinedRuns in a quoted run: its ends, and with them the other control
// bytes up to carriage return, which are rare and looked at again one by one.
inline bool MayEndQuotedRun(uint8_t c) { return c == '\'' || c <= '\r'; }

// A bit for each of the 16 × Blocks bytes at p that may end a quoted run.
template <int Blocks = 4>
inline uint64_t StopBitsPlain(const uint8_t* p) {
  uint64_t found = 0;
  for (int i = 0; i < 16 * Blocks; ++i) found |= uint64_t{MayEndQuotedRun(p[i])} << i;
  return found;
}

// The spaces at p, up to sixteen.
inline int LeadingSpacesPlain(const uint8_t* p) {
  int count = 0;
  while (count < 16 && p[count] == ' ') ++count;
  return count;
}

#if defined(__SSE2__)
template <int Blocks = 4>
inline uint64_t StopBits(const uint8_t* p) {
  uint64_t found = 0;
  for (int i = 0; i < Blocks; ++i) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const __m128i control = _mm_set1_epi8('\r');
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\'')),
                                      _mm_cmpeq_epi8(_mm_max_epu8(x, control), control));
    found |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(ends))} << (16 * i);
  }
  return found;
}

inline int LeadingSpaces(const uint8_t* p) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto spaces =
      static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(' '))));
  return std::countr_zero(~spaces | 0x10000u);
}
#else
template <int Blocks = 4>
inline uint64_t StopBits(const uint8_t* p) {
  return StopBitsPlain<Blocks>(p);
}
inline int LeadingSpaces(const uint8_t* p) { return LeadingSpacesPlain(p); }
#endif

// Within a string most runs are joined to the next by a code ('a'#9'b'), by a line break that a
// "+" continues ('a' +, then the next line's indentation and 'b') or by a doubled apostrophe
// ('a''b'). JoinedRuns copies runs from p, just after an opening apostrophe, and takes such
// joints while JoinedRunsMargin bytes remain before end and out is before limit; it writes up to
// 64 bytes beyond limit. It stops inside a run (InRun, At the run's next byte, which may end
// it) or at the byte after a closing apostrophe that no such joint follows: the string's end, a
// code in hexadecimal, above ceiling or of more than three digits, codes in a row, or a line
// break of another kind; where the string plainly ends there, Ends tells.
struct RunsStop {
  const uint8_t* At;
  bool InRun;
  // After a run: the string ends at At, a line end whose next line goes on with neither a "+"
  // nor a blank after its indentation; that line's first byte is then Next.
  bool Ends = false;
  const uint8_t* Next = nullptr;
};
inline constexpr ptrdiff_t JoinedRunsMargin = 136;

inline RunsStop JoinedRuns(const uint8_t* p, const uint8_t* end, uint8_t*& out,
                           const uint8_t* limit, uint32_t ceiling) {
  using namespace scan_detail;
  constexpr uint64_t LineBreak =
      uint64_t{' '} | uint64_t{'+'} << 8 | uint64_t{'\r'} << 16 | uint64_t{'\n'} << 24;
  // The stops from p on as far as they are known, none where they are still to be found from p:
  // those of a window of sixty-four bytes, found once and shifted along as the runs and joints
  // within it are passed, so that a joint costs no fresh look at the bytes behind it. A line
  // break looks at a fresh window from the next line's indentation on, whose width the look
  // need not wait for: the old window mostly ends within that line, and whether it does would
  // mostly be guessed wrong.
  uint64_t found = 0;
  while (end - p >= JoinedRunsMargin && out < limit) {
    std::memcpy(out, p, 32);
    // Most strings and runs end within thirty-two bytes, which are looked at first.
    if (found == 0) {
      found = StopBits<2>(p);
      if (found == 0) found = StopBits<2>(p + 32) << 32;
      if (found == 0) {
        std::memcpy(out + 32, p + 32, 32);
        p += 64;
        out += 64;
        continue;
      }
    }
    const int passed = std::countr_zero(found);
    const uint8_t* close = p + passed;
    if (passed >= 32) std::memcpy(out + 32, p + 32, 32);
    out += passed;
    if (*close != '\'') return {close, true};
    // The stops behind the closing apostrophe; the shift of up to 63 and the joint's in two.
    found >>= passed;
    // The eight bytes after the closing apostrophe: "#", the digits and the apostrophe that
    // opens the next run; " +", the line end and the next line's spaces; or a doubled one.
    const uint64_t joint = LoadEight(close + 1);
    if ((joint & 0xFF) == '#') {
      const uint64_t digits = joint >> 8;
      // The byte that the shift brings in at the top is no digit, so a digit's end is found.
      const int count = std::countr_zero(NonDigitBits(digits)) / 8;
      if (static_cast<unsigned>(count - 1) >= 3 || ((digits >> (8 * count)) & 0xFF) != '\'')
        return {close + 1, false};
      const uint64_t low = (digits << (8 * (3 - count))) & 0x0F0F0Fu;
      const uint64_t value = (low & 0xFF) * 100 + (low >> 8 & 0xFF) * 10 + (low >> 16);
      if (value > ceiling) return {close + 1, false};
      *out++ = static_cast<uint8_t>(value);
      p = close + 3 + count;
      found >>= 3 + count;
    } else if ((joint & 0xFFFFFFFFu) == LineBreak) {
      const int indent = LeadingSpaces(close + 5);
      if (close[5 + indent] != '\'') return {close + 1, false};
      p = close + 6 + indent;
      found = StopBits(close + 6) >> indent;
    } else if ((joint & 0xFF) == '\'') {
      *out++ = '\'';
      p = close + 2;
      found >>= 2;
    } else {
      // Most strings end at a line end, told here from the next line's first byte after its
      // indentation; a "+" there or blanks of another kind are left to the plain way.
      const uint8_t* next = close + 3 + LeadingSpaces(close + 3);
      const bool ends = (joint & 0xFFFF) == (uint64_t{'\r'} | uint64_t{'\n'} << 8) &&
                        *next != '+' && !char_class::Has(*next, char_class::Blank);
      return {close + 1, false, ends, next};
    }
  }
  return {p, true};
}

}  // namespace quillon
