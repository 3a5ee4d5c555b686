// A natural number of 64-bit words on the heap, bounded by a capacity fixed at creation: the
// exact rounding of a long or extreme decimal needs a few of them, once in a while.
#pragma once

#include <cstdint>
#include <vector>

namespace quillon {

class BigNatural {
 public:
  explicit BigNatural(int capacityWords);

  // The number written by the decimal digits (each '0' to '9'); the digits must fit.
  void SetDecimal(const char* digits, int64_t count);
  void SetWord(uint64_t value);

  void MultiplyBy(uint64_t factor);
  void MultiplyByPowerOfFive(int64_t exponent);
  void ShiftLeft(int64_t bits);
  void ShiftRightOne();
  void Subtract(const BigNatural& smaller);  // *this must not be less than smaller

  bool IsZero() const { return size_ == 0; }
  int64_t BitLength() const;
  uint64_t LowWord() const { return size_ > 0 ? words_[0] : 0; }

  friend int Compare(const BigNatural& a, const BigNatural& b);  // -1, 0 or 1

 private:
  void MultiplyAdd(uint64_t factor, uint64_t addend);
  void Grow(int size);
  void Trim();

  std::vector<uint64_t> words_;  // least significant first; only size_ are valid
  int size_ = 0;                 // no leading zero word
};

}  // namespace quillon
