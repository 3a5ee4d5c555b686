// Every text the console program writes of its own.
#pragma once

#include <array>
#include <string_view>

namespace quillon::console::texts {

inline constexpr std::array<std::string_view, 7> Usage = {
    "",
    "quilon : Converts Delphi/C++Builder binary forms to text.",
    "         Version 0.01, 1 Dec 1999, see README.md.",
    "",
    "Usage  : quilon filename.dfm [filename.txt]",
    "         If an output filename is not specified the default is",
    "         to use the input filename with a .txt extension.",
};

inline constexpr std::string_view SameName =
    "Conversion failed. Input and output files cannot have same name.";
inline constexpr std::string_view Prefix = "quilon : ";
inline constexpr std::string_view CannotOpenInput = " does not exist or cannot be opened.";
inline constexpr std::string_view CannotWriteOutput = "Cannot write to ";
inline constexpr std::string_view InvalidFormat =
    "Conversion failed. Invalid format or file is already in text format.";
inline constexpr std::string_view TextExtension = ".txt";

// The message of the EInOutError raised when standard output takes no more text.
inline constexpr std::string_view StandardOutputFailed = "Cannot write to standard output";

}  // namespace quillon::console::texts
