// The 80-bit extended number nearest to a decimal or a fraction, found by exact rational
// arithmetic on plain digit vectors: slow and simple, and independent of the production code.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "convert/number/extended.h"

namespace quillon::test {

// A natural number as 32-bit words, least significant first.
class Natural {
 public:
  explicit Natural(uint32_t value = 0) {
    if (value != 0) words_.push_back(value);
  }
  void MultiplyAdd(uint32_t factor, uint32_t addend) {
    uint64_t carry = addend;
    for (uint32_t& word : words_) {
      carry += static_cast<uint64_t>(word) * factor;
      word = static_cast<uint32_t>(carry);
      carry >>= 32;
    }
    if (carry != 0) words_.push_back(static_cast<uint32_t>(carry));
  }
  void Double() { MultiplyAdd(2, 0); }
  void Subtract(const Natural& smaller) {
    int64_t borrow = 0;
    for (size_t i = 0; i < words_.size(); ++i) {
      int64_t d = static_cast<int64_t>(words_[i]) - borrow -
                  (i < smaller.words_.size() ? smaller.words_[i] : 0);
      borrow = d < 0 ? 1 : 0;
      words_[i] = static_cast<uint32_t>(d + (borrow << 32));
    }
    while (!words_.empty() && words_.back() == 0) words_.pop_back();
  }
  friend int Compare(const Natural& a, const Natural& b) {
    if (a.words_.size() != b.words_.size()) return a.words_.size() < b.words_.size() ? -1 : 1;
    for (size_t i = a.words_.size(); i-- > 0;)
      if (a.words_[i] != b.words_[i]) return a.words_[i] < b.words_[i] ? -1 : 1;
    return 0;
  }
  bool IsZero() const { return words_.empty(); }

 private:
  std::vector<uint32_t> words_;
};

// numerator / denominator rounded to 64 significant bits, ties to even; both positive and
// the result within the finite range of the format.
inline Extended80 NearestExtended(bool negative, Natural numerator, Natural denominator) {
  // Scale by powers of two until 2^63 <= numerator / denominator < 2^64.
  int binaryExponent = 0;
  Natural low = denominator, high = denominator;
  for (int i = 0; i < 63; ++i) low.Double();
  high = low;
  high.Double();
  while (Compare(numerator, low) < 0) {
    numerator.Double();
    --binaryExponent;
  }
  while (Compare(numerator, high) >= 0) {
    denominator.Double();
    low.Double();
    high.Double();
    ++binaryExponent;
  }
  // Long division, one bit of the significand at a time.
  std::vector<Natural> shifted{denominator};
  for (int i = 1; i < 64; ++i) {
    shifted.push_back(shifted.back());
    shifted.back().Double();
  }
  uint64_t significand = 0;
  for (size_t i = 64; i-- > 0;) {
    if (Compare(numerator, shifted[i]) >= 0) {
      numerator.Subtract(shifted[i]);
      significand |= uint64_t{1} << i;
    }
  }
  numerator.Double();
  const int half = Compare(numerator, denominator);
  if (half > 0 || (half == 0 && (significand & 1) != 0)) {
    if (++significand == 0) {
      significand = uint64_t{1} << 63;
      ++binaryExponent;
    }
  }
  return ComposeExtended(negative, binaryExponent + ExtendedExponentBias + 63, significand);
}

// The decimal "[-]digits[.digits][E[-]digits]" or the fraction "[-]digits/digits".
inline Extended80 NearestExtended(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  Natural numerator, denominator(1);
  int decimalExponent = 0;
  bool afterMark = false;
  size_t i = 0;
  for (; i < text.size() && text[i] != 'E' && text[i] != '/'; ++i) {
    if (text[i] == '.') {
      afterMark = true;
      continue;
    }
    numerator.MultiplyAdd(10, static_cast<uint32_t>(text[i] - '0'));
    if (afterMark) --decimalExponent;
  }
  if (i < text.size() && text[i] == '/') {
    denominator = Natural();
    for (++i; i < text.size(); ++i)
      denominator.MultiplyAdd(10, static_cast<uint32_t>(text[i] - '0'));
  } else if (i < text.size()) {
    const bool negativeExponent = text[i + 1] == '-';
    int exponent = 0;
    for (i += negativeExponent ? 2 : 1; i < text.size(); ++i)
      exponent = exponent * 10 + (text[i] - '0');
    decimalExponent += negativeExponent ? -exponent : exponent;
  }
  for (; decimalExponent > 0; --decimalExponent) numerator.MultiplyAdd(10, 0);
  for (; decimalExponent < 0; ++decimalExponent) denominator.MultiplyAdd(10, 0);
  return NearestExtended(negative, numerator, denominator);
}

}  // namespace quillon::test
