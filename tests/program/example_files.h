// The bytes of a file, and the text our converter makes of a bundled example form file: what
// the forms built into the test programs are held to.
#pragma once

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "convert/form_text.h"

namespace quillon::test {

inline std::vector<uint8_t> FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ExampleText(const std::string& example) {
  const std::vector<uint8_t> bytes = FileBytes(std::string(QUILLON_EXAMPLES_DIR) + "/" + example);
  TMemoryStream input;
  input.SetSize(static_cast<int64_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), input.Bytes().begin());
  TMemoryStream output;
  ResourceFormToText(input, output);
  return {output.Bytes().begin(), output.Bytes().end()};
}

}  // namespace quillon::test
