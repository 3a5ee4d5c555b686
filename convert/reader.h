// The buffered reader of the binary form stream and the resource header in front of it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "convert/filer.h"
#include "convert/number/number_text.h"
#include "convert/short_copy.h"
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
  svInt64,
  svUtf8String,  // recent versions only; converted when the conversion's options ask for it
};

// A tag with its high bit set (128 to 147) stands for the kind of its low seven bits: the
// value routines branch on that kind and each take-operation then decides whether it accepts
// the whole byte. 21 to 127 name no kind; 20, the UTF-8 strings of recent versions, is
// converted only when the conversion's options ask for it.
inline StreamValueKind KindOf(uint8_t tag) { return static_cast<StreamValueKind>(tag & 0x7F); }

// The kinds of TakeInteger: a child position and a collection item's index are one of these.
inline bool IsIntegerKind(uint8_t kind) {
  return kind == svInt8 || kind == svInt16 || kind == svInt32;
}

enum HeaderFlag : uint8_t { hfInherited = 1, hfChildPos = 2, hfInline = 4 };
using HeaderFlags = uint8_t;

// A byte whose high four bits are all set, where an object begins, is its prefix byte.
inline bool IsPrefixByte(uint8_t byte) { return (byte & 0xF0) == 0xF0; }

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

// Behind every name and byte string the reader hands out in place, this many bytes can be read
// (later input, or zeros): the text routines move them in copies of a fixed size.
inline constexpr int32_t ReadSlack = 128;

// A block reused from one string to the next: it grows to the longest string taken and is
// never zero-filled, as every unit is written before it is read; only the slack behind it is.
template <class Unit>
class ScratchBlock {
 public:
  Unit* Reserve(size_t count, size_t slack = 0) {
    if (count + slack > size_) {
      units_ = std::make_unique_for_overwrite<Unit[]>(count + slack);
      size_ = count + slack;
    }
    std::fill_n(units_.get() + count, slack, Unit{});
    return units_.get();
  }

 private:
  std::unique_ptr<Unit[]> units_;
  size_t size_ = 0;
};

// Checks the 16-bit resource header and leaves the stream at the binary form stream.
void SkipResourceHeader(TStream& stream);
// The longest resource name SkipResourceHeader passes over exactly: it measures the name inside
// a work area of 80 bytes whose last byte stays zero.
inline constexpr size_t LongestResourceName = 76;

// The first four bytes of every binary form stream.
inline constexpr std::string_view FormSignature = "TPF0";
// True when the bytes begin with the stream itself, as a program's form resource does; a form
// file puts the 16-bit resource header before it.
bool StartsWithSignature(std::span<const uint8_t> bytes);

class TReader;

// Counts one level of objects, lists or collections in the reader for its lifetime and refuses
// to go past MaxNestingDepth.
class NestingLevel {
 public:
  explicit NestingLevel(TReader& reader);
  ~NestingLevel();
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

 private:
  TReader& reader_;
};

// An object's header: the optional prefix byte with its child position, then the class name
// and the object name. It holds the object's level of nesting while it lives, so whatever is
// read under the header, properties and children, is counted.
class ObjectHeader {
 public:
  HeaderFlags Flags = 0;
  int32_t ChildPosition = 0;
  ShortString ClassName;
  ShortString ObjectName;

 private:
  friend class TReader;
  explicit ObjectHeader(TReader& reader);

  NestingLevel level_;
};

class TReader : public TFiler {
 public:
  TReader(TStream& stream, int32_t bufferSize);
  ~TReader();

  uint8_t TakeTag() {
    if (BufferPos == BufferEnd) Refill();
    return bytes_[BufferPos++];
  }
  uint8_t PeekTag() {
    const uint8_t tag = TakeTag();
    StepBack();
    return tag;
  }
  bool AtListEnd() { return PeekTag() == svNull; }
  void TakeListEnd() {
    if (BufferPos < BufferEnd && bytes_[BufferPos] == svNull) {
      ++BufferPos;
      return;
    }
    ExpectTag(svNull);
  }
  void ExpectTag(uint8_t kind);

  void TakeBytes(void* destination, int64_t count) {
    if (count > 0 && count <= BufferEnd - BufferPos) {
      std::memcpy(destination, bytes_ + BufferPos, static_cast<size_t>(count));
      BufferPos += static_cast<int32_t>(count);
    } else {
      TakeBytesRefilling(static_cast<uint8_t*>(destination), count);
    }
  }

  // The next `count` bytes where they lie whole in the buffer, taken; nullptr, taking nothing,
  // where they do not. Valid only until the next take-operation.
  const uint8_t* TakeInBuffer(int32_t count) {
    if (count > BufferEnd - BufferPos) return nullptr;
    const uint8_t* bytes = bytes_ + BufferPos;
    BufferPos += count;
    return bytes;
  }

  // The bytes buffered and not yet taken, for a fast path that reads them in place (ReadSlack
  // more can be read behind BufferedEnd) and then takes those it used with TakeUpTo.
  const uint8_t* Next() const { return bytes_ + BufferPos; }
  const uint8_t* BufferedEnd() const { return bytes_ + BufferEnd; }
  void TakeUpTo(const uint8_t* next) { BufferPos = static_cast<int32_t>(next - bytes_); }

  ShortString TakeName();
  void TakeName(ShortString& name);
  // The next name without a copy where it lies whole in the buffer; valid only until the
  // next take-operation. ReadSlack bytes can be read behind it.
  std::string_view TakeNameView() {
    const uint8_t length = TakeTag();
    if (length > BufferEnd - BufferPos) return TakeNameRefilling(length);
    const std::string_view name(reinterpret_cast<const char*>(bytes_) + BufferPos, length);
    BufferPos += length;
    return name;
  }
  void TakeSignature();
  void TakePrefix(HeaderFlags& flags, int32_t& childPosition);
  ObjectHeader TakeObjectHeader() { return ObjectHeader(*this); }
  // The signed 32-bit length or count of svBinary, svLString and svWString.
  int32_t TakeCount() { return static_cast<int32_t>(TakeFourBytes()); }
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
  // block kept for the next one; valid only until the next take-operation. ReadSlack bytes can
  // be read behind it.
  std::string_view TakeStringView();
  std::u16string_view TakeWideStringView();
  // An svUtf8String's characters as UTF-16 units; "Invalid UTF-8 string" when its bytes are
  // not UTF-8. Valid only until the next take-operation.
  std::u16string_view TakeUtf8StringView();
  std::string_view TakeIdent();  // valid only until the next take-operation

  // Bytes the reader can still deliver: what is buffered plus what the stream still holds.
  int64_t Remaining() const;

 private:
  void StepBack() { --BufferPos; }
  void Refill();
  void TakeBytesRefilling(uint8_t* destination, int64_t count);
  std::string_view TakeNameRefilling(uint8_t length);
  // Little-endian payloads: of svInt32, svSingle and the counts; of svInt64, svCurrency, svDate.
  uint32_t TakeFourBytes() {
    std::array<uint8_t, 4> b;
    TakeBytes(b.data(), 4);
    const auto byte = [&b](size_t i) { return static_cast<uint32_t>(b[i]) << (8 * i); };
    return byte(0) | byte(1) | byte(2) | byte(3);
  }
  uint64_t TakeEightBytes() {
    std::array<uint8_t, 8> b;
    TakeBytes(b.data(), 8);
    const auto byte = [&b](size_t i) { return static_cast<uint64_t>(b[i]) << (8 * i); };
    return byte(0) | byte(1) | byte(2) | byte(3) | byte(4) | byte(5) | byte(6) | byte(7);
  }
  int32_t TakeIntegerOfKind(uint8_t tag) {
    switch (tag) {
      case svInt8: return static_cast<int8_t>(TakeTag());
      case svInt16: {
        std::array<uint8_t, 2> b;
        TakeBytes(b.data(), 2);
        return static_cast<int16_t>(b[0] | (b[1] << 8));
      }
      case svInt32: return static_cast<int32_t>(TakeFourBytes());
      default: RaiseInvalidValue();
    }
  }
  [[noreturn]] static void RaiseInvalidValue();
  void TakeLengthChecked(int64_t count);
  int64_t TakeStringLength();
  std::string_view TakeBytesView(int64_t length);
  void SkipAnyValue(int depth);
  void SkipBytes(int64_t count);
  void SkipCollection(int depth);

  friend class NestingLevel;

  // The buffered bytes: the buffer's own, or the stream's where it holds them in memory.
  const uint8_t* bytes_ = Buffer.get();
  int32_t BufferEnd = 0;
  int nestingDepth_ = 0;
  std::array<char, 255 + ReadSlack> nameScratch_{};
  ScratchBlock<char> stringScratch_;
  ScratchBlock<char16_t> wideScratch_;
};

}  // namespace quillon
