#include "convert/compound_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "convert/string_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillon {

namespace {

// The eight digits of four bytes at once: each byte is spread to a 16-bit lane, its high
// and low nibble put side by side in that order, and each nibble turned into its digit by
// adding '0', and 7 more where it stands for a letter.
uint64_t HexDigitsOfFour(const uint8_t* bytes) {
  uint64_t x = uint64_t{bytes[0]} | (uint64_t{bytes[1]} << 8) | (uint64_t{bytes[2]} << 16) |
               (uint64_t{bytes[3]} << 24);
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFu;
  x = (x | (x << 8)) & 0x00FF00FF00FF00FFu;
  const uint64_t nibbles = ((x >> 4) & 0x000F000F000F000Fu) | ((x & 0x000F000F000F000Fu) << 8);
  const uint64_t letters = ((nibbles + 0x0606060606060606u) >> 4) & 0x0101010101010101u;
  return nibbles + 0x3030303030303030u + letters * 7;
}

// The digits in text order: the lowest byte of the value first.
void StoreDigits(uint64_t digits, char* text, int count) {
  if constexpr (std::endian::native == std::endian::little) {
    if (count == 8) return static_cast<void>(std::memcpy(text, &digits, 8));
  }
  for (int i = 0; i < count; ++i) text[i] = static_cast<char>(digits >> (8 * i));
}

void EmitCollectionItem(ConversionState& state) {
  state.EmitNewLine();
  state.EmitText("item");
  if (IsIntegerKind(state.Reader.PeekTag())) {
    state.EmitText(" [");
    EmitValue(state);
    state.EmitText("]");
  }
  state.EmitText("\r\n");
  state.Reader.ExpectTag(svList);
  {
    IndentScope properties(state);
    while (!state.Reader.AtListEnd()) EmitProperty(state);
    state.Reader.TakeListEnd();
  }
  state.EmitIndent();
  state.EmitText("end");
}

}  // namespace

void PortableBytesToHex(const uint8_t* bytes, int count, char* text) {
  int i = 0;
  for (; i + 4 <= count; i += 4) StoreDigits(HexDigitsOfFour(bytes + i), text + 2 * i, 8);
  if (i == count) return;
  std::array<uint8_t, 4> rest{};
  std::copy(bytes + i, bytes + count, rest.begin());
  StoreDigits(HexDigitsOfFour(rest.data()), text + 2 * i, 2 * (count - i));
}

#if defined(__SSE2__)
namespace {
// Sixteen bytes: the nibbles of each byte split into two lanes of bytes, each nibble turned into
// its digit by adding '0', and 7 more for a letter, and the lanes interleaved.
inline void SixteenToHex(const uint8_t* bytes, char* text) {
  const __m128i low4 = _mm_set1_epi8(0x0F);
  const auto digits = [](__m128i nibbles) {
    const __m128i letters =
        _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8('A' - '9' - 1));
    return _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), letters);
  };
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i high = digits(_mm_and_si128(_mm_srli_epi16(block, 4), low4));
  const __m128i low = digits(_mm_and_si128(block, low4));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text), _mm_unpacklo_epi8(high, low));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 16), _mm_unpackhi_epi8(high, low));
}

inline void RowToHex(const uint8_t* row, char* text) {
  SixteenToHex(row, text);
  SixteenToHex(row + 16, text + 32);
}
}  // namespace

void BytesToHex(const uint8_t* bytes, int count, char* text) {
  int i = 0;
  for (; i + 16 <= count; i += 16) SixteenToHex(bytes + i, text + 2 * i);
  if (i < count) PortableBytesToHex(bytes + i, count - i, text + 2 * i);
}
#else
void BytesToHex(const uint8_t* bytes, int count, char* text) {
  PortableBytesToHex(bytes, count, text);
}

namespace {
inline void RowToHex(const uint8_t* row, char* text) {
  PortableBytesToHex(row, BinaryRowBytes, text);
}
}  // namespace
#endif

void EmitList(ConversionState& state) {
  const NestingLevel nesting(state.Reader);
  state.Reader.TakeTag();
  state.EmitText("(");
  {
    IndentScope items(state);
    while (!state.Reader.AtListEnd()) {
      const uint8_t tag = state.Reader.PeekTag();
      if ((tag == svString || tag == svLString) && EmitStringItems(state)) continue;
      state.EmitNewLine();
      EmitValue(state);
    }
    state.Reader.TakeListEnd();
  }
  state.EmitText(")");
}

void EmitSet(ConversionState& state) {
  state.Reader.TakeTag();
  state.EmitText("[");
  bool first = true;
  for (auto name = state.Reader.TakeNameView(); !name.empty(); name = state.Reader.TakeNameView()) {
    if (!first) state.EmitText(", ");
    state.EmitText(name);
    first = false;
  }
  state.EmitText("]");
}

void EmitCollection(ConversionState& state) {
  const NestingLevel nesting(state.Reader);
  state.Reader.TakeTag();
  state.EmitText("<");
  {
    IndentScope items(state);
    while (!state.Reader.AtListEnd()) EmitCollectionItem(state);
    state.Reader.TakeListEnd();
  }
  state.EmitText(">");
}

namespace {

// One row through the fixed buffers; a full row's constant size turns the copies into a few
// wide moves instead of calls.
void EmitBinaryRow(ConversionState& state, int32_t rowSize,
                   std::array<uint8_t, BinaryRowBytes>& data,
                   std::array<char, 2 * BinaryRowBytes>& text) {
  if (rowSize == BinaryRowBytes) {
    state.Reader.TakeBytes(data.data(), BinaryRowBytes);
    BytesToHex(data.data(), BinaryRowBytes, text.data());
    state.Writer.PutFixed<2 * BinaryRowBytes>(text.data());
    return;
  }
  state.Reader.TakeBytes(data.data(), rowSize);
  BytesToHex(data.data(), rowSize, text.data());
  state.Writer.PutBytes(text.data(), 2 * rowSize);
}

// A full row's line break and digits at `out`, where the row's room is free; where its text
// ends.
inline char* PutRowLine(char* out, const uint8_t* row, int32_t level) {
  out = PutLineBreak(out, level);
  RowToHex(row, out);
  return out + 2 * BinaryRowBytes;
}

// Full rows on lines of their own, straight from the reader's buffer into the writer's, as long
// as both hold the next rows whole and at most `rows`; the rows written. Eight at a time where
// both buffers hold them, so that the buffers are asked once for eight; one at a time near
// their ends. None where the line is too deep for a break of fixed size.
int32_t EmitFullRowsFast(ConversionState& state, int32_t rows) {
  constexpr int32_t Batch = 8;
  constexpr auto RowRoom = static_cast<int32_t>(LineBreakBytes) + 2 * BinaryRowBytes;
  const int32_t level = state.IndentLevel;
  if (level > InlineBreakLevels) return 0;
  // Each row's line is 2 + 2 * level + 64 bytes; the last one's writes reach RowRoom at most.
  const int32_t batchRoom = (Batch - 1) * (2 + 2 * level + 2 * BinaryRowBytes) + RowRoom;
  int32_t done = 0;
  while (done + Batch <= rows) {
    char* out = state.Writer.Room(batchRoom);
    if (out == nullptr) break;
    const uint8_t* data = state.Reader.TakeInBuffer(Batch * BinaryRowBytes);
    if (data == nullptr) break;
    for (int32_t i = 0; i < Batch; ++i) out = PutRowLine(out, data + i * BinaryRowBytes, level);
    state.Writer.Commit(out);
    done += Batch;
  }
  for (; done < rows; ++done) {
    char* out = state.Writer.Room(RowRoom);
    if (out == nullptr) break;
    const uint8_t* row = state.Reader.TakeInBuffer(BinaryRowBytes);
    if (row == nullptr) break;
    state.Writer.Commit(PutRowLine(out, row, level));
  }
  return done;
}

}  // namespace

// Row by row through two fixed buffers, so a count larger than the input takes no memory
// and fails only when the data runs out.
void EmitBinary(ConversionState& state) {
  state.Reader.TakeTag();
  state.EmitText("{");
  {
    IndentScope rows(state);
    const int32_t count = state.Reader.TakeCount();
    const bool rowsOnNewLines = count >= BinaryRowBytes;
    std::array<uint8_t, BinaryRowBytes> data;
    std::array<char, 2 * BinaryRowBytes> text;
    for (int32_t remaining = count; remaining > 0;) {
      if (rowsOnNewLines) {
        remaining -= BinaryRowBytes * EmitFullRowsFast(state, remaining / BinaryRowBytes);
        if (remaining == 0) break;
        state.EmitNewLine();
      }
      const int32_t rowSize = std::min(remaining, BinaryRowBytes);
      EmitBinaryRow(state, rowSize, data, text);
      remaining -= rowSize;
    }
  }
  state.EmitText("}");
}

}  // namespace quillon
