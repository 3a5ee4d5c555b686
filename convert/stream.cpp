#include "convert/stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "convert/errors.h"
#include "convert/process_facts.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillon {

#if defined(__SSE2__)
void StreamingCopy(void* to, const void* from, size_t count) {
  auto* out = static_cast<char*>(to);
  const auto* in = static_cast<const char*>(from);
  // Up to the first 16-byte boundary of the destination the plain way; streaming stores need it.
  const size_t head = std::min(count, (16 - reinterpret_cast<uintptr_t>(out) % 16) % 16);
  std::memcpy(out, in, head);
  size_t i = head;
  for (; i + 64 <= count; i += 64) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 48));
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + i), a);
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + i + 16), b);
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + i + 32), c);
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + i + 48), d);
  }
  for (; i + 16 <= count; i += 16) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
  }
  std::memcpy(out + i, in + i, count - i);
  _mm_sfence();
}
#else
void StreamingCopy(void* to, const void* from, size_t count) { std::memcpy(to, from, count); }
#endif

TMemoryStream::TMemoryStream(int64_t capacityLimit) : capacityLimit_(capacityLimit) {}

void TMemoryStream::FreeBlock::operator()(uint8_t* block) const { std::free(block); }

int32_t TMemoryStream::Read(void* destination, int32_t count) {
  if (count <= 0 || position_ >= size_) return 0;
  const auto delivered = static_cast<int32_t>(std::min<int64_t>(count, size_ - position_));
  std::memcpy(destination, memory_.get() + position_, static_cast<size_t>(delivered));
  position_ += delivered;
  return delivered;
}

std::span<const uint8_t> TMemoryStream::ReadInPlace(int32_t most, int32_t keep) {
  const int64_t count = std::min<int64_t>(most, size_ - keep - position_);
  if (count <= 0) return {};
  const uint8_t* bytes = memory_.get() + position_;
  position_ += count;
  return {bytes, static_cast<size_t>(count)};
}

int32_t TMemoryStream::Write(const void* source, int32_t count) {
  if (count <= 0) return 0;
  const int64_t end = position_ + count;
  if (end > size_) {
    if (end > capacity_) Reserve(end, capacity_ + capacity_ / 2 + 4096);
    if (position_ > size_)
      std::memset(memory_.get() + size_, 0, static_cast<size_t>(position_ - size_));
    size_ = end;
  }
  if (capacity_ >= StreamingBlockBytes && count >= StreamingWriteBytes) {
    StreamingCopy(memory_.get() + position_, source, static_cast<size_t>(count));
  } else {
    std::memcpy(memory_.get() + position_, source, static_cast<size_t>(count));
  }
  position_ = end;
  return count;
}

void TMemoryStream::Seek(int64_t offset) { position_ = std::max<int64_t>(0, position_ + offset); }

void TMemoryStream::SetSize(int64_t size) {
  const int64_t old = size_;
  SetSizeForOverwrite(size);
  if (size_ > old) std::memset(memory_.get() + old, 0, static_cast<size_t>(size_ - old));
}

void TMemoryStream::SetSizeForOverwrite(int64_t size) {
  size = std::max<int64_t>(size, 0);
  if (size > capacity_) Reserve(size, size);
  size_ = size;
  position_ = std::min(position_, size_);
}

// A request beyond the limit or the address space fails as the stream's own
// out-of-memory error; otherwise the block gets at least what is needed, up to wanted.
void TMemoryStream::Reserve(int64_t needed, int64_t wanted) {
  if (needed > capacityLimit_ ||
      static_cast<uint64_t>(needed) > std::numeric_limits<size_t>::max() / 2) {
    Raise<EStreamError>(messages::MemoryStreamExpand);
  }
  int64_t capacity = std::clamp(
      wanted, needed, std::min<int64_t>(capacityLimit_, std::numeric_limits<size_t>::max() / 2));
  // Small blocks are not worth the question; the cap keeps back enough for them. Taking all the
  // room there is keeps the questions few when it runs short.
  if (MemoryCap != nullptr && capacity >= LargeBlockBytes) {
    const int64_t room = RoomUnderCap();
    if (needed > room) Raise<EStreamError>(messages::MemoryStreamExpand);
    capacity = std::min(capacity, room);
  }
  if (!Regrow(capacity)) Raise<EStreamError>(messages::MemoryStreamExpand);
}

int64_t TMemoryStream::RoomUnderCap() const {
  return capacity_ + std::min<int64_t>(MemoryCap(), int64_t{1} << 62);
}

void TMemoryStream::TryReserve(int64_t bytes) {
  if (bytes <= capacity_ || bytes > capacityLimit_ ||
      static_cast<uint64_t>(bytes) > std::numeric_limits<size_t>::max() / 2)
    return;
  if (MemoryCap != nullptr && bytes >= LargeBlockBytes && bytes > RoomUnderCap()) return;
  static_cast<void>(Regrow(bytes));
}

bool TMemoryStream::TryAdopt(uint8_t* block, int64_t size, int64_t capacity) {
  if (size_ != 0 || position_ != 0 || size > capacityLimit_ || size > capacity) return false;
  memory_.reset(block);
  capacity_ = capacity;
  size_ = size;
  position_ = size;
  return true;
}

// realloc reports a refused block by its result under every allocator, sanitizers included,
// leaves the old block as it was then, and moves a large block by remapping its pages rather
// than copying them.
bool TMemoryStream::Regrow(int64_t capacity) {
  void* grown = std::realloc(memory_.get(), static_cast<size_t>(capacity));
  if (grown == nullptr) return false;
  static_cast<void>(memory_.release());
  memory_.reset(static_cast<uint8_t*>(grown));
  capacity_ = capacity;
  if (AdviseLargeBlock != nullptr && capacity >= LargeBlockBytes) {
    AdviseLargeBlock(grown, static_cast<size_t>(capacity));
  }
  return true;
}

}  // namespace quillon
