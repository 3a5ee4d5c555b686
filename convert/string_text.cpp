#include "convert/string_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

#include "convert/number/integer_digits.h"
#include "convert/process_facts.h"
#include "convert/short_copy.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillon {

namespace {

uint32_t CodeOf(char c) { return static_cast<uint8_t>(c); }
uint32_t CodeOf(char16_t unit) { return unit; }

bool IsLeadByte(char c) { return LeadByteSet[static_cast<uint8_t>(c)]; }

// Written out byte by byte so that the compiler sees one load.
uint64_t LittleEndian64(const char* bytes) {
  const auto b = [bytes](int i) { return static_cast<uint64_t>(static_cast<uint8_t>(bytes[i])); };
  return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24) | (b(4) << 32) | (b(5) << 40) |
         (b(6) << 48) | (b(7) << 56);
}

// One bit per byte of eight, the first byte lowest, set where the byte is not plain: below 32
// or an apostrophe. Each lane is tested on its own, so no carry or borrow crosses lanes.
uint32_t CodeBits(uint64_t bytes) {
  constexpr uint64_t Ones = 0x0101010101010101u;
  constexpr uint64_t Low7 = Ones * 0x7F;
  const uint64_t atLeast32 = ((bytes & Low7) + Ones * 0x60) | bytes;
  const uint64_t apostrophes = bytes ^ (Ones * '\'');
  const uint64_t notApostrophe = ((apostrophes & Low7) + Low7) | apostrophes;
  const uint64_t codes = ~(atLeast32 & notApostrophe) & (Ones << 7);
  // Gathers the eight top bits into the top byte, lane i to bit 56 + i.
  return static_cast<uint32_t>(((codes >> 7) * 0x0102040810204080u) >> 56);
}

}  // namespace

uint64_t PortableCodeMask(const char* chars, size_t count) {
  uint64_t mask = 0;
  for (size_t i = 0; i < count; i += 8) {
    mask |= static_cast<uint64_t>(CodeBits(LittleEndian64(chars + i))) << i;
  }
  return count < StringSegmentLimit ? mask & ((uint64_t{1} << count) - 1) : mask;
}

namespace {

#if defined(__SSE2__)
// All 64 bytes, sixteen at a time with the processor's byte-wise compares: a loop that stops
// early costs a guess per segment.
uint64_t FullCodeMask(const char* chars) {
  const __m128i lastControl = _mm_set1_epi8(31);
  const __m128i apostrophe = _mm_set1_epi8('\'');
  uint64_t mask = 0;
  for (size_t i = 0; i < StringSegmentLimit; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
    const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes);
    const __m128i codes = _mm_or_si128(controls, _mm_cmpeq_epi8(bytes, apostrophe));
    mask |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(codes))) << i;
  }
  return mask;
}
#else
uint64_t FullCodeMask(const char* chars) { return PortableCodeMask(chars, StringSegmentLimit); }
#endif

// The lowest `count` bits, for a count of 0 to 64, without a branch on whether it is 64.
uint64_t LowBits(size_t count) {
  return ((uint64_t{1} << (count % 64)) - 1) | (uint64_t{0} - (count / 64));
}

}  // namespace

uint64_t CodeMask(const char* chars, size_t count) {
  const uint64_t mask = FullCodeMask(chars);
  return count < StringSegmentLimit ? mask & ((uint64_t{1} << count) - 1) : mask;
}

namespace {

// The bytes that stand for a wide string's segment in its window: each unit's value where it
// fits a byte, and for every unit above the plain limit a zero byte, which is written as a code
// too. So codes are found and runs copied alike for byte strings, whose window is their own.
// Units above PlainLimit (255 for a wide string, 127 for the UTF-8 kind) stand as a zero byte.
template <char16_t PlainLimit>
void CopyToWindow(const char16_t* units, size_t count, char* window) {
  std::transform(units, units + count, window,
                 [](char16_t unit) { return unit > PlainLimit ? '\0' : static_cast<char>(unit); });
}

// The texts of the codes below 256, "#" and the decimal value, padded to four bytes so that
// each is one fixed-size copy, with their lengths: a look-up costs fewer steps than reckoning it.
struct ShortCode {
  std::array<char, 4> Text;
  uint32_t Size;
};
constexpr std::array<ShortCode, 256> ShortCodes = [] {
  std::array<ShortCode, 256> codes{};
  for (int code = 0; code < 256; ++code) {
    auto& entry = codes[static_cast<size_t>(code)];
    entry.Text[0] = '#';
    const int digits = code < 10 ? 1 : code < 100 ? 2 : 3;
    for (int i = digits, rest = code; i > 0; --i, rest /= 10) {
      entry.Text[static_cast<size_t>(i)] = static_cast<char>('0' + rest % 10);
    }
    entry.Size = static_cast<uint32_t>(1 + digits);
  }
  return codes;
}();

// The text of a code: "#" and the decimal value, at most "#65535".
char* PutCode(char* out, uint32_t code) {
  if (code < ShortCodes.size()) {
    std::memcpy(out, ShortCodes[code].Text.data(), 4);
    return out + ShortCodes[code].Size;
  }
  // Three to five digits, two at a time from the right.
  *out = '#';
  char* const end = out + 4 + (code >= 1000) + (code >= 10000);
  PutDigitsBackwards(end, code);
  return end;
}

// A run of `size` characters in quotes. 64 characters can be read from its start, and one
// copy of that fixed size is cheaper than one of the run's own size.
char* PutRun(char* out, const char* run, size_t size) {
  *out = '\'';
  std::memcpy(out + 1, run, StringSegmentLimit);
  out[size + 1] = '\'';
  return out + size + 2;
}

// The run before a code, which may hold no characters: it is written either way and kept only
// where it holds some, so that where runs and codes alternate no branch has to guess.
char* PutRunBeforeCode(char* out, const char* run, size_t size) {
  char* const end = PutRun(out, run, size);
  return size != 0 ? end : out;
}

// The most a segment line can take: a list item's line break and the segment's own, then at most
// 64 codes and " +". A run's fixed-size copy reaches furthest behind the breaks, 63 codes and
// the run's opening apostrophe. A byte string's codes are below 32 or the apostrophe, "#39" at
// the longest; a unit of a wide string may be "#65535".
template <class Char>
constexpr size_t LongestCode = std::is_same_v<Char, char> ? 3 : 6;
template <class Char>
constexpr size_t LineRoom = 2 * LineBreakBytes +
                            std::max(StringSegmentLimit* LongestCode<Char> + 2,
                                     (StringSegmentLimit - 1) * LongestCode<Char> + 1 +
                                         StringSegmentLimit);

// Writes the segment of the string's characters from `start` on into `out`, sets `taken` to
// the characters it holds (64, or 63 when its last run was cut back before a trail byte, or
// what is left) and answers where its text ends. `chars` are the segment's `count`
// characters, `window` their bytes, and 128 bytes can be read from it; `codes` marks those
// written as codes. Stepped from code to code: the run before each code, the code, and the run
// that ends the segment.
template <class Char, class TrailQuestion>
[[gnu::always_inline]] inline char* PutSegment(char* out, const Char* chars, const char* window,
                                               size_t count, uint64_t codes, size_t start,
                                               size_t& taken, TrailQuestion& IsTrailAt) {
  size_t i = 0;
  for (; codes != 0; codes &= codes - 1) {
    const auto code = static_cast<size_t>(static_cast<unsigned>(std::countr_zero(codes)));
    out = PutRunBeforeCode(out, window + i, code - i);
    out = PutCode(out, CodeOf(chars[code]));
    i = code + 1;
  }
  taken = count;
  if (i == count) return out;
  if (count == StringSegmentLimit &&
      IsTrailAt(static_cast<int64_t>(start + StringSegmentLimit) + 1)) {
    --taken;
  }
  return PutRun(out, window + i, taken - i);
}

// The quoted text of a string of at least one character whose segments stand at indentation
// `level`, a segment line at a time; where `itemBreak`, behind a line break at the level above,
// as a list's item begins (then `level` is at most InlineBreakLevels). IsTrailAt answers the
// trail-byte question at a cut, for a position counted from 1. Inlined where a list's items are
// written one after the other, so that an item costs no call.
template <class Char, char16_t PlainLimit, class TrailQuestion>
[[gnu::always_inline]] inline void PutQuotedLines(TWriter& writer,
                                                  std::basic_string_view<Char> text,
                                                  TrailQuestion& IsTrailAt, int32_t level,
                                                  bool itemBreak) {
  const size_t n = text.size();
  // The mask and the runs are read in blocks of a fixed size from a segment's window: a byte
  // string's own bytes, behind which the reader keeps ReadSlack readable; the units of a wide
  // string copied into a block, followed by 64 zero bytes.
  static_assert(2 * StringSegmentLimit <= ReadSlack + 1);
  std::array<char, 2 * StringSegmentLimit> window;
  const bool inlineBreak = level <= InlineBreakLevels;
  // A string of more than 64 characters begins on a line of its own, and every segment after
  // the first on the next line.
  bool breakBefore = n > StringSegmentLimit;
  // Each line is written in place, where the text goes on: kept here from line to line and
  // committed when the writer is asked for anything else. It lies within the writer's buffer
  // whenever a line begins, so the room behind holds the longest.
  static_assert(LineRoom<Char> <= static_cast<size_t>(TWriter::InPlaceSegmentBytes));
  char* out = writer.InPlace();
  const char* const spillPoint = writer.InPlaceLimit();
  // The codes of a byte string's segment in a 64-bit mask of all 64 bytes, the first segment's
  // found here and each following one's while the segment before is written, so that the mask
  // is at hand when its segment begins; the last segment's is cut to its count.
  uint64_t codes = 0;
  if constexpr (std::is_same_v<Char, char>) codes = FullCodeMask(text.data());
  for (size_t start = 0;; breakBefore = true, itemBreak = false) {
    if (breakBefore && !inlineBreak) {
      writer.Commit(out);
      writer.PutBytes(LineBreakAndIndent.data(), 2 + 2 * int64_t{level});
      out = writer.InPlace();
    }
    char* end = out;
    if (itemBreak) end = PutLineBreak(end, level - 1);
    if (breakBefore && inlineBreak) end = PutLineBreak(end, level);
    const Char* chars = text.data() + start;
    // Every segment but the last holds 64 characters: their steps are laid out for that count.
    const bool last = n - start <= StringSegmentLimit;
    const size_t count = last ? n - start : StringSegmentLimit;
    const char* bytes = window.data();
    if constexpr (std::is_same_v<Char, char>) {
      bytes = chars;
    } else {
      CopyToWindow<PlainLimit>(chars, count, window.data());
      std::memset(window.data() + count, 0, StringSegmentLimit);
      codes = CodeMask(window.data(), count);
    }
    size_t taken = 0;
    if (last) {
      if constexpr (std::is_same_v<Char, char>) codes &= LowBits(count);
      end = PutSegment(end, chars, bytes, count, codes, start, taken, IsTrailAt);
    } else {
      uint64_t nextCodes = 0;
      if constexpr (std::is_same_v<Char, char>) {
        nextCodes = FullCodeMask(chars + StringSegmentLimit);
      }
      end = PutSegment(end, chars, bytes, StringSegmentLimit, codes, start, taken, IsTrailAt);
      // A segment cut back before a trail byte moves the next one's start.
      if constexpr (std::is_same_v<Char, char>) {
        codes = taken == StringSegmentLimit ? nextCodes : FullCodeMask(chars + taken);
      }
    }
    start += taken;
    if (start < n) {
      *end++ = ' ';
      *end++ = '+';
    }
    out = end;
    if (out > spillPoint) {
      writer.CommitInPlace(out);
      out = writer.InPlace();
    }
    if (start == n) {
      writer.Commit(out);
      return;
    }
  }
}

// The quoted text of a byte or wide string, its segments one level deeper than the value.
template <class Char, char16_t PlainLimit = 0xFF, class TrailQuestion>
void EmitQuoted(ConversionState& state, std::basic_string_view<Char> text,
                TrailQuestion IsTrailAt) {
  if (text.empty()) {
    state.EmitText("''");
    return;
  }
  IndentScope indent(state);
  PutQuotedLines<Char, PlainLimit>(state.Writer, text, IsTrailAt, state.IndentLevel, false);
}

}  // namespace

int64_t ByteKinds::LeadBytesBefore(int64_t position) {
  if (position < knownPosition_) {
    knownPosition_ = 1;
    knownLeads_ = 0;
  }
  int64_t before = position - 1;
  while (before >= knownPosition_ && IsLeadByte(text_[static_cast<size_t>(before - 1)])) --before;
  const int64_t leads =
      before < knownPosition_ ? position - knownPosition_ + knownLeads_ : position - 1 - before;
  knownPosition_ = position;
  knownLeads_ = leads;
  return leads;
}

ByteKind ByteKinds::At(int64_t position) {
  if (!DoubleByteSystem) return ByteKind::Single;
  if (position < 1 || position > static_cast<int64_t>(text_.size())) return ByteKind::Single;
  const char byte = text_[static_cast<size_t>(position - 1)];
  if (byte == '\0') return ByteKind::Single;
  if (LeadBytesBefore(position) % 2 == 1) return ByteKind::Trail;
  return IsLeadByte(byte) ? ByteKind::Lead : ByteKind::Single;
}

ByteKind ByteKindAt(std::string_view text, int64_t position) {
  return ByteKinds(text).At(position);
}

namespace {
// The trail-byte question of a byte string: its own bytes' kinds.
auto ByteStringTrails(ByteKinds& kinds) {
  return [&kinds](int64_t position) {
    return DoubleByteSystem && kinds.At(position) == ByteKind::Trail;
  };
}
}  // namespace

void EmitString(ConversionState& state) {
  const std::string_view text = state.Reader.TakeStringView();
  ByteKinds kinds(text);
  EmitQuoted<char>(state, text, ByteStringTrails(kinds));
}

bool EmitStringItems(ConversionState& state) {
  // The item's segments stand one level deeper and break inline.
  if (state.IndentLevel >= InlineBreakLevels) return false;
  TReader& reader = state.Reader;
  TWriter& writer = state.Writer;
  const int32_t level = state.IndentLevel + 1;
  bool wrote = false;
  for (;;) {
    const uint8_t* const in = reader.Next();
    const auto available = static_cast<size_t>(reader.BufferedEnd() - in);
    size_t at = 0;
    size_t length = 0;
    if (available >= 2 && in[0] == svString) {
      at = 2;
      length = in[1];
    } else if (available >= 5 && in[0] == svLString) {
      at = 5;
      // A negative length reads as one beyond any buffer and takes the plain way, which fails.
      length = uint32_t{in[1]} | (uint32_t{in[2]} << 8) | (uint32_t{in[3]} << 16) |
               (uint32_t{in[4]} << 24);
    } else {
      return wrote;
    }
    if (length > available - at) return wrote;
    const std::string_view text(reinterpret_cast<const char*>(in + at), length);
    reader.TakeUpTo(in + at + length);
    if (text.empty()) {
      writer.PutBytes(LineBreakAndIndent.data(), 2 + 2 * int64_t{state.IndentLevel});
      writer.PutBytes("''", 2);
    } else {
      ByteKinds kinds(text);
      auto trails = ByteStringTrails(kinds);
      PutQuotedLines<char, 0xFF>(writer, text, trails, level, true);
    }
    wrote = true;
  }
}

namespace {
// The trail-byte question is asked of the whole string in the ANSI code page, at the
// cursor's own position number: converted once, and only when a cut needs it.
template <char16_t PlainLimit>
void EmitUnits(ConversionState& state, std::u16string_view text) {
  std::optional<std::string> ansi;
  std::optional<ByteKinds> kinds;
  EmitQuoted<char16_t, PlainLimit>(state, text, [&](int64_t position) {
    if (!DoubleByteSystem) return false;
    if (!kinds) kinds.emplace(ansi.emplace(WideToAnsi(text)));
    return kinds->At(position) == ByteKind::Trail;
  });
}
}  // namespace

void EmitWideString(ConversionState& state) {
  EmitUnits<0xFF>(state, state.Reader.TakeWideStringView());
}

void EmitUtf8String(ConversionState& state) {
  EmitUnits<0x7F>(state, state.Reader.TakeUtf8StringView());
}

}  // namespace quillon
