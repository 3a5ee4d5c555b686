// The conversion core alone, memory to memory, on generated forms of each mix: MB/s of the
// binary form read and of the text written.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "bench/form_generator.h"
#include "convert/form_text.h"

namespace {

using namespace quillon;
using namespace quillon::bench;

const std::vector<uint8_t>& FormOf(FormMix mix, int64_t bytes) {
  static std::map<std::pair<FormMix, int64_t>, std::vector<uint8_t>> forms;
  auto& form = forms[{mix, bytes}];
  if (form.empty()) form = GenerateForm(mix, bytes);
  return form;
}

// A fresh output stream per run, as the process has it, grows and faults in its memory every
// time; a reused one, emptied but keeping its block, leaves the conversion alone.
enum class Output { Fresh, Reused };

void ConvertForm(benchmark::State& state, FormMix mix, Output kind) {
  const auto& form = FormOf(mix, state.range(0));
  TMemoryStream input;
  input.SetSize(static_cast<int64_t>(form.size()));
  std::copy(form.begin(), form.end(), input.Bytes().begin());
  TMemoryStream reused;
  int64_t textBytes = 0;
  for (auto _ : state) {
    input.Seek(-input.Position());
    TMemoryStream fresh;
    if (kind == Output::Fresh)
      fresh.TryReserve(TextRoomPerInputByte * input.Size());  // as ConvertFormFile
    TMemoryStream& output = kind == Output::Fresh ? fresh : reused;
    output.SetSize(0);
    try {
      ResourceFormToText(input, output);
    } catch (const Exception& error) {
      state.SkipWithError(error.what());
      return;
    }
    textBytes = output.Size();
    benchmark::DoNotOptimize(output.Bytes().data());
  }
  using benchmark::Counter;
  state.counters["input"] =
      Counter(static_cast<double>(form.size()), Counter::kIsIterationInvariantRate);
  state.counters["output"] =
      Counter(static_cast<double>(textBytes), Counter::kIsIterationInvariantRate);
  state.counters["text_per_byte"] =
      static_cast<double>(textBytes) / static_cast<double>(form.size());
}

void Register() {
  for (const auto& [kind, name] : {std::pair{Output::Fresh, "fresh"}, {Output::Reused, "reused"}}) {
    for (FormMix mix : AllMixes) {
      benchmark::RegisterBenchmark(
          ("ResourceFormToText/" + std::string(name) + "/" + std::string(MixName(mix))).c_str(),
          ConvertForm, mix, kind)
          ->Arg(1000 * 1000)
          ->Arg(10 * 1000 * 1000)
          ->Unit(benchmark::kMillisecond);
    }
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
