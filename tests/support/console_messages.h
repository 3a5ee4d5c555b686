// What the console program writes for each case it reports itself, worked out from its
// messages, for the end-to-end tests of every build.
#pragma once

#include <string>

#include "tests/support/form_builder.h"

namespace quillon::test {

inline const std::string Usage = Lines({
    "",
    "quilon : Converts Delphi/C++Builder binary forms to text.",
    "         Version 0.01, 1 Dec 1999, see README.md.",
    "",
    "Usage  : quilon filename.dfm [filename.txt]",
    "         If an output filename is not specified the default is",
    "         to use the input filename with a .txt extension.",
});
inline const std::string SameName =
    Usage + Lines({"", "Conversion failed. Input and output files cannot have same name."});
inline const std::string InvalidFormat =
    Lines({"", "quilon : Conversion failed. Invalid format or file is already in text format."});

inline std::string CannotOpen(const std::string& name) {
  return Lines({"", "quilon : " + name + " does not exist or cannot be opened."});
}
inline std::string CannotWrite(const std::string& name) {
  return Lines({"", "quilon : Cannot write to " + name + "."});
}

}  // namespace quillon::test
