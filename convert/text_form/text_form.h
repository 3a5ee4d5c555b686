// The way back: a text form read and written as a binary form file, the value kinds chosen as
// the environment chooses them. The one door of convert/text_form/.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "convert/errors.h"
#include "convert/stream.h"

namespace quillon {

struct TextFormOptions {
  // Strings with a code above 127 as the UTF-8 kind of recent versions (tag 20) instead of
  // byte or wide strings.
  bool Utf8Strings = false;
};

// A text that is no well-formed text form: where (line and column, both from 1, the column in
// bytes) and what was expected there. The message is "line:column: description"; a front end
// puts the file name before it.
class ETextFormError : public Exception {
 public:
  ETextFormError(int64_t line, int64_t column, std::string_view description);
  const char* ClassName() const override { return "ETextFormError"; }
  int64_t Line() const { return line_; }
  int64_t Column() const { return column_; }
  const std::string& Description() const { return description_; }

 private:
  int64_t line_;
  int64_t column_;
  std::string description_;
};

// The text form in memory (a UTF-8 byte-order mark before it is passed over) as a binary
// form file: the 16-bit resource header, named after the root's class in upper case, and the
// binary form stream, appended to output. Raises ETextFormError for a malformed text.
void TextToResourceForm(std::span<const uint8_t> text, TStream& output,
                        const TextFormOptions& options = {});

// The same without the resource header: the stream from its "TPF0" signature.
void TextToBinaryForm(std::span<const uint8_t> text, TStream& output,
                      const TextFormOptions& options = {});

}  // namespace quillon
