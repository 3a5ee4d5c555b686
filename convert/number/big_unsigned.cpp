/*
 * Exact unsigned arithmetic on an array of words, with carries and borrows passed from the lowest
 * word upwards. Words at or above size_ hold leftovers, so Grow clears those it brings into use.
 * The operations that change a number end in Trim, because BitLength and Compare rely on a nonzero
 * top word.
 */
#include "convert/number/big_unsigned.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "convert/number/powers_of_five.h"
#include "convert/number/uint128.h"

namespace quillon {

namespace {
// a × b + c + d never exceeds 128 bits.
UInt128 MultiplyAdd(uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
  UInt128 p = MultiplyWide(a, b);
  p.Low += c;
  // A sum smaller than the addend just added has wrapped, which is the carry into High.
  p.High += p.Low < c ? 1 : 0;
  p.Low += d;
  p.High += p.Low < d ? 1 : 0;
  return p;
}
}  // namespace

BigUnsigned::BigUnsigned(uint64_t value) {
  words_[0] = value;
  // Zero has no words at all.
  size_ = value != 0 ? 1 : 0;
}

BigUnsigned::BigUnsigned(const BigUnsigned& other) : size_(other.size_) {
  std::copy_n(other.words_.begin(), size_, words_.begin());
}

BigUnsigned& BigUnsigned::operator=(const BigUnsigned& other) {
  size_ = other.size_;
  std::copy_n(other.words_.begin(), size_, words_.begin());
  return *this;
}

// The scaling's bounds keep every number within Capacity; this guards the arithmetic
// against a caller that breaks them.
void BigUnsigned::Grow(size_t size) {
  if (size > Capacity) throw std::length_error("BigUnsigned capacity exceeded");
  for (size_t i = size_; i < size; ++i) words_[i] = 0;
  size_ = size;
}

void BigUnsigned::Trim() {
  while (size_ > 0 && words_[size_ - 1] == 0) --size_;
}

// By squaring: the work is dominated by the last square, about a quarter of what
// multiplying word by word would cost.
BigUnsigned BigUnsigned::PowerOfFive(int exponent) {
  // The exponent must not be negative, as it indexes the table.
  if (exponent <= MaxWordPowerOfFive)
    return BigUnsigned(WordPowersOfFive[static_cast<size_t>(exponent)]);
  BigUnsigned power = PowerOfFive(exponent / 2);
  power.Square();
  // Halving drops the odd one: 5^101 is 5^50 squared, times 5.
  if (exponent % 2 != 0) power.MultiplyBy(5);
  return power;
}

void BigUnsigned::MultiplyBy(uint64_t factor) {
  uint64_t carry = 0;
  for (size_t i = 0; i < size_; ++i) {
    const UInt128 product = MultiplyAdd(words_[i], factor, carry, 0);
    words_[i] = product.Low;
    carry = product.High;
  }
  // The carry is a full word at most, so one more word is enough.
  if (carry != 0) {
    Grow(size_ + 1);
    words_[size_ - 1] = carry;
  }
  // A factor of zero leaves only zero words, which go here.
  Trim();
}

// Each cross product is formed once and doubled, then the squares of the words are added.
void BigUnsigned::Square() {
  const size_t n = size_;
  if (2 * n > Capacity) throw std::length_error("BigUnsigned capacity exceeded");
  // A separate array, as words_ is read until the last product is formed.
  std::array<uint64_t, Capacity> square;
  for (size_t i = 0; i < 2 * n; ++i) square[i] = 0;
  for (size_t i = 0; i < n; ++i) {
    uint64_t carry = 0;
    for (size_t j = i + 1; j < n; ++j) {
      const UInt128 p = MultiplyAdd(words_[i], words_[j], square[i + j], carry);
      square[i + j] = p.Low;
      carry = p.High;
    }
    // Earlier rows reached index i + n - 1 at most, so this word is still unused.
    square[i + n] = carry;
  }
  // Twice the cross products is no more than the square, so no bit leaves the top word.
  uint64_t shiftedOut = 0;
  for (size_t i = 0; i < 2 * n; ++i) {
    const uint64_t word = square[i];
    square[i] = (word << 1) | shiftedOut;
    shiftedOut = word >> 63;
  }
  uint64_t carry = 0;
  for (size_t i = 0; i < n; ++i) {
    const UInt128 diagonal = MultiplyWide(words_[i], words_[i]);
    // A factor of 1 makes MultiplyAdd a three-way addition whose High is the carry.
    const UInt128 low = MultiplyAdd(1, square[2 * i], diagonal.Low, carry);
    const UInt128 high = MultiplyAdd(1, square[2 * i + 1], diagonal.High, low.High);
    square[2 * i] = low.Low;
    square[2 * i + 1] = high.Low;
    carry = high.High;
  }
  for (size_t i = 0; i < 2 * n; ++i) words_[i] = square[i];
  size_ = 2 * n;
  Trim();
}

void BigUnsigned::ShiftLeft(int bits) {
  if (size_ == 0 || bits == 0) return;
  const auto wordShift = static_cast<size_t>(bits / 64);
  const int bitShift = bits % 64;
  const size_t oldSize = size_;
  Grow(size_ + wordShift + 1);
  // From the top down, so that each word is read before a shifted one overwrites it. For 70 bits,
  // word i goes to i + 1 and its top 6 bits to i + 2.
  for (size_t i = oldSize; i-- > 0;) {
    const uint64_t word = words_[i];
    // Without the test, a whole-word shift would shift by 64, which is undefined.
    words_[i + wordShift + 1] |= bitShift != 0 ? word >> (64 - bitShift) : 0;
    words_[i + wordShift] = word << bitShift;
  }
  for (size_t i = 0; i < wordShift; ++i) words_[i] = 0;
  Trim();
}

void BigUnsigned::Subtract(const BigUnsigned& smaller) {
  uint64_t borrow = 0;
  for (size_t i = 0; i < size_; ++i) {
    const uint64_t subtrahend = i < smaller.size_ ? smaller.words_[i] : 0;
    const uint64_t difference = words_[i] - subtrahend - borrow;
    // Equal words borrow again when a borrow comes in: 0 - 0 - 1 wraps.
    borrow = (words_[i] < subtrahend || (words_[i] == subtrahend && borrow != 0)) ? 1 : 0;
    words_[i] = difference;
  }
  Trim();
}

int BigUnsigned::BitLength() const {
  if (size_ == 0) return 0;
  // Words {0, 1} give 128 - 63 = 65 bits.
  return 64 * static_cast<int>(size_) - std::countl_zero(words_[size_ - 1]);
}

int Compare(const BigUnsigned& a, const BigUnsigned& b) {
  // With no leading zero words, more words means a larger number.
  if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
  for (size_t i = a.size_; i-- > 0;)
    if (a.words_[i] != b.words_[i]) return a.words_[i] < b.words_[i] ? -1 : 1;
  return 0;
}

}  // namespace quillon
