#include "frontend/convert_form_file.h"

#include "convert/form_text.h"
#include "platform/platform.h"

namespace quillon {

// The whole input is read before the text file is created, so one file named twice loses
// nothing. Locals go in reverse: the output stream is freed first, then the input stream.
bool ConvertFormFile(const std::string& formName, const std::string& textName) {
  TMemoryStream input;
  TMemoryStream output;
  platform::LoadFile(formName, input);
  output.TryReserve(TextRoomPerInputByte * input.Size());
  try {
    ResourceFormToText(input, output);
  } catch (const EInvalidImage&) {
    return false;
  }
  platform::SaveFile(textName, output);
  return true;
}

}  // namespace quillon
