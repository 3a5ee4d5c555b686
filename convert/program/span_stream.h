// A read-only stream over borrowed bytes, so that a form resource is converted where it lies
// in the program file.
#pragma once

#include <algorithm>
#include <cstring>
#include <span>

#include "convert/stream.h"

namespace quillon::program {

class SpanStream final : public TStream {
 public:
  explicit SpanStream(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  int32_t Read(void* destination, int32_t count) override {
    if (count <= 0 || position_ >= Size()) return 0;
    const auto delivered = static_cast<int32_t>(std::min<int64_t>(count, Size() - position_));
    std::memcpy(destination, bytes_.data() + position_, static_cast<size_t>(delivered));
    position_ += delivered;
    return delivered;
  }
  int32_t Write(const void*, int32_t) override { return 0; }
  void Seek(int64_t offset) override { position_ = std::max<int64_t>(0, position_ + offset); }
  int64_t Position() const override { return position_; }
  int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }

 private:
  std::span<const uint8_t> bytes_;
  int64_t position_ = 0;
};

}  // namespace quillon::program
