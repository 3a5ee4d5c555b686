// The main of the seed writers: each seed to <directory>/seed_<name><extension>.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillon::fuzz {

using Seeds = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Returns the exit status for main: 2 when the directory argument is missing or others follow it,
// before anything is created.
inline int WriteSeeds(int argc, char** argv, const Seeds& seeds, std::string_view extension) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path directory(argv[1]);
  std::filesystem::create_directories(directory);
  for (const auto& [name, bytes] : seeds) {
    // Binary mode keeps a byte 10 in a seed from being written as two bytes on Windows; opening
    // also empties a file left by an earlier run.
    std::ofstream out(directory / ("seed_" + name + std::string(extension)), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  return 0;
}

}  // namespace quillon::fuzz
