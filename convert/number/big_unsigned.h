// A fixed-capacity unsigned integer of 64-bit words, wide enough for the exact decimal
// scaling of every 80-bit extended value and no wider.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quillon {

class BigUnsigned {
 public:
  // 5^4949 times a 64-bit significand, the widest number the scaling forms, has 11556 bits.
  static constexpr size_t Capacity = 184;

  explicit BigUnsigned(uint64_t value);
  static BigUnsigned PowerOfFive(int exponent);

  // Copies only the words in use, not the whole capacity.
  BigUnsigned(const BigUnsigned& other);
  BigUnsigned& operator=(const BigUnsigned& other);

  void MultiplyBy(uint64_t factor);
  void Square();
  void ShiftLeft(int bits);
  void Subtract(const BigUnsigned& smaller);  // *this must not be less than smaller

  int BitLength() const;
  // The words in use, least significant first.
  std::span<const uint64_t> Words() const { return {words_.data(), size_}; }

  friend int Compare(const BigUnsigned& a, const BigUnsigned& b);  // -1, 0 or 1

 private:
  void Grow(size_t size);
  void Trim();

  std::array<uint64_t, Capacity> words_;  // least significant first; only size_ are valid
  size_t size_ = 0;                       // no leading zero word
};

}  // namespace quillon
