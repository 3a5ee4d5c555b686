// The way back, memory to memory: the text form of each generated mix parsed into its binary
// form, in MB/s of text, beside the binary->text core on the same form for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bench/form_generator.h"
#include "convert/form_text.h"
#include "convert/text_form/text_form.h"

namespace {

using namespace quillon;
using namespace quillon::bench;

// The binary form of the mix and its text.
struct Sample {
  std::vector<uint8_t> Binary;
  std::vector<uint8_t> Text;
};

// Builds each sample on first request and keeps it for the whole run; an empty Binary marks one
// not built yet. The returned reference stays valid because a map does not move its elements when
// others are added.
const Sample& SampleOf(FormMix mix, int64_t bytes) {
  static std::map<std::pair<FormMix, int64_t>, Sample> samples;
  Sample& sample = samples[{mix, bytes}];
  if (sample.Binary.empty()) {
    sample.Binary = GenerateForm(mix, bytes);
    TMemoryStream input, output;
    input.SetSize(static_cast<int64_t>(sample.Binary.size()));
    std::copy(sample.Binary.begin(), sample.Binary.end(), input.Bytes().begin());
    ResourceFormToText(input, output);
    sample.Text.assign(output.Bytes().begin(), output.Bytes().end());
  }
  return sample;
}

void Report(benchmark::State& state, const Sample& sample) {
  using benchmark::Counter;
  // An iteration-invariant rate is multiplied by the iterations and divided by the time:
  // 10,000,000 bytes in 50 ms a run show as 200 million per second.
  state.counters["text"] =
      Counter(static_cast<double>(sample.Text.size()), Counter::kIsIterationInvariantRate);
  state.counters["binary"] =
      Counter(static_cast<double>(sample.Binary.size()), Counter::kIsIterationInvariantRate);
}

void ParseText(benchmark::State& state, FormMix mix) {
  // Fetched before the loop, so generating the form and its text is not timed.
  const Sample& sample = SampleOf(mix, state.range(0));
  for (auto _ : state) {
    // A new stream for each run, so the growth of its memory is part of the time.
    TMemoryStream output;
    try {
      TextToResourceForm(sample.Text, output);
    } catch (const Exception& error) {
      // Returning here also skips Report, so a failed parse shows no rates.
      state.SkipWithError(error.what());
      return;
    }
    benchmark::DoNotOptimize(output.Bytes().data());
  }
  Report(state, sample);
}

void WriteText(benchmark::State& state, FormMix mix) {
  const Sample& sample = SampleOf(mix, state.range(0));
  TMemoryStream input;
  input.SetSize(static_cast<int64_t>(sample.Binary.size()));
  std::copy(sample.Binary.begin(), sample.Binary.end(), input.Bytes().begin());
  for (auto _ : state) {
    // Seek moves relative to the current position, so this goes back to the start; without it the
    // second run would begin where the first stopped reading.
    input.Seek(-input.Position());
    TMemoryStream output;
    ResourceFormToText(input, output);
    benchmark::DoNotOptimize(output.Bytes().data());
  }
  Report(state, sample);
}

void Register() {
  for (FormMix mix : AllMixes) {
    const std::string name(MixName(mix));
    // The Arg reaches the function as state.range(0). Both benchmarks of a mix use the same size
    // and so share one cached sample.
    benchmark::RegisterBenchmark(("TextToResourceForm/" + name).c_str(), ParseText, mix)
        ->Arg(10 * 1000 * 1000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ResourceFormToText/" + name).c_str(), WriteText, mix)
        ->Arg(10 * 1000 * 1000)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
