// Reading the shared corpus of real form files in tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quillon::test {

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The .dfm files of a folder, in the order of their names.
inline std::vector<std::filesystem::path> FormFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".dfm") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Version control may have turned the line ends into LF and dropped the last one.
inline std::string WithCrLfLineEnds(const std::vector<uint8_t>& text) {
  std::string normal;
  normal.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = static_cast<char>(text[i]);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\r' || c == '\n') {
      normal += "\r\n";
    } else {
      normal += c;
    }
  }
  if (!normal.ends_with("\r\n")) normal += "\r\n";
  return normal;
}

}  // namespace quillon::test
