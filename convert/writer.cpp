#include "convert/writer.h"

#include <algorithm>

#include "convert/errors.h"

namespace quillon {

namespace {
// Behind the buffer, room for the longest text written in place.
constexpr int32_t InPlaceRoom =
    std::max(TWriter::InPlaceLineBytes + TWriter::InPlaceOverrun, TWriter::InPlaceSegmentBytes);
}  // namespace

TWriter::TWriter(TStream& stream, int32_t bufferSize) : TFiler(stream, bufferSize, InPlaceRoom) {}

TWriter::~TWriter() noexcept(false) {
  if (std::uncaught_exceptions() == uncaughtAtCreation_) {
    Drain();
    return;
  }
  try {
    Drain();
  } catch (...) {
  }
}

void TWriter::PutBytesLonger(const uint8_t* source, int64_t count) {
  if (count > BufferSize - BufferPos) return PutBytesDraining(source, count);
  if (count > 0) std::memcpy(Buffer.get() + BufferPos, source, static_cast<size_t>(count));
  BufferPos += static_cast<int32_t>(count);
}

// A full buffer is drained only when a further byte must be stored, so the stream
// receives blocks of exactly BufferSize bytes.
void TWriter::PutBytesDraining(const uint8_t* source, int64_t count) {
  while (count > 0) {
    if (BufferPos == BufferSize) Drain();
    const int64_t piece = std::min<int64_t>(BufferSize - BufferPos, count);
    std::memcpy(Buffer.get() + BufferPos, source, static_cast<size_t>(piece));
    BufferPos += static_cast<int32_t>(piece);
    source += piece;
    count -= piece;
  }
}

// The bytes past the full block came after its last byte, so the block is drained as PutBytes
// would have drained it when they were stored.
void TWriter::SpillPastEnd() {
  const int32_t past = BufferPos - BufferSize;
  BufferPos = BufferSize;
  Drain();
  std::memmove(Buffer.get(), Buffer.get() + BufferSize, static_cast<size_t>(past));
  BufferPos = past;
}

void TWriter::Drain() {
  if (BufferPos == 0) return;
  const int32_t waiting = BufferPos;
  BufferPos = 0;
  if (Stream.Write(Buffer.get(), waiting) != waiting)
    Raise<EWriteError>(messages::StreamWriteError);
}

}  // namespace quillon
