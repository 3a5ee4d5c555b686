// The buffered reader of the binary form stream and the resource header in front of it.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "convert/number/extended.h"
#include "convert/stream.h"

namespace quillon {

enum StreamValueKind : uint8_t {
  svNull,
  svList,
  svInt8,
  svInt16,
  svInt32,
  svExtended,
  svString,
  svIdent,
  svFalse,
  svTrue,
  svBinary,
  svSet,
  svLString,
  svNil,
  svCollection,
  svSingle,
  svCurrency,
  svDate,
  svWString,
  svInt64
};

enum HeaderFlag : uint8_t { hfInherited = 1, hfChildPos = 2, hfInline = 4 };
using HeaderFlags = uint8_t;

inline constexpr int32_t FilerBufferSize = 4096;

// Objects, lists and collections nest no deeper than this; a deeper stream is refused as
// malformed long before the recursion could exhaust the stack.
inline constexpr int MaxNestingDepth = 128;

// A name of the stream: at most 255 bytes, held without allocation.
class ShortString {
 public:
  std::string_view View() const { return {chars_.data(), length_}; }
  bool Empty() const { return length_ == 0; }

 private:
  friend class TReader;
  uint8_t length_ = 0;
  std::array<char, 255> chars_;
};

class TFiler {
 public:
  TFiler(const TFiler&) = delete;
  TFiler& operator=(const TFiler&) = delete;

 protected:
  TFiler(TStream& stream, int32_t bufferSize)
      : Stream(stream),
        Buffer(std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(bufferSize))),
        BufferSize(bufferSize) {}
  ~TFiler() = default;

  TStream& Stream;
  std::unique_ptr<uint8_t[]> Buffer;
  int32_t BufferSize;
  int32_t BufferPos = 0;
};

// A block reused from one string to the next: it grows to the longest string taken and is
// never zero-filled, as every unit is written before it is read.
template <class Unit>
class ScratchBlock {
 public:
  Unit* Reserve(size_t count) {
    if (count > size_) {
      units_ = std::make_unique_for_overwrite<Unit[]>(count);
      size_ = count;
    }
    return units_.get();
  }

 private:
  std::unique_ptr<Unit[]> units_;
  size_t size_ = 0;
};

// Checks the 16-bit resource header and leaves the stream at the binary form stream.
void SkipResourceHeader(TStream& stream);

class TReader : public TFiler {
 public:
  TReader(TStream& stream, int32_t bufferSize);
  ~TReader();

  uint8_t TakeTag() {
    if (BufferPos == BufferEnd) Refill();
    return Buffer[BufferPos++];
  }
  uint8_t PeekTag() {
    const uint8_t tag = TakeTag();
    StepBack();
    return tag;
  }
  bool AtListEnd() { return PeekTag() == svNull; }
  void TakeListEnd() { ExpectTag(svNull); }
  void ExpectTag(uint8_t kind);

  void TakeBytes(void* destination, int64_t count) {
    if (count > 0 && count <= BufferEnd - BufferPos) {
      std::memcpy(destination, Buffer.get() + BufferPos, static_cast<size_t>(count));
      BufferPos += static_cast<int32_t>(count);
    } else {
      TakeBytesRefilling(static_cast<uint8_t*>(destination), count);
    }
  }

  ShortString TakeName();
  // The next name without a copy where it lies whole in the buffer; valid only until the
  // next take-operation.
  std::string_view TakeNameView() {
    const uint8_t length = TakeTag();
    if (length > BufferEnd - BufferPos) return TakeNameRefilling(length);
    const std::string_view name(reinterpret_cast<const char*>(Buffer.get()) + BufferPos, length);
    BufferPos += length;
    return name;
  }
  void TakeSignature();
  void TakePrefix(HeaderFlags& flags, int32_t& childPosition);
  // Inline: integers are most of a form's values.
  int32_t TakeInteger() { return TakeIntegerOfKind(TakeTag()); }
  int64_t TakeInt64();
  Extended80 TakeExtended();
  uint32_t TakeSingle();  // IEEE 754 single, as its bits: a signalling NaN must reach the formatter
                          // untouched
  int64_t TakeCurrency();  // count of ten-thousandths
  uint64_t TakeDate();     // IEEE 754 double, as its bits
  std::string TakeString();
  std::u16string TakeWideString();
  // The next string without a copy where it lies whole in the buffer, else gathered into a
  // block kept for the next one; valid only until the next take-operation.
  std::string_view TakeStringView();
  std::u16string_view TakeWideStringView();
  std::string_view TakeIdent();  // valid only until the next take-operation

  // Bytes the reader can still deliver: what is buffered plus what the stream still holds.
  int64_t Remaining() const;

 private:
  void StepBack() { --BufferPos; }
  void Refill();
  void TakeBytesRefilling(uint8_t* destination, int64_t count);
  std::string_view TakeNameRefilling(uint8_t length);
  int32_t TakeInt32Bytes() {
    std::array<uint8_t, 4> b;
    TakeBytes(b.data(), 4);
    return static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) |
                                (static_cast<uint32_t>(b[3]) << 24));
  }
  int32_t TakeIntegerOfKind(uint8_t tag) {
    switch (tag) {
      case svInt8: return static_cast<int8_t>(TakeTag());
      case svInt16: {
        std::array<uint8_t, 2> b;
        TakeBytes(b.data(), 2);
        return static_cast<int16_t>(b[0] | (b[1] << 8));
      }
      case svInt32: return TakeInt32Bytes();
      default: RaiseInvalidValue();
    }
  }
  [[noreturn]] static void RaiseInvalidValue();
  void TakeLengthChecked(int64_t count);
  int64_t TakeStringLength();
  void SkipAnyValue(int depth);
  void SkipBytes(int64_t count);
  void SkipCollection(int depth);

  int32_t BufferEnd = 0;
  std::array<char, 255> nameScratch_;
  ScratchBlock<char> stringScratch_;
  ScratchBlock<char16_t> wideScratch_;
};

}  // namespace quillon
