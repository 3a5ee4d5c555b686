// FloatText per value: the typical values of forms and the extremes of the extended range.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>

#include "convert/number/extended.h"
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

}  // namespace
}  // namespace quillon

BENCHMARK_MAIN();
