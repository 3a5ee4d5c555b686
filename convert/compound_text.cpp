#include "convert/compound_text.h"

#include <algorithm>
#include <array>

namespace quillon {

namespace {

// The two digits of every byte value, side by side.
constexpr std::array<char, 512> HexPairs = [] {
  constexpr std::string_view Digits = "0123456789ABCDEF";
  std::array<char, 512> pairs{};
  for (int byte = 0; byte < 256; ++byte) {
    pairs[2 * byte] = Digits[byte >> 4];
    pairs[2 * byte + 1] = Digits[byte & 0x0F];
  }
  return pairs;
}();

bool IsWholeIntegerTag(uint8_t tag) { return tag == svInt8 || tag == svInt16 || tag == svInt32; }

int32_t TakeBinaryCount(TReader& reader) {
  std::array<uint8_t, 4> b;
  reader.TakeBytes(b.data(), 4);
  return static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) |
                              (static_cast<uint32_t>(b[3]) << 24));
}

void EmitCollectionItem(ConversionState& state) {
  state.EmitNewLine();
  state.EmitText("item");
  if (IsWholeIntegerTag(state.Reader.PeekTag())) {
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

void BytesToHex(const uint8_t* bytes, int count, char* text) {
  for (int i = 0; i < count; ++i) {
    std::copy_n(HexPairs.data() + 2 * bytes[i], 2, text + 2 * i);
  }
}

void EmitList(ConversionState& state) {
  NestingScope nesting(state);
  state.Reader.TakeTag();
  state.EmitText("(");
  {
    IndentScope items(state);
    while (!state.Reader.AtListEnd()) {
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
  NestingScope nesting(state);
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

// One row through the fixed buffers. Inlined, a full row's constant size turns the copies
// into a few wide moves instead of calls.
[[gnu::always_inline]] inline void EmitBinaryRow(ConversionState& state, int32_t rowSize,
                                                 std::array<uint8_t, BinaryRowBytes>& data,
                                                 std::array<char, 2 * BinaryRowBytes>& text) {
  state.Reader.TakeBytes(data.data(), rowSize);
  BytesToHex(data.data(), rowSize, text.data());
  state.Writer.PutBytes(text.data(), 2 * rowSize);
}

}  // namespace

// Row by row through two fixed buffers, so a count larger than the input takes no memory
// and fails only when the data runs out.
void EmitBinary(ConversionState& state) {
  state.Reader.TakeTag();
  state.EmitText("{");
  {
    IndentScope rows(state);
    const int32_t count = TakeBinaryCount(state.Reader);
    const bool rowsOnNewLines = count >= BinaryRowBytes;
    std::array<uint8_t, BinaryRowBytes> data;
    std::array<char, 2 * BinaryRowBytes> text;
    for (int32_t remaining = count; remaining > 0;) {
      if (rowsOnNewLines) state.EmitNewLine();
      const int32_t rowSize = std::min(remaining, BinaryRowBytes);
      if (rowSize == BinaryRowBytes) {
        EmitBinaryRow(state, BinaryRowBytes, data, text);
      } else {
        EmitBinaryRow(state, rowSize, data, text);
      }
      remaining -= rowSize;
    }
  }
  state.EmitText("}");
}

}  // namespace quillon
