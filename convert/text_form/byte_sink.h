// The growing block a binary form stream is written into before it goes to the output in one
// piece: the value routines append a few bytes at a time, without a call per byte.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "convert/short_copy.h"
#include "convert/stream.h"

namespace quillon {

class ByteSink {
 public:
  // Like a memory stream, at most what a signed 32-bit position can address.
  static constexpr size_t Limit = INT32_MAX;

  // Room for count more bytes, which the caller fills at once.
  uint8_t* Claim(size_t count) {
    if (count > capacity_ - size_) Grow(count);
    uint8_t* place = data_.get() + size_;
    size_ += count;
    return place;
  }
  // Room for at least count more bytes that are not yet part of the stream: the caller writes
  // into it and commits what it wrote. A later Ready or Claim may move the block.
  uint8_t* Ready(size_t count) {
    if (count > capacity_ - size_) Grow(count);
    return data_.get() + size_;
  }
  size_t Room() const { return capacity_ - size_; }
  void Commit(size_t count) { size_ += count; }
  void Put(uint8_t byte) { *Claim(1) = byte; }
  // Names, numbers and the runs of short strings are mostly short: moved without a call.
  void Put(const void* source, size_t count) {
    if (count <= ShortCopyLimit)
      CopyShort(Claim(count), source, count);
    else
      std::memcpy(Claim(count), source, count);
  }
  void PutLittleEndian(uint64_t value, int bytes) {
    uint8_t* place = Claim(static_cast<size_t>(bytes));
    for (int i = 0; i < bytes; ++i) place[i] = static_cast<uint8_t>(value >> (8 * i));
  }
  // Overwrites four bytes already written, as a length known only afterwards.
  void PatchInt32(size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
      data_.get()[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
  }
  void Shrink(size_t size) { size_ = size; }
  // A hint: room for this many bytes in all, taken if it can be had.
  void Reserve(size_t capacity);
  // The whole block handed to an empty memory stream, which then holds these bytes and no copy
  // of them is made; false where the stream does not take it, the sink then as it was.
  bool HandTo(TMemoryStream& stream) {
    if (!stream.TryAdopt(data_.get(), static_cast<int64_t>(size_), static_cast<int64_t>(capacity_)))
      return false;
    static_cast<void>(data_.release());
    capacity_ = size_ = 0;
    return true;
  }

  size_t Size() const { return size_; }
  const uint8_t* Data() const { return data_.get(); }
  uint8_t* Data() { return data_.get(); }

 private:
  void Grow(size_t count);
  void Resize(size_t needed, size_t wanted, bool hint);

  struct FreeBlock {
    void operator()(uint8_t* block) const;
  };
  std::unique_ptr<uint8_t, FreeBlock> data_;
  size_t capacity_ = 0;
  size_t size_ = 0;
};

}  // namespace quillon
