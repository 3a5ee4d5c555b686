// FloatText per value: the typical values of forms and the extremes of the extended range; and
// per value of a batch whose notation, sign and digits vary as the numbers mix has them, where
// the branches are not learnt.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "convert/number/extended.h"
#include "convert/number/integer_digits.h"
#include "convert/number/number_text.h"

namespace quillon {
namespace {

void FloatTextOf(benchmark::State& state, Extended80 value) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(FloatText(value).View().data());
  }
}

// The extended values; inexact ones are the doubles nearest, widened exactly.
const Extended80 SmallInteger = ExtendedFromInteger(60);
const Extended80 Half = ExtendedFromDouble(std::bit_cast<uint64_t>(0.5));
const Extended80 ShortDecimal = ExtendedFromDouble(std::bit_cast<uint64_t>(123.456));
const Extended80 SingleOneAndAHalf = ExtendedFromSingle(0x3FC00000);
const Extended80 OneThird = ExtendedFromDouble(std::bit_cast<uint64_t>(1.0 / 3.0));
const Extended80 LargeCurrency = ExtendedFromInteger(INT64_MAX);
const Extended80 TenToTheMinus20 = ExtendedFromDouble(std::bit_cast<uint64_t>(1e-20));
const Extended80 TwoTimesTenTo20 = ExtendedFromDouble(std::bit_cast<uint64_t>(2e20));
const Extended80 TenToThe100 = ExtendedFromDouble(std::bit_cast<uint64_t>(1e100));
// 10^4000 rounded to 64 significant bits (its top bit is at 2^13287).
const Extended80 TenToThe4000 = ComposeExtended(false, 16383 + 13287, 0xD1BA8323FE558C61);
const Extended80 SmallestFinite = ComposeExtended(false, 1, uint64_t{1} << 63);
const Extended80 LargestFinite = ComposeExtended(false, 32766, ~uint64_t{0});
const Extended80 SmallestSingleSubnormal = ExtendedFromSingle(0x00000001);

BENCHMARK_CAPTURE(FloatTextOf, small_integer_60, SmallInteger);
BENCHMARK_CAPTURE(FloatTextOf, half_0_5, Half);
BENCHMARK_CAPTURE(FloatTextOf, short_decimal_123_456, ShortDecimal);
BENCHMARK_CAPTURE(FloatTextOf, single_1_5, SingleOneAndAHalf);
BENCHMARK_CAPTURE(FloatTextOf, one_third, OneThird);
BENCHMARK_CAPTURE(FloatTextOf, currency_int64_max, LargeCurrency);
BENCHMARK_CAPTURE(FloatTextOf, ten_to_minus_20, TenToTheMinus20);
BENCHMARK_CAPTURE(FloatTextOf, two_times_ten_to_20, TwoTimesTenTo20);
BENCHMARK_CAPTURE(FloatTextOf, ten_to_100, TenToThe100);
BENCHMARK_CAPTURE(FloatTextOf, ten_to_4000, TenToThe4000);
BENCHMARK_CAPTURE(FloatTextOf, smallest_finite, SmallestFinite);
BENCHMARK_CAPTURE(FloatTextOf, largest_finite, LargestFinite);
BENCHMARK_CAPTURE(FloatTextOf, smallest_single_subnormal, SmallestSingleSubnormal);

// Magnitudes from 2^-20 to 2^20 of either sign, so plain notation with and without an integer
// part and exponent notation all occur, as in the numbers mix.
std::vector<Extended80> MixedValues() {
  std::mt19937_64 random(18);
  std::vector<Extended80> values(4096);
  for (Extended80& x : values) {
    const auto exponent = static_cast<int32_t>(16383 - 20 + random() % 40);
    x = ComposeExtended(random() % 2 == 1, exponent, (uint64_t{1} << 63) | random());
  }
  return values;
}

void FloatTextOfMixedValues(benchmark::State& state) {
  const std::vector<Extended80> values = MixedValues();
  for (auto _ : state) {
    for (const Extended80& x : values) benchmark::DoNotOptimize(FloatText(x).View().data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(FloatTextOfMixedValues);

// Integers of 1 to 19 digits of either sign, the lengths mixed.
void IntegerTextOfMixedValues(benchmark::State& state) {
  std::mt19937_64 random(19);
  std::vector<int64_t> values(4096);
  for (int64_t& n : values) n = static_cast<int64_t>(random() >> (random() % 64));
  char text[32];
  for (auto _ : state) {
    for (int64_t n : values) {
      benchmark::DoNotOptimize(PutIntegerText(text, n));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(IntegerTextOfMixedValues);

}  // namespace
}  // namespace quillon

BENCHMARK_MAIN();
