/*
 * Makes a uniquely named directory under the system's temporary path, and writes and reads whole
 * files in it without newline translation.
 */
#include "tests/window/temp_directory.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quillon::test {

TempDirectory::TempDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wquillon-XXXXXX").string();
  // mkdtemp replaces the six X's in the buffer itself, so root_ is set only after it succeeds.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
  root_ = pattern;
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  // Entries cannot be deleted from a directory without write permission, so a root left read-only
  // gets it back first.
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(root_, ignored);
}

void TempDirectory::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  Write(name, std::string(bytes.begin(), bytes.end()));
}

void TempDirectory::Write(const std::string& name, const std::string& text) const {
  std::ofstream file(Path(name), std::ios::binary | std::ios::trunc);
  file << text;
}

std::optional<std::string> TempDirectory::Read(const std::string& name) const {
  std::ifstream file(Path(name), std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

}  // namespace quillon::test
