// Writes benchmark forms into a directory:
//   make_forms <directory> <size>...   every mix at each size (bytes, or with a k or m suffix),
//                                      as <mix>_<size>.dfm
//   make_forms <directory> hostile     the small forms that claim huge lengths, as <name>.dfm
//   make_forms <directory> deepest <items>  the most text per byte, as deepest_<items>.dfm
//   make_forms <directory> tree <count>     <count> small forms of 1 to 6 KB, mostly of the
//                                           typical mix, 100 to a folder, as dNN/formNNNN.dfm
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/form_generator.h"

namespace {

using namespace quillon::bench;

void Save(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) std::fprintf(stderr, "make_forms: cannot write %s\n", file.c_str());
}

// "100m" is 100,000,000 bytes, "2k" 2,000; 0 for what is no size.
int64_t SizeOf(const std::string& text) {
  size_t digits = 0;
  const int64_t number = std::stoll(text, &digits);
  const std::string suffix = text.substr(digits);
  if (suffix.empty()) return number;
  if (suffix == "k") return number * 1000;
  if (suffix == "m") return number * 1000 * 1000;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_forms <directory> <size>... | hostile | deepest <items>\n");
    return 2;
  }
  const std::filesystem::path directory(argv[1]);
  std::filesystem::create_directories(directory);
  if (std::string(argv[2]) == "hostile") {
    for (const auto& [name, bytes] : HostileForms()) Save(directory / (name + ".dfm"), bytes);
    return 0;
  }
  if (std::string(argv[2]) == "tree" && argc == 4) {
    const int count = std::stoi(argv[3]);
    for (int i = 0; i < count; ++i) {
      // Sizes and mixes vary as a real project's forms do; every fifth is not typical.
      const FormMix mix = i % 5 == 4 ? AllMixes[static_cast<size_t>(i / 5 % 4)] : FormMix::Typical;
      const int64_t size = 1000 + (i * 7919) % 5000;
      char folder[16];
      char file[24];
      std::snprintf(folder, sizeof folder, "d%02d", i / 100);
      std::snprintf(file, sizeof file, "form%04d.dfm", i);
      std::filesystem::create_directories(directory / folder);
      Save(directory / folder / file, GenerateForm(mix, size));
    }
    return 0;
  }
  if (std::string(argv[2]) == "deepest" && argc == 4) {
    Save(directory / ("deepest_" + std::string(argv[3]) + ".dfm"),
         DeepestText(std::stoi(argv[3])).Resource());
    return 0;
  }
  for (int i = 2; i < argc; ++i) {
    const int64_t size = SizeOf(argv[i]);
    if (size <= 0) {
      std::fprintf(stderr, "make_forms: %s is no size\n", argv[i]);
      return 2;
    }
    for (FormMix mix : AllMixes) {
      Save(directory / (std::string(MixName(mix)) + "_" + argv[i] + ".dfm"),
           GenerateForm(mix, size));
    }
  }
  return 0;
}
