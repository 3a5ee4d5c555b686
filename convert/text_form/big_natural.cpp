/*
 * Does the big-number arithmetic behind exact decimal rounding: `RoundExactly` loads digits as a
 * numerator, scales by powers of five, aligns with shifts, then finds a quotient by repeated
 * compare, subtract and halve. The words stay allocated throughout, and `size_` alone says how
 * many count. Operations that can leave a zero top word finish with `Trim`, because `Compare` and
 * `BitLength` rely on the top word being nonzero.
 */
#include "convert/text_form/big_natural.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "convert/number/powers_of_five.h"
#include "convert/number/uint128.h"

namespace quillon {

BigNatural::BigNatural(int capacityWords) : words_(static_cast<size_t>(capacityWords), 0) {}

// The callers' bounds keep every number within the capacity; this guards the arithmetic
// against one that breaks them.
void BigNatural::Grow(int size) {
  if (size > static_cast<int>(words_.size()))
    throw std::length_error("BigNatural capacity exceeded");
  // Words above `size_` may hold leftovers of an earlier, longer number; `ShiftLeft` ORs into its
  // new top word, so they must be cleared.
  std::fill(words_.begin() + size_, words_.begin() + size, 0);
  size_ = size;
}

void BigNatural::Trim() {
  while (size_ > 0 && words_[static_cast<size_t>(size_ - 1)] == 0) --size_;
}

void BigNatural::SetWord(uint64_t value) {
  // Written without `Grow`, so the capacity must be at least one word.
  words_[0] = value;
  size_ = value != 0 ? 1 : 0;
}

// Nineteen digits at a time: each block is one multiply-add over the words so far.
void BigNatural::SetDecimal(const char* digits, int64_t count) {
  size_ = 0;
  constexpr uint64_t TenPowers[] = {1,
                                    10,
                                    100,
                                    1000,
                                    10000,
                                    100000,
                                    1000000,
                                    10000000,
                                    100000000,
                                    1000000000,
                                    10000000000,
                                    100000000000,
                                    1000000000000,
                                    10000000000000,
                                    100000000000000,
                                    1000000000000000,
                                    10000000000000000,
                                    100000000000000000,
                                    1000000000000000000,
                                    10000000000000000000u};
  for (int64_t i = 0; i < count;) {
    // Nineteen digits stay below 10^19 and so fit a word; 25 digits go as 19, then 6 with a factor
    // of 10^6.
    const int64_t block = std::min<int64_t>(19, count - i);
    uint64_t value = 0;
    for (int64_t j = 0; j < block; ++j)
      value = value * 10 + static_cast<uint64_t>(digits[i + j] - '0');
    i += block;
    MultiplyAdd(TenPowers[block], value);
  }
}

void BigNatural::MultiplyAdd(uint64_t factor, uint64_t addend) {
  // With `size_` 0 the loop is skipped and the addend becomes the first word, which is how
  // `SetDecimal` starts.
  uint64_t carry = addend;
  for (int k = 0; k < size_; ++k) {
    const UInt128 p = MultiplyWide(words_[static_cast<size_t>(k)], factor);
    const uint64_t low = p.Low + carry;
    // The high half of a product is at most 2^64 - 2, so adding one cannot overflow.
    carry = p.High + (low < carry ? 1 : 0);
    words_[static_cast<size_t>(k)] = low;
  }
  if (carry != 0) {
    Grow(size_ + 1);
    words_[static_cast<size_t>(size_ - 1)] = carry;
  }
  Trim();
}

void BigNatural::MultiplyBy(uint64_t factor) { MultiplyAdd(factor, 0); }

void BigNatural::MultiplyByPowerOfFive(int64_t exponent) {
  for (; exponent >= MaxWordPowerOfFive; exponent -= MaxWordPowerOfFive)
    MultiplyBy(WordPowersOfFive[MaxWordPowerOfFive]);
  if (exponent > 0) MultiplyBy(WordPowersOfFive[static_cast<size_t>(exponent)]);
}

void BigNatural::ShiftLeft(int64_t bits) {
  if (size_ == 0 || bits == 0) return;
  const int wordShift = static_cast<int>(bits / 64);
  const int bitShift = static_cast<int>(bits % 64);
  const int oldSize = size_;
  // Asks for a spill word even if no bits reach it, so the capacity must allow for it.
  Grow(size_ + wordShift + 1);
  // From the top down, so no word is overwritten before it is read. A shift by 70 moves each word
  // up one place and by 6 bits.
  for (int i = oldSize - 1; i >= 0; --i) {
    const uint64_t word = words_[static_cast<size_t>(i)];
    // Shifting a 64-bit word by 64 is undefined, hence the separate case for whole-word shifts.
    words_[static_cast<size_t>(i + wordShift + 1)] |= bitShift != 0 ? word >> (64 - bitShift) : 0;
    words_[static_cast<size_t>(i + wordShift)] = word << bitShift;
  }
  std::fill(words_.begin(), words_.begin() + wordShift, 0);
  Trim();
}

void BigNatural::ShiftRightOne() {
  for (int i = 0; i < size_; ++i) {
    const uint64_t next = i + 1 < size_ ? words_[static_cast<size_t>(i + 1)] : 0;
    words_[static_cast<size_t>(i)] = (words_[static_cast<size_t>(i)] >> 1) | (next << 63);
  }
  Trim();
}

void BigNatural::Subtract(const BigNatural& smaller) {
  uint64_t borrow = 0;
  for (int i = 0; i < size_; ++i) {
    const uint64_t word = words_[static_cast<size_t>(i)];
    const uint64_t subtrahend = i < smaller.size_ ? smaller.words_[static_cast<size_t>(i)] : 0;
    words_[static_cast<size_t>(i)] = word - subtrahend - borrow;
    // Equal words still borrow when a borrow came in: 5 - 5 - 1 wraps.
    borrow = (word < subtrahend || (word == subtrahend && borrow != 0)) ? 1 : 0;
  }
  Trim();
}

int64_t BigNatural::BitLength() const {
  if (size_ == 0) return 0;
  // Two words with a top word of 1 give 128 - 63 = 65.
  return 64 * int64_t{size_} - std::countl_zero(words_[static_cast<size_t>(size_ - 1)]);
}

int Compare(const BigNatural& a, const BigNatural& b) {
  if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
  for (int i = a.size_ - 1; i >= 0; --i) {
    const uint64_t x = a.words_[static_cast<size_t>(i)], y = b.words_[static_cast<size_t>(i)];
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace quillon
