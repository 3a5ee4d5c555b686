// The buffered byte writer of the text form.
#pragma once

#include <cstdint>
#include <cstring>
#include <exception>

#include "convert/filer.h"
#include "convert/short_copy.h"

namespace quillon {

class TWriter : public TFiler {
 public:
  TWriter(TStream& stream, int32_t bufferSize);
  // Drains what waits in the buffer. While another exception unwinds, a failing drain is
  // dropped so that the first failure is the one reported.
  ~TWriter() noexcept(false);

  void PutBytes(const void* source, int64_t count) {
    if (count <= static_cast<int64_t>(ShortCopyLimit) && count <= BufferSize - BufferPos) {
      CopyShort(Buffer.get() + BufferPos, source, static_cast<size_t>(count));
      BufferPos += static_cast<int32_t>(count);
    } else {
      PutBytesLonger(static_cast<const uint8_t*>(source), count);
    }
  }
  // A piece of a size fixed at compile time, such as a full row of binary data: a few wide
  // moves where it fits.
  template <int32_t Count>
  void PutFixed(const void* source) {
    if (Count <= BufferSize - BufferPos) {
      std::memcpy(Buffer.get() + BufferPos, source, Count);
      BufferPos += Count;
    } else {
      PutBytesDraining(static_cast<const uint8_t*>(source), Count);
    }
  }
  // The place where `count` bytes can be stored at once, or nullptr where fewer are free: a
  // fast path writes there (fixed-size copies within the count) and Commits where its text
  // ends, and takes the plain way through PutBytes otherwise.
  char* Room(int32_t count) {
    return count <= BufferSize - BufferPos ? reinterpret_cast<char*>(Buffer.get()) + BufferPos
                                           : nullptr;
  }
  void Commit(const char* end) {
    BufferPos = static_cast<int32_t>(end - reinterpret_cast<const char*>(Buffer.get()));
  }

  // Whole lines are written in place, even past the buffer's end into the room kept behind it:
  // a line of at most InPlaceLineBytes from InPlace(), its fixed-size copies reaching
  // InPlaceOverrun bytes further. CommitInPlace takes the text up to `end`; where it runs past
  // the buffer, the full block is drained and the rest moved to the front, so the stream still
  // receives blocks of exactly BufferSize bytes.
  static constexpr int32_t InPlaceLineBytes = 256;
  static constexpr int32_t InPlaceOverrun = 64;
  // A string's segment line is written in place the same way, and with its fixed-size copies
  // it may take up to this many bytes.
  static constexpr int32_t InPlaceSegmentBytes = 640;
  char* InPlace() { return reinterpret_cast<char*>(Buffer.get()) + BufferPos; }
  // Text committed in place beyond this point spills into the next block.
  const char* InPlaceLimit() const {
    return reinterpret_cast<const char*>(Buffer.get()) + BufferSize;
  }
  void CommitInPlace(const char* end) {
    Commit(end);
    if (BufferPos > BufferSize) SpillPastEnd();
  }
  void Drain();

 private:
  void SpillPastEnd();
  void PutBytesLonger(const uint8_t* source, int64_t count);
  void PutBytesDraining(const uint8_t* source, int64_t count);

  int uncaughtAtCreation_ = std::uncaught_exceptions();
};

}  // namespace quillon
