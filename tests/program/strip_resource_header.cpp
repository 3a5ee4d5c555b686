// Writes the binary form stream of a binary form file, from "TPF0" on, as a program's form
// resource holds it: without the 16-bit resource header (FF 0A 00, name, zero byte, two flag
// bytes, four size bytes). Kept apart from the core, so the fixtures do not rest on the code
// they test.
//   strip_resource_header <form.dfm> <form.stream>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: strip_resource_header <form.dfm> <form.stream>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t nameEnd = bytes.find('\0', 3);
  if (bytes.compare(0, 3, "\xFF\x0A\x00", 3) != 0 || nameEnd == std::string::npos ||
      bytes.compare(nameEnd + 7, 4, "TPF0") != 0) {
    std::fprintf(stderr, "%s: no resource header followed by TPF0\n", argv[1]);
    return 1;
  }
  std::ofstream(argv[2], std::ios::binary) << bytes.substr(nameEnd + 7);
  return 0;
}
