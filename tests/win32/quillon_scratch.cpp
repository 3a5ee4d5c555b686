/*
 * Keeps a temporary directory for as long as the object lives: a test puts files there, runs
 * Quillon.exe with it as working directory and reads the results back.
 */
#include "tests/win32/quillon_scratch.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quillon::test {

QuillonScratch::QuillonScratch() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quillon-wine-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so pattern then holds the real name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch directory");
  directory_ = pattern;
}

QuillonScratch::~QuillonScratch() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

void QuillonScratch::Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::ofstream file(Path(name), std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::string QuillonScratch::Get(const std::string& name) const {
  // A missing file reads as empty text; Has tells the two apart.
  std::ifstream file(Path(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

WineRun QuillonScratch::Run(const std::string& arguments, WineOptions options,
                            HeldFile held) const {
  options.WorkingDirectory = directory_;
  // An empty name stays empty: joined to the directory, it would name the directory itself.
  if (!held.Name.empty()) held.Name = WindowsPath(Path(held.Name));
  return RunCommandLine(QuillonExe(), "Quillon.exe " + arguments, options, held);
}

}  // namespace quillon::test
