// The runs the parser steps over most: blanks between tokens, the bytes of a name and the
// digits of a number. The quick scans take sixteen bytes at a time with SSE2 where the
// processor has it and sixteen bytes remain, the digits eight at a time in one word where eight
// remain; each ends in its plain twin, a byte at a time, which tests hold it against.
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

namespace quillon {

// What each byte can be in the text.
namespace char_class {
inline constexpr uint8_t Blank = 1;      // space, tab, carriage return, line feed
inline constexpr uint8_t NameStart = 2;  // letters, '_' and every byte above 127
inline constexpr uint8_t NamePart = 4;   // NameStart, digits and '.'
inline constexpr uint8_t Digit = 8;
inline constexpr uint8_t Hex = 16;
inline constexpr uint8_t Plus = 32;  // the "+" that joins a string to the next line's pieces

inline constexpr std::array<uint8_t, 256> Table = [] {
  std::array<uint8_t, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 128;
    const bool digit = c >= '0' && c <= '9';
    const bool hex = digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    uint8_t k = 0;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') k |= Blank;
    if (letter) k |= NameStart | NamePart;
    if (digit) k |= Digit | NamePart;
    if (c == '.') k |= NamePart;
    if (hex) k |= Hex;
    if (c == '+') k |= Plus;
    classes[static_cast<size_t>(c)] = k;
  }
  return classes;
}();

inline bool Has(uint8_t c, uint8_t kind) { return (Table[c] & kind) != 0; }
}  // namespace char_class

// The first byte at or after p that is not of the class, or end.
inline const uint8_t* ClassEndPlain(const uint8_t* p, const uint8_t* end, uint8_t kind) {
  while (p != end && char_class::Has(*p, kind)) ++p;
  return p;
}

namespace scan_detail {
#if defined(__SSE2__)
// A bit for each of the sixteen bytes that is a blank.
inline unsigned BlankMask(__m128i v) {
  const __m128i blank = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))));
  return static_cast<unsigned>(_mm_movemask_epi8(blank));
}
// A byte lies in [low, low + count) when, moved so that low lands on -128, it is below
// -128 + count as a signed byte.
inline __m128i InRange(__m128i v, int low, int count) {
  return _mm_cmplt_epi8(_mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - low))),
                        _mm_set1_epi8(static_cast<char>(-128 + count)));
}
// Letters in either case (a capital with bit 5 set is its small letter), digits, '_', '.' and
// the bytes above 127, whose sign bit the mask takes as it is.
inline unsigned NamePartMask(__m128i v) {
  const __m128i letter = InRange(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 26);
  const __m128i marks =
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('_')), _mm_cmpeq_epi8(v, _mm_set1_epi8('.')));
  const __m128i part =
      _mm_or_si128(_mm_or_si128(letter, InRange(v, '0', 10)), _mm_or_si128(marks, v));
  return static_cast<unsigned>(_mm_movemask_epi8(part));
}
// The first byte of the run at p that is outside the class, or nothing where sixteen bytes no
// longer remain before it is found; p then stands where the plain way goes on.
template <unsigned (*Mask)(__m128i)>
inline const uint8_t* RunEnd(const uint8_t*& p, const uint8_t* end) {
  while (end - p >= 16) {
    const unsigned outside = ~Mask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))) & 0xFFFFu;
    if (outside != 0) return p + std::countr_zero(outside);
    p += 16;
  }
  return nullptr;
}
#endif
}  // namespace scan_detail

// Between the tokens of a line most calls meet no blank or a single one, as the first two bytes
// tell.
inline const uint8_t* BlanksEnd(const uint8_t* p, const uint8_t* end) {
  if (p == end || !char_class::Has(*p, char_class::Blank)) return p;
  if (end - p >= 2 && !char_class::Has(p[1], char_class::Blank)) return p + 1;
#if defined(__SSE2__)
  if (const uint8_t* found = scan_detail::RunEnd<scan_detail::BlankMask>(p, end)) return found;
#endif
  return ClassEndPlain(p, end, char_class::Blank);
}

namespace scan_detail {
// Eight bytes, the first in the lowest byte.
inline uint64_t LoadEight(const uint8_t* p) {
  uint64_t x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&x, p, 8);
  } else {
    for (int i = 0; i < 8; ++i) x |= uint64_t{p[i]} << (8 * i);
  }
  return x;
}
}  // namespace scan_detail

// The first byte of the line behind the line feed at `feed`, past its indentation, whose spaces
// are counted in one word, in a second where objects deep in a form are indented by eight or
// more; nullptr where more spaces or another blank follow. Nine bytes from feed are readable.
[[gnu::always_inline]] inline const uint8_t* IndentationEnd(const uint8_t* feed,
                                                            const uint8_t* end) {
  const uint8_t* first = feed + 1;
  uint64_t spaces = scan_detail::LoadEight(first) ^ 0x2020202020202020u;
  if (spaces == 0 && end - feed >= 17) {
    first += 8;
    spaces = scan_detail::LoadEight(first) ^ 0x2020202020202020u;
  }
  if (spaces == 0) return nullptr;
  first += std::countr_zero(spaces) / 8;
  return char_class::Has(*first, char_class::Blank) ? nullptr : first;
}

// The blanks at the start of a line: mostly a line end and the next line's indentation; the
// first other byte is then seldom a blank. The quick part gives nullptr for the other blanks,
// which LineBlanksEnd then scans; it is inlined where a loop keeps its values in registers, and
// the scan is not.
[[gnu::always_inline]] inline const uint8_t* IndentedLineStart(const uint8_t* p,
                                                               const uint8_t* end) {
  if (end - p < 10) return nullptr;
  const uint8_t* feed = p + (*p == '\r' ? 1 : 0);
  return *feed == '\n' ? IndentationEnd(feed, end) : nullptr;
}

inline const uint8_t* LineBlanksEnd(const uint8_t* p, const uint8_t* end) {
  if (const uint8_t* q = IndentedLineStart(p, end)) return q;
  return BlanksEnd(p, end);
}

inline const uint8_t* NamePartsEnd(const uint8_t* p, const uint8_t* end) {
#if defined(__SSE2__)
  if (const uint8_t* found = scan_detail::RunEnd<scan_detail::NamePartMask>(p, end)) return found;
#endif
  return ClassEndPlain(p, end, char_class::NamePart);
}

// The 32 bytes a line's short pieces are looked for in at once, all of which must be readable.
inline constexpr size_t NameWindow = 32;
// The bytes from a property line's name on that hold a name and a value of up to a window each,
// " = " and the bytes looked at behind them.
inline constexpr size_t LineWindow = 2 * NameWindow + 8;

// A bit for each of the first `count` bytes of a window whose place passes `test`, the first
// lowest: the plain twins of the masks below, a byte at a time.
template <typename Test>
inline uint32_t PlacesWherePlain(size_t count, Test test) {
  uint32_t bits = 0;
  for (size_t i = 0; i < count; ++i)
    if (test(i)) bits |= uint32_t{1} << i;
  return bits;
}

// The length of the run of name parts at p within the window from p: NameWindow where it runs
// on past the window. Most names end within sixteen bytes, so the second block is looked at only
// where they do not. The plain twin goes a byte at a time.
inline size_t NamePartsWithinPlain(const uint8_t* p) {
  return static_cast<size_t>(ClassEndPlain(p, p + NameWindow, char_class::NamePart) - p);
}

inline size_t NamePartsWithin(const uint8_t* p) {
#if defined(__SSE2__)
  using scan_detail::NamePartMask;
  const unsigned low =
      ~NamePartMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))) & 0xFFFFu;
  if (low != 0) return static_cast<size_t>(std::countr_zero(low));
  const unsigned high = ~NamePartMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)));
  return 16 + static_cast<size_t>(std::countr_zero(high | 0x10000u));
#else
  return NamePartsWithinPlain(p);
#endif
}

// A bit for each byte of the window at p that is no part of a name, the first byte lowest: both
// names of a child's header are found in one look. The plain twin looks a byte at a time.
inline uint32_t NameEndsWithinPlain(const uint8_t* p) {
  return PlacesWherePlain(NameWindow,
                          [p](size_t i) { return !char_class::Has(p[i], char_class::NamePart); });
}

inline uint32_t NameEndsWithin(const uint8_t* p) {
#if defined(__SSE2__)
  const auto parts = [p](size_t at) {
    return static_cast<uint32_t>(
        scan_detail::NamePartMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at))));
  };
  return ~(parts(0) | parts(16) << 16);
#else
  return NameEndsWithinPlain(p);
#endif
}

// A bit for each byte of the window at p that is `last`, the byte lines are taken to end at, the
// first byte lowest; `lasts` holds sixteen copies of it, which a loop keeps at hand. The plain twin
// looks a byte at a time.
inline uint32_t LineEndsWithinPlain(const uint8_t* p, uint8_t last) {
  return PlacesWherePlain(NameWindow, [p, last](size_t i) { return p[i] == last; });
}

struct alignas(16) SixteenBytes {
  std::array<uint8_t, 16> Bytes;
  static constexpr SixteenBytes Of(uint8_t byte) {
    SixteenBytes copies{};
    for (uint8_t& b : copies.Bytes) b = byte;
    return copies;
  }
};

inline uint32_t LineEndsWithin(const uint8_t* p, const SixteenBytes& lasts) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_load_si128(reinterpret_cast<const __m128i*>(lasts.Bytes.data()));
  const auto ends = [p, wanted](size_t at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
  };
  return ends(0) | ends(16) << 16;
#else
  return LineEndsWithinPlain(p, lasts.Bytes[0]);
#endif
}

// A bit for each of the sixteen bytes at p that equals the byte at its place in `bytes`, the
// first lowest. The plain twin compares a byte at a time.
inline uint32_t SameBytesPlain(const uint8_t* p, const uint8_t* bytes) {
  return PlacesWherePlain(16, [p, bytes](size_t i) { return p[i] == bytes[i]; });
}

inline uint32_t SameBytes(const uint8_t* p, const uint8_t* bytes) {
#if defined(__SSE2__)
  return static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)))));
#else
  return SameBytesPlain(p, bytes);
#endif
}

namespace scan_detail {
// The high bit of each byte that is no digit, exact up to the first such byte: a byte above
// '9' reaches 128 when 0x46 is added, one below '0' wraps when 0x30 is taken away, and only
// the bytes behind the first of them see the carry or the borrow.
inline uint64_t NonDigitBits(uint64_t x) {
  return ((x + 0x4646464646464646u) | (x - 0x3030303030303030u)) & 0x8080808080808080u;
}
// The digits in the low nibbles of the word's bytes, the first digit lowest, as a number:
// pairs, then fours, then the eight joined by multiplications that keep their lanes apart.
inline uint64_t EightDigitsValue(uint64_t x) {
  x = ((x & 0x0F0F0F0F0F0F0F0Fu) * 2561) >> 8;
  x = ((x & 0x00FF00FF00FF00FFu) * 6553601) >> 16;
  return ((x & 0x0000FFFF0000FFFFu) * 42949672960001u) >> 32;
}
// The same for a run of one to four digits, the numbers of most property lines: moved up behind
// zeros to fill four bytes, the bytes behind it falling out, they need the pairs and the fours
// alone.
inline uint64_t ShortDigitsValue(uint64_t x, unsigned count) {
  x = ((((x << 32) >> (8 * count)) & 0x0F0F0F0Fu) * 2561) >> 8;
  return (((x & 0x00FF00FFu) * 6553601) >> 16) & 0xFFFFu;
}
inline constexpr uint64_t Tens[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
}  // namespace scan_detail

// A test as the compiler must take it, its outcome unknown: where it finds two values equal, the
// compiler would otherwise go on with whichever of them it likes, even one that is ready later.
[[gnu::always_inline]] inline bool OpaqueTest(bool test) {
#if defined(__GNUC__)
  asm("" : "+r"(test));
#endif
  return test;
}

// How a line is guessed to end and the next to begin, as the line before them did: the byte the
// line's end is looked for at, a carriage return where lines end in CR LF and a line feed
// otherwise; the bytes behind it up to the next line's first, the line feed and the spaces of the
// indentation, with a mask of them in a word as LoadEight takes it; and the bytes from it to the
// next line's first. Indentations of more than seven spaces are never guessed.
struct LineBreak {
  SixteenBytes Lasts = SixteenBytes::Of('\n');
  uint64_t Bytes = 0;
  uint64_t Mask = 0;
  size_t Length = 1;
  uint8_t Last() const { return Lasts.Bytes[0]; }
  static constexpr LineBreak Of(bool crlf, size_t spaces) {
    if (spaces > 7) spaces = 0;
    const uint64_t indentation = 0x2020202020202020u & ((uint64_t{1} << (8 * spaces)) - 1);
    const size_t behind = (crlf ? 1 : 0) + spaces;
    return {SixteenBytes::Of(crlf ? '\r' : '\n'), crlf ? indentation << 8 | '\n' : indentation,
            behind == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * behind)) - 1, 1 + behind};
  }
};

// Where the blanks behind a line end, as LineBlanksEnd finds them from `last`, the line's last byte
// as `guess` takes it: most often where the guess puts the next line's first byte, which is only
// checked; otherwise the spaces behind the line feed are counted by IndentationEnd. Ten bytes from
// `last` are readable.
[[gnu::always_inline]] inline const uint8_t* LineStartBehind(const uint8_t* last,
                                                             const uint8_t* end,
                                                             const LineBreak& guess) {
  const uint8_t* first = last + guess.Length;
  if ((scan_detail::LoadEight(last + 1) & guess.Mask) == guess.Bytes &&
      !char_class::Has(*first, char_class::Blank))
    return first;
  const uint8_t* feed = last + (guess.Last() == '\r' ? 1 : 0);
  if (*feed == '\n') {
    if (const uint8_t* indented = IndentationEnd(feed, end)) return indented;
  }
  return LineBlanksEnd(last, end);
}

// Where the blanks behind a line's last piece, which ends at pieceEnd, end, as LineBlanksEnd
// finds them: `ends` marks the bytes of the window at `window` that are the guess's last byte of a
// line, and the line ends where the piece ends right at the first of them; a line longer than the
// window has its end looked for in the next one, so that it too does not wait on its pieces. The
// line break and the next line's indentation are then most often as guessed, which is only
// checked, so that the next line's first byte waits neither for the pieces to be read nor for the
// spaces to be counted. LineWindow bytes from `window` are readable. Where the line ends so, its
// length up to its last byte goes to `length`, which is otherwise left as it is.
// Inlined, for the loop of lines keeps its cursors in registers.
[[gnu::always_inline]] inline const uint8_t* NextLineStart(const uint8_t* pieceEnd,
                                                           const uint8_t* window, uint32_t ends,
                                                           const uint8_t* end,
                                                           const LineBreak& guess,
                                                           size_t* length = nullptr) {
  static_assert(LineWindow >= 2 * NameWindow + 8);
  uint64_t wide = ends;
  // The next window's last byte is left out, behind which the bytes LineStartBehind looks at
  // would not all be readable.
  if (ends == 0)
    wide = uint64_t{LineEndsWithin(window + NameWindow, guess.Lasts) & 0x7FFFFFFFu} << NameWindow;
  // The next line's first byte is reckoned from the line's end as found in the window, not from
  // the piece's end, which it only has to match.
  const uint8_t* last = window + std::countr_zero(wide);
  if (wide != 0 && OpaqueTest(pieceEnd == last)) {
    if (length != nullptr) *length = static_cast<size_t>(last - window);
    return LineStartBehind(last, end, guess);
  }
  return LineBlanksEnd(pieceEnd, end);
}

// Eight bytes written at p, the lowest first.
inline void StoreEight(uint8_t* p, uint64_t x) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &x, 8);
  } else {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(x >> (8 * i));
  }
}

// Steps over the digits at p, each taken into value as value × 10 + digit and counted; past 19
// digits value is no longer the number they spell, which the count tells. The plain twin takes
// one digit at a time.
inline const uint8_t* TakeDigitsPlain(const uint8_t* p, const uint8_t* end, uint64_t& value,
                                      int64_t& count) {
  for (; p != end && char_class::Has(*p, char_class::Digit); ++p, ++count)
    value = value * 10 + static_cast<uint64_t>(*p - '0');
  return p;
}

// A bit for each of the 32 bytes at p that is a digit, the first byte lowest, looked at a byte at
// a time: the plain twin of the one below on both halves of a window.
inline uint32_t DigitsWithinPlain(const uint8_t* p) {
  return PlacesWherePlain(32, [p](size_t i) { return char_class::Has(p[i], char_class::Digit); });
}

// A bit for each of the sixteen bytes at p that is no digit, the first byte lowest: a number's
// runs of digits, its mark and its exponent are told apart in one look at two of them, and the
// first alone tells a short integer from the rest.
inline uint32_t NonDigitsAmongSixteen(const uint8_t* p) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<uint32_t>(_mm_movemask_epi8(scan_detail::InRange(bytes, '0', 10))) ^ 0xFFFFu;
#else
  return PlacesWherePlain(16, [p](size_t i) { return !char_class::Has(p[i], char_class::Digit); });
#endif
}

// The value of a number's `digits` digits, at most 19, that end at `end`: the last `behind` of
// them stand right before it, the others before the byte ahead of those, the mark; where
// behind is `digits` no byte is left out. The plain twin takes a digit at a time.
inline uint64_t MarkedDigitsValuePlain(const uint8_t* end, unsigned digits, unsigned behind) {
  uint64_t value = 0;
  const uint8_t* after = end - behind;
  for (const uint8_t* p = after - (digits - behind) - (behind == digits ? 0 : 1); p != end; ++p)
    if (p != after - 1 || behind == digits) value = value * 10 + static_cast<uint64_t>(*p - '0');
  return value;
}

// With SSE2 the 32 bytes before `end` at once, 33 readable there: those before the mark taken
// from one byte earlier, so that the digits close up, the bytes before the first digit
// cleared; then pairs, fours and eights of digits joined by multiply-adds, which keep them in
// their lanes.
inline uint64_t MarkedDigitsValue(const uint8_t* end, unsigned digits, unsigned behind) {
#if defined(__SSE2__)
  // 0xFF for the bytes of a window that lie before a place 0 to 32 bytes before its end, read
  // from that many bytes on.
  alignas(16) static constexpr auto Before = [] {
    std::array<uint8_t, 64> before{};
    for (size_t i = 0; i < 32; ++i) before[i] = 0xFF;
    return before;
  }();
  const auto load = [](const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  const auto closed = [&](size_t at) {
    const __m128i earlier = load(Before.data() + behind + at);
    const __m128i bytes = _mm_or_si128(_mm_and_si128(earlier, load(end - 33 + at)),
                                       _mm_andnot_si128(earlier, load(end - 32 + at)));
    return _mm_andnot_si128(load(Before.data() + digits + at),
                            _mm_sub_epi8(bytes, _mm_set1_epi8('0')));
  };
  // Each pair's first digit times ten and its second, in its 16-bit lane: the lane times
  // 1 + 10 × 256 holds the first digit below them, and the second's tenfold falls out. Then the
  // fours.
  const auto fours = [](__m128i x) {
    const __m128i pairs = _mm_srli_epi16(_mm_mullo_epi16(x, _mm_set1_epi16(2561)), 8);
    return _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
  };
  const __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours(closed(0)), fours(closed(16))),
                                        _mm_set1_epi32(0x00012710));
  const auto eight = [&](int lane) {
    return static_cast<uint64_t>(static_cast<uint32_t>(_mm_cvtsi128_si32(
        lane == 1 ? _mm_srli_si128(eights, 4)
                  : (lane == 2 ? _mm_srli_si128(eights, 8) : _mm_srli_si128(eights, 12)))));
  };
  // Nineteen digits reach no further than the second eight. The two products do not wait for
  // each other.
  return eight(1) * 10000000000000000 + eight(2) * 100000000 + eight(3);
#else
  return MarkedDigitsValuePlain(end, digits, behind);
#endif
}

// Eight bytes at a time where eight remain: a whole word of digits is taken in one step, and in
// the word that ends the run the digits before its first other byte are moved to the top behind
// zeros, the bytes after them falling out.
inline const uint8_t* TakeDigits(const uint8_t* p, const uint8_t* end, uint64_t& value,
                                 int64_t& count) {
  using namespace scan_detail;
  while (end - p >= 8) {
    const uint64_t word = LoadEight(p);
    const uint64_t outside = NonDigitBits(word);
    if (outside == 0) {
      value = value * 100000000u + EightDigitsValue(word);
      count += 8;
      p += 8;
      continue;
    }
    const int digits = std::countr_zero(outside) / 8;
    if (digits == 0) return p;
    value = value * Tens[digits] + EightDigitsValue(word << (8 * (8 - digits)));
    count += digits;
    return p + digits;
  }
  return TakeDigitsPlain(p, end, value, count);
}

// The same for the integer part of a number, mostly a few digits: up to four are taken one by
// one, a longer run goes on eight at a time.
inline const uint8_t* TakeIntegerDigits(const uint8_t* p, const uint8_t* end, uint64_t& value,
                                        int64_t& count) {
  for (int i = 0; i < 4; ++i, ++p, ++count) {
    if (p == end || !char_class::Has(*p, char_class::Digit)) return p;
    value = value * 10 + static_cast<uint64_t>(*p - '0');
  }
  return TakeDigits(p, end, value, count);
}

}  // namespace quillon
