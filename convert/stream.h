// Byte streams: the abstract TStream and the growable TMemoryStream the front ends use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace quillon {

// memcpy, but with stores that pass the cache by where the processor has them: a large block is
// filled once and read long after, so caching it only evicts what the conversion still reads,
// and each line stored skips being read in first.
void StreamingCopy(void* to, const void* from, size_t count);

class TStream {
 public:
  virtual ~TStream() = default;
  // Delivers at most count bytes from the position; 0 at the end of the data.
  virtual int32_t Read(void* destination, int32_t count) = 0;
  // Stores count bytes at the position; returns how many were accepted.
  virtual int32_t Write(const void* source, int32_t count) = 0;
  // Moves the position by a signed offset from where it stands.
  virtual void Seek(int64_t offset) = 0;
  virtual int64_t Position() const = 0;
  virtual int64_t Size() const = 0;
  // Takes up to `most` bytes from the position, as Read would, where the stream holds them in
  // memory with at least `keep` more behind them, and answers where they lie (valid while the
  // stream is not written); empty, taking nothing, where it does not.
  virtual std::span<const uint8_t> ReadInPlace(int32_t /*most*/, int32_t /*keep*/) { return {}; }
};

class TMemoryStream final : public TStream {
 public:
  // Blocks of this size or more are handed to the large-block advice (convert/process_facts.h)
  // once they have grown.
  static constexpr int64_t LargeBlockBytes = int64_t{2} << 20;
  // Writes of StreamingWriteBytes or more into a block of StreamingBlockBytes or more, far
  // beyond the caches, go through StreamingCopy.
  static constexpr int64_t StreamingBlockBytes = int64_t{8} << 20;
  static constexpr int32_t StreamingWriteBytes = 1024;

  // A stream holds at most what a signed 32-bit position can address. Deep nesting can make
  // a small form ask for hundreds of times its size in text; with the limit such a form fails
  // as a stream that cannot grow, where an overcommitting system would grant the block and
  // then end the process while it is filled. Tests lower the limit to provoke the failure.
  static constexpr int64_t DefaultCapacityLimit = INT32_MAX;
  explicit TMemoryStream(int64_t capacityLimit = DefaultCapacityLimit);

  int32_t Read(void* destination, int32_t count) override;
  int32_t Write(const void* source, int32_t count) override;
  void Seek(int64_t offset) override;
  int64_t Position() const override { return position_; }
  int64_t Size() const override { return size_; }
  std::span<const uint8_t> ReadInPlace(int32_t most, int32_t keep) override;

  // Sets the size (new bytes are zero); raises EStreamError when the block cannot grow.
  void SetSize(int64_t size);
  // The same without zeroing the new bytes, for a caller that fills them at once: loading a
  // large file would otherwise write all of it twice.
  void SetSizeForOverwrite(int64_t size);
  // Gives the block room for `bytes` without changing the size, so that writing up to there
  // never moves it; where the room is refused (or more than the limit) nothing changes. Pages
  // never written cost address space only.
  void TryReserve(int64_t bytes);
  // An empty stream (size and position 0) takes a block of the C heap holding `size` bytes in
  // room for `capacity` in place of its own, so that a whole stream built elsewhere needs no
  // copy. False, the block left with the caller, for a stream that is not empty or a size
  // beyond its limit.
  bool TryAdopt(uint8_t* block, int64_t size, int64_t capacity);
  std::span<uint8_t> Bytes() { return {memory_.get(), static_cast<size_t>(size_)}; }
  std::span<const uint8_t> Bytes() const { return {memory_.get(), static_cast<size_t>(size_)}; }

 private:
  void Reserve(int64_t needed, int64_t wanted);
  bool Regrow(int64_t capacity);
  int64_t RoomUnderCap() const;

  // A block of the C heap, so that growing can move whole pages (realloc) instead of copying.
  struct FreeBlock {
    void operator()(uint8_t* block) const;
  };
  std::unique_ptr<uint8_t, FreeBlock> memory_;
  int64_t capacity_ = 0;
  int64_t size_ = 0;
  int64_t position_ = 0;
  int64_t capacityLimit_;
};

}  // namespace quillon
