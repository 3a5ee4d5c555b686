// The bytes of a quoted run copied in blocks: sixteen at a time with SSE2 where the processor has
// it, eight in a word elsewhere; the plain copy, a byte at a time, is the twin that tests hold
// them against. JoinedRuns goes on from run to run across the joints between them; the byte
// string's plain assembly is its twin.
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

#include "convert/reader.h"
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

// The apostrophes of the 64 bytes at p, a bit for each, and the control bytes up to carriage
// return among them: line ends, which may stand in a joint but not in a run, and rare others,
// which a run may hold and are looked at again one by one.
struct QuoteBits {
  uint64_t Quotes = 0;
  uint64_t Controls = 0;
};

inline QuoteBits QuoteBitsPlain(const uint8_t* p) {
  QuoteBits bits;
  for (int i = 0; i < 64; ++i) {
    bits.Quotes |= uint64_t{p[i] == '\''} << i;
    bits.Controls |= uint64_t{p[i] <= '\r'} << i;
  }
  return bits;
}

#if defined(__SSE2__)
inline QuoteBits QuoteBitsOf(const uint8_t* p) {
  QuoteBits bits;
  for (int i = 0; i < 4; ++i) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const __m128i control = _mm_set1_epi8('\r');
    const __m128i controls = _mm_cmpeq_epi8(_mm_max_epu8(x, control), control);
    const auto quotes =
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('\''))));
    bits.Quotes |= uint64_t{quotes} << (16 * i);
    bits.Controls |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(controls))} << (16 * i);
  }
  return bits;
}
#else
inline QuoteBits QuoteBitsOf(const uint8_t* p) { return QuoteBitsPlain(p); }
#endif

// A bit set for each bit of x with an odd count of set bits at or below it: the bytes from an
// opening apostrophe up to the closing one, where the first apostrophe opens.
inline uint64_t PrefixParity(uint64_t x) {
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  x ^= x << 32;
  return x;
}

// The bytes between a closing apostrophe and the next opening one, looked at in the 16 bytes
// from the first: a bit for each byte that fits a code there ("#" first, then up to three
// digits), and one for each that fits a line's joint as Quillon writes it (" +", either kind of
// line end and the next line's indentation). A joint of either kind is one where every byte
// before the opening apostrophe fits it.
struct JointBits {
  uint32_t Code = 0;
  uint32_t Line = 0;
  // The low four bits of the first four bytes, a 16-bit lane each, the first lowest: a code's
  // digits, with room for its value to be summed from them without a carry into it.
  uint64_t Lanes = 0;
};

inline constexpr uint8_t LineJointCrLf[16] = {' ', '+', '\r', '\n', ' ', ' ', ' ', ' ',
                                              ' ', ' ', ' ',  ' ',  ' ', ' ', ' ', ' '};
inline constexpr uint8_t LineJointLf[16] = {' ', '+', '\n', ' ', ' ', ' ', ' ', ' ',
                                            ' ', ' ', ' ',  ' ', ' ', ' ', ' ', ' '};

inline JointBits JointBitsPlain(const uint8_t* p) {
  JointBits bits;
  for (int i = 0; i < 16; ++i) {
    const bool code = i == 0 ? p[i] == '#' : i < 4 && p[i] >= '0' && p[i] <= '9';
    const bool line = p[i] == LineJointCrLf[i] || p[i] == LineJointLf[i];
    bits.Code |= uint32_t{code} << i;
    bits.Line |= uint32_t{line} << i;
    if (i < 4) bits.Lanes |= uint64_t{p[i] & 0x0Fu} << (16 * i);
  }
  return bits;
}

#if defined(__SSE2__)
inline JointBits JointBitsOf(const uint8_t* p) {
  // Each byte taken down by its lane's lowest and held against its lane's span: "#" alone in
  // the first lane, the ten digits in the others.
  alignas(16) static constexpr uint8_t Lowest[16] = {'#', '0', '0', '0', '0', '0', '0', '0',
                                                     '0', '0', '0', '0', '0', '0', '0', '0'};
  alignas(16) static constexpr uint8_t Span[16] = {0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  const auto load = [](const uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  const __m128i x = load(p);
  const __m128i span = load(Span);
  const __m128i code = _mm_cmpeq_epi8(_mm_max_epu8(_mm_sub_epi8(x, load(Lowest)), span), span);
  const __m128i line =
      _mm_or_si128(_mm_cmpeq_epi8(x, load(LineJointCrLf)), _mm_cmpeq_epi8(x, load(LineJointLf)));
  const __m128i lanes =
      _mm_unpacklo_epi8(_mm_and_si128(x, _mm_set1_epi8(0x0F)), _mm_setzero_si128());
  uint64_t lanesLow;
  std::memcpy(&lanesLow, &lanes, 8);
  return {static_cast<uint32_t>(_mm_movemask_epi8(code)) & 0xF,
          static_cast<uint32_t>(_mm_movemask_epi8(line)), lanesLow};
}
#else
inline JointBits JointBitsOf(const uint8_t* p) { return JointBitsPlain(p); }
#endif

// What a joint of each length up to 17 asks of its bytes, the longest standing for all longer
// ones: Wanted, a bit for each byte before the opening apostrophe and always the second, so that a
// joint of one byte is none and one longer than its kind's most has a byte that does not fit;
// Scale, which sums a code's digits in the lanes of JointBits, each times its weight, into the
// top lane of the product, below which no lane carries and the lanes of other bytes go below it
// or beyond the product's top; Byte, added to that sum, the apostrophe of the joint of none, a
// doubled one, which alone writes a byte without being a code.
struct JointShape {
  uint64_t Scale;
  uint32_t Wanted;
  uint16_t Byte;
  uint16_t Doubled;
};
inline constexpr JointShape JointShapeOf(uint32_t gap) {
  constexpr uint64_t Scales[3] = {uint64_t{1} << 32, uint64_t{10} << 32 | uint64_t{1} << 16,
                                  uint64_t{100} << 32 | uint64_t{10} << 16 | 1};
  if (gap == 0) return {0, 0, '\'', 1};
  return {gap >= 2 && gap <= 4 ? Scales[gap - 2] : 0, ((uint32_t{1} << gap) - 1) | 2, 0, 0};
}
inline constexpr auto JointShapes = [] {
  struct {
    JointShape Of[18];
  } shapes{};
  for (uint32_t gap = 0; gap < 18; ++gap) shapes.Of[gap] = JointShapeOf(gap);
  return shapes;
}();

// The bytes a joint may begin with: the "#" of a code, the blank before a line's "+", or the
// apostrophe of a doubled one.
inline constexpr std::array<bool, 256> JointStarts = [] {
  std::array<bool, 256> starts{};
  starts['#'] = starts[' '] = starts['\''] = true;
  return starts;
}();

// A joint of several parts between two apostrophes, from p up to the opening one at open: codes
// in a row, or a code before or after a line's joint (#13#10, #9 + and a line end, or a line end
// and #9); rare, so looked at a byte at a time. Writes the codes' bytes, one for each two bytes
// of the joint at most, and returns true where every part is one of those JoinedRuns takes.
inline bool TakeJointParts(const uint8_t* p, const uint8_t* open, uint8_t*& out, uint32_t ceiling) {
  uint8_t* at = out;
  while (p != open) {
    if (*p == '#') {
      const uint8_t* digits = ++p;
      uint32_t value = 0;
      while (p != open && p - digits < 3 && *p >= '0' && *p <= '9')
        value = value * 10 + static_cast<uint32_t>(*p++ - '0');
      if (p == digits || value > ceiling || (p != open && *p >= '0' && *p <= '9')) return false;
      *at++ = static_cast<uint8_t>(value);
      continue;
    }
    // A line's joint; its indentation leaves no blank for a "+" right after it.
    if (open - p < 3 || p[0] != ' ' || p[1] != '+') return false;
    p += 2;
    if (*p == '\r') ++p;
    if (p == open || *p != '\n') return false;
    ++p;
    while (p != open && *p == ' ') ++p;
  }
  out = at;
  return true;
}

// Within a string most runs are joined to the next by a code ('a'#9'b'), by a line break that a
// "+" continues ('a' +, then the next line's indentation and 'b') or by a doubled apostrophe
// ('a''b'). JoinedRuns copies runs from p, just after an opening apostrophe, and takes such
// joints while JoinedRunsMargin bytes remain before end and out is before limit; it writes up to
// 75 bytes beyond limit. It stops inside a run (InRun, At the run's next byte, which may end it)
// or at the byte after a closing apostrophe that no such joint follows: the string's end, a code
// in hexadecimal, above ceiling or of more than three digits, codes in a row, or a line break of
// another kind; where the string plainly ends there, Ends tells.
struct RunsStop {
  const uint8_t* At;
  bool InRun;
  // After a run: the string ends at At, a line end whose next line goes on with neither a "+"
  // nor a blank after its indentation; that line's first byte is then Next.
  bool Ends = false;
  const uint8_t* Next = nullptr;
};
inline constexpr ptrdiff_t JoinedRunsMargin = 192;
// The longest joint of several parts JoinedRuns takes, which writes at most half as many bytes.
inline constexpr size_t JointPartsMost = 24;

// The items of a list of strings, with only blanks between them as Quillon writes them (a line
// end and the next line's indentation, and a line of the indentation alone before an item that
// goes on over several lines): JoinedRuns<true> goes on from one item to the next where it can,
// each item written at Bytes behind two bytes for its tag and length, which it fills in once the
// item has ended; or behind five where the item is Long, already past a short string's most. Text
// is where the item it writes began in the text.
struct ListItems {
  uint8_t* Bytes;
  const uint8_t* Text;
  bool Long;
};

// A bit for each of the 32 bytes at p that is a blank: the bytes between two items of a list
// where Quillon writes them, each on its own line (a line of the indentation alone before an
// item over several lines).
inline uint32_t BlankBitsPlain(const uint8_t* p) {
  uint32_t bits = 0;
  for (int i = 0; i < 32; ++i) bits |= uint32_t{char_class::Has(p[i], char_class::Blank)} << i;
  return bits;
}
#if defined(__SSE2__)
inline uint32_t BlankBits(const uint8_t* p) {
  const auto half = [&](int at) {
    return scan_detail::BlankMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)));
  };
  return half(0) | half(16) << 16;
}
#else
inline uint32_t BlankBits(const uint8_t* p) { return BlankBitsPlain(p); }
#endif

// The longest run of blanks between two items JoinedRuns<true> takes.
inline constexpr size_t ListItemGapMost = 32;

// The tag and the length of the string whose bytes run from bytes to out, in the bytes before
// them: a short string's in the two there, unless it was begun long or is longer than a short
// one's most; the long form's in the five there, the bytes first moved by three where it was begun
// short (its length can be no more than the room a sink may have). out moves with the bytes.
inline void PutStringHead(uint8_t* bytes, uint8_t*& out, bool begunLong) {
  const auto length = static_cast<size_t>(out - bytes);
  if (length <= 255 && !begunLong) {
    bytes[-2] = svString;
    bytes[-1] = static_cast<uint8_t>(length);
    return;
  }
  if (!begunLong) {
    std::memmove(bytes + 3, bytes, length);
    bytes += 3;
    out += 3;
  }
  bytes[-5] = svLString;
  for (int i = 0; i < 4; ++i) bytes[i - 4] = static_cast<uint8_t>(length >> (8 * i));
}

// An item that ends: its tag and length, and out moved past room for the next item's.
inline void FinishListItem(const ListItems& item, uint8_t*& out) {
  PutStringHead(item.Bytes, out, item.Long);
  out += 2;
}

// The room there must be before limit, where an item ends, for the walk to begin the next: its
// tag and length and a short string's most, after the three bytes the item that ends may move by,
// so that only a long one outgrows the room.
inline constexpr ptrdiff_t ListItemRoom = 3 + 2 + 256;

// The apostrophes are found in blocks of 64 bytes laid one after another from the string's first
// run, not from each stop, so that finding them waits on nothing the walk does; the walk goes
// from apostrophe to apostrophe, a run between an opening and a closing one and a joint between a
// closing and an opening one. Every joint is told by the same steps whatever its kind, with no
// branch on which it is: mostly they come at random. A line end in a run, found from the
// apostrophes before it, keeps the walk from the apostrophes behind it. Out of line, so that the
// walk has the registers to itself.
// With Items, it goes on to the list's items after the string while the room holds them.
template <bool Items = false>
[[gnu::noinline]] inline RunsStop JoinedRuns(const uint8_t* p, const uint8_t* end,
                                             uint8_t*& written, const uint8_t* limit,
                                             uint32_t ceiling, ListItems* items = nullptr) {
  using namespace scan_detail;
  if (end - p < JoinedRunsMargin) return {p, true};
  const uint8_t* base = p;
  // The last block the walk may go on to: where the text nears its end, or one with a line end
  // in a run, whose apostrophes behind it are not taken.
  const uint8_t* lastBase = end - JoinedRunsMargin;
  // All ones where the block ahead begins within a run.
  uint64_t inRun = ~uint64_t{0};
  const auto look = [&](const uint8_t* at) {
    const QuoteBits bits = QuoteBitsOf(at);
    const uint64_t runs = PrefixParity(bits.Quotes) ^ inRun;
    inRun = static_cast<uint64_t>(static_cast<int64_t>(runs) >> 63);
    const uint64_t controls = bits.Controls & runs;
    lastBase = controls != 0 ? std::min(lastBase, at) : lastBase;
    return bits.Quotes & ((controls & (0 - controls)) - 1);
  };
  // The block behind the one walked is looked at before the walk gets there, so that it does
  // not wait on that look; the second only once the walk leaves the first, within which most
  // strings of one line end.
  uint64_t quotes = look(base);
  uint64_t ahead = 0;
  bool first = true;
  const auto next = [&] {
    if (base + 64 > lastBase) return false;
    base += 64;
    if (first) [[unlikely]] {
      ahead = look(base);
      first = false;
    }
    quotes = ahead;
    ahead = look(base + 64);
    return true;
  };
  const uint8_t* open = p - 1;
  // Kept in a register, and written back where the walk stops.
  uint8_t* out = written;
  const auto stop = [&](RunsStop at) {
    written = out;
    return at;
  };
  // After a closing apostrophe that no joint follows. Most strings end at a line end, told here
  // from the next line's first byte after its indentation; a "+" there or blanks of another kind
  // are left to the plain way.
  const auto ended = [&](const uint8_t* close) {
    const uint8_t* nextLine = close + 3 + LeadingSpaces(close + 3);
    const bool ends = close[1] == '\r' && close[2] == '\n' && *nextLine != '+' &&
                      !char_class::Has(*nextLine, char_class::Blank);
    return stop({close + 1, false, ends, nextLine});
  };
  for (;;) {
    if (out >= limit) return stop({open + 1, true});
    while (quotes == 0)
      if (!next()) return stop({open + 1, true});
    const uint8_t* close = base + std::countr_zero(quotes);
    quotes &= quotes - 1;
    // The run: mostly within one copy of 64 bytes; a longer one while the room holds it.
    const uint8_t* run = open + 1;
    const auto length = static_cast<size_t>(close - run);
    std::memcpy(out, run, 64);
    if (length > 64) {
      if (out + length > limit) return stop({run, true});
      for (size_t at = 64; at < length; at += 64) std::memcpy(out + at, run + at, 64);
    }
    out += length;
    // Most strings end where no joint can begin, told from the byte after the closing apostrophe
    // before the next block is looked at and long before the joint's steps would tell it.
    if (!JointStarts[close[1]]) {
      if constexpr (Items) {
        // An item of the list after it, only blanks between: its opening apostrophe is the next.
        if (limit - out >= ListItemRoom) {
          while (quotes == 0)
            if (!next()) return ended(close);
          const uint8_t* item = base + std::countr_zero(quotes);
          const auto gap = static_cast<size_t>(item - close - 1);
          const uint32_t wanted = (uint32_t{2} << (std::min(gap, ListItemGapMost) - 1)) - 1;
          if (gap <= ListItemGapMost && (BlankBits(close + 1) & wanted) == wanted) {
            quotes &= quotes - 1;
            open = item;
            FinishListItem(*items, out);
            *items = {out, item, false};
            continue;
          }
        }
      }
      return ended(close);
    }
    while (quotes == 0)
      if (!next()) return stop({close, true});
    open = base + std::countr_zero(quotes);
    quotes &= quotes - 1;
    // The joint's bytes, between the two apostrophes: none for a doubled one; "#" and one to
    // three digits for a code; or a line's joint.
    const auto gap = static_cast<size_t>(open - close - 1);
    const JointShape& shape = JointShapes.Of[std::min<size_t>(gap, 17)];
    const JointBits bits = JointBitsOf(close + 1);
    // "#" first makes the joint a code; any other byte, a line's joint.
    const uint32_t code = bits.Code & 1;
    const uint32_t fits = bits.Line ^ ((bits.Line ^ bits.Code) & (0 - code));
    const auto value = static_cast<uint32_t>((bits.Lanes * shape.Scale) >> 48) + shape.Byte;
    // Nonzero where the joint is none of the three; reckoned without a branch on its kind,
    // which mostly comes at random.
    uint32_t wrong = (fits & shape.Wanted) ^ shape.Wanted;
    wrong |= code & static_cast<uint32_t>(value > ceiling);
    if (wrong != 0) [[unlikely]] {
      if (gap > JointPartsMost || !TakeJointParts(close + 1, open, out, ceiling))
        return ended(close);
      continue;
    }
    // The code's value or the doubled apostrophe; a line's joint writes none.
    *out = static_cast<uint8_t>(value);
    out += code | shape.Doubled;
  }
}

}  // namespace quillon
