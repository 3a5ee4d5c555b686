// The buffered byte writer of the text form.
#pragma once

#include <cstdint>
#include <cstring>
#include <exception>

#include "convert/reader.h"

namespace quillon {

class TWriter : public TFiler {
 public:
  TWriter(TStream& stream, int32_t bufferSize);
  // Drains what waits in the buffer. While another exception unwinds, a failing drain is
  // dropped so that the first failure is the one reported.
  ~TWriter() noexcept(false);

  void PutBytes(const void* source, int64_t count) {
    if (count <= 16 && count <= BufferSize - BufferPos) {
      CopyShort(Buffer.get() + BufferPos, static_cast<const uint8_t*>(source),
                static_cast<size_t>(count));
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
  void Drain();

 private:
  // Most of a form's text comes in pieces of a few bytes (names, blanks, identifiers, digits):
  // two overlapping fixed-size moves copy them without a call into the C library.
  static void CopyShort(uint8_t* to, const uint8_t* from, size_t count) {
    if (count >= 8) {
      CopyWord<uint64_t>(to, from);
      CopyWord<uint64_t>(to + count - 8, from + count - 8);
    } else if (count >= 4) {
      CopyWord<uint32_t>(to, from);
      CopyWord<uint32_t>(to + count - 4, from + count - 4);
    } else if (count > 0) {
      to[0] = from[0];
      to[count / 2] = from[count / 2];
      to[count - 1] = from[count - 1];
    }
  }
  template <typename Word>
  static void CopyWord(uint8_t* to, const uint8_t* from) {
    Word word;
    std::memcpy(&word, from, sizeof word);
    std::memcpy(to, &word, sizeof word);
  }
  void PutBytesLonger(const uint8_t* source, int64_t count);
  void PutBytesDraining(const uint8_t* source, int64_t count);

  int uncaughtAtCreation_ = std::uncaught_exceptions();
};

}  // namespace quillon
