/*
 * Decodes the tagged values of a binary form stream, taking bytes from a window that Refill moves
 * along the stream. A value starts with a tag byte: the Take methods check it and decode what
 * follows, and the Skip methods use it to find where the value ends. BufferPos and BufferEnd bound
 * the unread part of the window and are shared by all of this, so a method must leave BufferPos
 * just past what it consumed. String views point into the window or a scratch block and last only
 * until later reads reuse that memory. Malformed or short input raises an exception.
 */
#include "convert/reader.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "convert/errors.h"
#include "convert/utf8.h"

namespace quillon {

void SkipResourceHeader(TStream& stream) {
  constexpr int32_t WorkAreaRead = static_cast<int32_t>(LongestResourceName) + 3;
  // Zero-filled, so a short read leaves zeros that fail the test below or end the name.
  std::array<uint8_t, WorkAreaRead + 1> work{};
  const int32_t delivered = stream.Read(work.data(), WorkAreaRead);
  if (work[0] != 0xFF || (work[1] | (work[2] << 8)) != 10)
    Raise<EInvalidImage>(messages::InvalidStreamFormat);
  // The name is measured inside the work area only; its last byte stays zero, so n is at most
  // LongestResourceName.
  const auto nameEnd = std::find(work.begin() + 3, work.end(), uint8_t{0});
  const auto nameLength = static_cast<int32_t>(nameEnd - (work.begin() + 3));
  // The header is three bytes, the name, its zero and six more, so nameLength + 10 in all. The
  // seek is relative and takes back what was read too far: a name of 2 puts the stream 12 bytes
  // after its start.
  stream.Seek(nameLength + 10 - delivered);
}

TReader::TReader(TStream& stream, int32_t bufferSize) : TFiler(stream, bufferSize, ReadSlack) {}

// Bytes taken from the stream but not consumed are given back, so the next user of the stream
// starts right after the last value read.
TReader::~TReader() { Stream.Seek(BufferPos - BufferEnd); }

int64_t TReader::Remaining() const {
  // The stream's position is already past the buffered bytes, so those are added: 60 bytes left in
  // the stream and 15 unread in the window make 75. A position beyond the end counts as nothing
  // left.
  return std::max<int64_t>(0, Stream.Size() - Stream.Position()) + (BufferEnd - BufferPos);
}

// The bytes a stream holds in memory are read where they lie, ReadSlack of them left behind so
// that they stay readable; the last of them, and those of other streams, through the buffer.
void TReader::Refill() {
  const std::span<const uint8_t> held = Stream.ReadInPlace(INT32_MAX, ReadSlack);
  if (!held.empty()) {
    bytes_ = held.data();
    BufferEnd = static_cast<int32_t>(held.size());
    BufferPos = 0;
    return;
  }
  bytes_ = Buffer.get();
  const int32_t delivered = Stream.Read(Buffer.get(), BufferSize);
  BufferEnd = delivered;
  if (delivered == 0) Raise<EReadError>(messages::StreamReadError);
  BufferPos = 0;
}

void TReader::TakeBytesRefilling(uint8_t* destination, int64_t count) {
  while (count > 0) {
    // Refilling happens only while bytes are still wanted. A read that ends exactly at the end of
    // the input therefore succeeds, and only the next one fails.
    if (BufferPos == BufferEnd) Refill();
    const int64_t piece = std::min<int64_t>(BufferEnd - BufferPos, count);
    std::memcpy(destination, bytes_ + BufferPos, static_cast<size_t>(piece));
    BufferPos += static_cast<int32_t>(piece);
    destination += piece;
    count -= piece;
  }
}

ShortString TReader::TakeName() {
  ShortString name;
  TakeName(name);
  return name;
}

void TReader::TakeName(ShortString& name) {
  name.length_ = TakeTag();
  TakeBytes(name.chars_.data(), name.length_);
}

// The view points into nameScratch_, so the next name gathered here overwrites it.
std::string_view TReader::TakeNameRefilling(uint8_t length) {
  TakeBytes(nameScratch_.data(), length);
  return {nameScratch_.data(), length};
}

bool StartsWithSignature(std::span<const uint8_t> bytes) {
  return bytes.size() >= FormSignature.size() &&
         std::equal(FormSignature.begin(), FormSignature.end(), bytes.begin(),
                    [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

void TReader::TakeSignature() {
  std::array<char, 4> signature{};
  TakeBytes(signature.data(), 4);
  if (std::string_view(signature.data(), 4) != FormSignature)
    Raise<EReadError>(messages::InvalidStreamFormat);
}

void TReader::TakePrefix(HeaderFlags& flags, int32_t& childPosition) {
  flags = 0;
  if (!IsPrefixByte(PeekTag())) return;
  // The low four bits are the flags, so a prefix byte 0xF2 gives 2. Without a prefix the first
  // byte is the class name's length and must stay unread, hence the peek.
  flags = TakeTag() & 0x0F;
  if (flags & hfChildPos) childPosition = TakeInteger();
}

NestingLevel::NestingLevel(TReader& reader) : reader_(reader) {
  // The test comes before the increment: when a constructor raises, its destructor does not run,
  // so the depth would otherwise stay one too high.
  if (reader_.nestingDepth_ >= MaxNestingDepth) Raise<EReadError>(messages::NestingTooDeep);
  ++reader_.nestingDepth_;
}

NestingLevel::~NestingLevel() { --reader_.nestingDepth_; }

// The level is entered before anything is read and is held as long as the header lives, so objects
// read meanwhile count as nested in it. If a read here raises, the level is released again.
ObjectHeader::ObjectHeader(TReader& reader) : level_(reader) {
  reader.TakePrefix(Flags, ChildPosition);
  reader.TakeName(ClassName);
  reader.TakeName(ObjectName);
}

void TReader::ExpectTag(uint8_t kind) {
  if (TakeTag() == kind) return;
  // The wrong value is skipped whole before the exception, which leaves the reader at the start of
  // what follows it. The tag is put back because SkipAnyValue takes it itself.
  StepBack();
  SkipAnyValue(0);
  Raise<EReadError>(messages::InvalidPropertyValue);
}

void TReader::RaiseInvalidValue() { Raise<EReadError>(messages::InvalidPropertyValue); }

int64_t TReader::TakeInt64() {
  // The tag is only peeked at, since TakeInteger takes its own. The extended, single, currency and
  // date readers below fall back to an integer in the same way.
  if (PeekTag() != svInt64) return TakeInteger();
  TakeTag();
  return static_cast<int64_t>(TakeEightBytes());
}

Extended80 TReader::TakeExtended() {
  if (PeekTag() != svExtended) return ExtendedFromInteger(TakeInteger());
  TakeTag();
  Extended80 x;
  TakeBytes(x.Bytes.data(), 10);
  return x;
}

uint32_t TReader::TakeSingle() {
  // The result is the bit pattern of the float, not its value: the integer 1 gives 0x3F800000.
  if (PeekTag() != svSingle) return std::bit_cast<uint32_t>(static_cast<float>(TakeInteger()));
  TakeTag();
  return TakeFourBytes();
}

int64_t TReader::TakeCurrency() {
  // Currency counts ten-thousandths, so the integer 5 becomes 50000. It is widened first so that
  // the product does not overflow 32 bits.
  if (PeekTag() != svCurrency) return static_cast<int64_t>(TakeInteger()) * 10000;
  TakeTag();
  return static_cast<int64_t>(TakeEightBytes());
}

uint64_t TReader::TakeDate() {
  // As with singles, the bits are returned, here those of a double: the integer 2 gives
  // 0x4000000000000000.
  if (PeekTag() != svDate) return std::bit_cast<uint64_t>(static_cast<double>(TakeInteger()));
  TakeTag();
  return TakeEightBytes();
}

// A length the input cannot still deliver fails as the input ending would, before any
// memory is taken for it.
void TReader::TakeLengthChecked(int64_t count) {
  if (count > Remaining()) Raise<EReadError>(messages::StreamReadError);
}

// The tag and length of a byte string, the length checked against what the input still holds.
int64_t TReader::TakeStringLength() {
  const uint8_t tag = TakeTag();
  // A short string has a one-byte length, at most 255, so it goes without the check; if the bytes
  // are missing, the refill raises.
  if (tag == svString) return TakeTag();
  if (tag != svLString) Raise<EReadError>(messages::InvalidPropertyValue);
  const int64_t length = TakeCount();
  if (length < 0) Raise<EReadError>(messages::InvalidPropertyValue);
  TakeLengthChecked(length);
  return length;
}

std::string_view TReader::TakeStringView() { return TakeBytesView(TakeStringLength()); }

// The next bytes, of a length already checked, in place or gathered into the string block.
std::string_view TReader::TakeBytesView(int64_t length) {
  // Text that lies whole in the window is not copied. Longer text is gathered in stringScratch_,
  // because a refill may replace the bytes already passed.
  if (length <= BufferEnd - BufferPos) {
    const std::string_view text(reinterpret_cast<const char*>(bytes_) + BufferPos,
                                static_cast<size_t>(length));
    BufferPos += static_cast<int32_t>(length);
    return text;
  }
  char* text = stringScratch_.Reserve(static_cast<size_t>(length), ReadSlack);
  TakeBytesRefilling(reinterpret_cast<uint8_t*>(text), length);
  return {text, static_cast<size_t>(length)};
}

std::string TReader::TakeString() { return std::string(TakeStringView()); }

// The units are assembled straight from the buffer, a piece per refill; only a unit whose two
// bytes lie on both sides of a refill goes through TakeBytes.
std::u16string_view TReader::TakeWideStringView() {
  if (TakeTag() != svWString) Raise<EReadError>(messages::InvalidPropertyValue);
  const int64_t count = TakeCount();
  // The upper bound keeps the length in bytes within a signed 32-bit value.
  if (count < 0 || count > INT32_MAX / 2) Raise<EReadError>(messages::InvalidPropertyValue);
  TakeLengthChecked(2 * count);
  char16_t* text = wideScratch_.Reserve(static_cast<size_t>(count));
  for (int64_t done = 0; done < count;) {
    if (BufferPos == BufferEnd) Refill();
    // With 5 bytes in the window and 4 units wanted, 2 units are taken here. The odd byte then
    // makes units 0, and TakeBytes joins it with the first byte of the next window.
    const int64_t units = std::min<int64_t>((BufferEnd - BufferPos) / 2, count - done);
    if (units == 0) {
      std::array<uint8_t, 2> b;
      TakeBytes(b.data(), 2);
      text[done++] = static_cast<char16_t>(b[0] | (b[1] << 8));
      continue;
    }
    const uint8_t* bytes = bytes_ + BufferPos;
    for (int64_t i = 0; i < units; ++i) {
      text[done + i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    BufferPos += static_cast<int32_t>(2 * units);
    done += units;
  }
  return {text, static_cast<size_t>(count)};
}

std::u16string TReader::TakeWideString() { return std::u16string(TakeWideStringView()); }

std::u16string_view TReader::TakeUtf8StringView() {
  if (TakeTag() != svUtf8String) RaiseInvalidValue();
  const int64_t length = TakeCount();
  if (length < 0) RaiseInvalidValue();
  TakeLengthChecked(length);
  const std::string_view bytes = TakeBytesView(length);
  // One unit per byte is always enough: sequences of one to three bytes give one unit and those of
  // four give two. The block is shared with TakeWideStringView, whose last view is overwritten.
  char16_t* units = wideScratch_.Reserve(static_cast<size_t>(length));
  const std::optional<size_t> count = Utf8ToUtf16(bytes, units);
  if (!count) Raise<EReadError>(messages::InvalidUtf8String);
  return {units, *count};
}

// Some identifiers are stored as a bare tag, and their text comes from here; only svIdent has a
// name in the stream.
std::string_view TReader::TakeIdent() {
  switch (KindOf(TakeTag())) {
    case svIdent: return TakeNameView();
    case svFalse: return "False";
    case svTrue: return "True";
    case svNil: return "nil";
    case svNull: return "Null";
    default: Raise<EReadError>(messages::InvalidPropertyValue);
  }
}

// The bytes are read rather than sought over, so input that ends too early raises here. A count of
// zero or less skips nothing.
void TReader::SkipBytes(int64_t count) {
  std::array<uint8_t, 256> scratch;
  while (count > 0) {
    const int64_t piece = std::min<int64_t>(count, scratch.size());
    TakeBytes(scratch.data(), piece);
    count -= piece;
  }
}

void TReader::SkipCollection(int depth) {
  while (!AtListEnd()) {
    // An item may have an integer before its list tag; it is skipped as a value of its own.
    if (IsIntegerKind(PeekTag())) SkipAnyValue(depth);
    TakeTag();  // the item's svList tag, whatever its value
    while (!AtListEnd()) {
      SkipBytes(TakeTag());  // property name
      SkipAnyValue(depth);
    }
    TakeListEnd();
  }
  TakeListEnd();
}

void TReader::SkipAnyValue(int depth) {
  // The depth is passed down the recursion and bounds the call stack against deeply nested input.
  if (depth > MaxNestingDepth) Raise<EReadError>(messages::NestingTooDeep);
  switch (KindOf(TakeTag())) {
    case svList:
      while (!AtListEnd()) SkipAnyValue(depth + 1);
      TakeListEnd();
      break;
    case svInt8: SkipBytes(1); break;
    case svInt16: SkipBytes(2); break;
    case svInt32:
    case svSingle: SkipBytes(4); break;
    case svExtended: SkipBytes(10); break;
    case svString:
    case svIdent: SkipBytes(TakeTag()); break;
    case svBinary:
    case svLString: SkipBytes(TakeCount()); break;
    // The count is in units of two bytes and is widened before doubling, so a large one does not
    // overflow.
    case svWString: SkipBytes(2 * static_cast<int64_t>(TakeCount())); break;
    // A set is a run of names, each with its length in front, and a length of zero ends it.
    case svSet:
      while (const uint8_t length = TakeTag()) SkipBytes(length);
      break;
    case svCollection: SkipCollection(depth + 1); break;
    case svCurrency:
    case svDate:
    case svInt64: SkipBytes(8); break;
    default: break;  // svNull, svFalse, svTrue, svNil and the tags of no kind carry nothing
  }
}

}  // namespace quillon
