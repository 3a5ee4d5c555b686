// Quillon.exe under wine in a fresh directory of its own, with the files a test puts there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/win32/wine_process.h"

namespace quillon::test {

class QuillonScratch {
 public:
  QuillonScratch();
  ~QuillonScratch();
  QuillonScratch(const QuillonScratch&) = delete;
  QuillonScratch& operator=(const QuillonScratch&) = delete;

  // Host names of files in the directory.
  std::filesystem::path Path(const std::string& name) const { return directory_ / name; }
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::string Get(const std::string& name) const;
  bool Has(const std::string& name) const { return std::filesystem::exists(Path(name)); }

  // Runs Quillon.exe with the arguments as they stand on its command line behind its own name.
  // held names a file of the directory that another process holds open meanwhile.
  WineRun Run(const std::string& arguments, WineOptions options = {}, HeldFile held = {}) const;

 private:
  std::filesystem::path directory_;
};

}  // namespace quillon::test
