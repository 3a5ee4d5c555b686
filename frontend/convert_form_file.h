// One conversion of a form file into a text file, as both programs run it.
#pragma once

#include <string>

namespace quillon {

// Loads the whole form file, converts it and creates the text file. False, with no text file
// written, when the input is no binary form file; every other failure passes on. The output
// stream is freed before the input stream on every path.
bool ConvertFormFile(const std::string& formName, const std::string& textName);

}  // namespace quillon
