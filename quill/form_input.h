// What one input file is, decided by its content, and the texts it yields. A new kind of input
// is a new InputKind and a branch of TextsOfInput.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "convert/form_text.h"

namespace quillon::quill {

enum class InputKind {
  BinaryForm,  // a resource header, or a bare "TPF0" stream
  TextForm,    // "object", "inherited" or "inline" first
  Program,     // a PE32 or PE32+ program or library, its forms held as RCDATA resources
  Unknown,
};

InputKind KindOfInput(std::span<const uint8_t> bytes);

// A failure of quill's own, as opposed to the core's exceptions; its text is the message.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One text an input yields. Name is empty for the one text of a form file; an input holding
// several forms names each, and one of its forms may fail while the others convert.
struct FormText {
  std::string Name;
  uint16_t Language = 0;
  std::string ObjectName;  // a program's form's root object, which may name its file
  TMemoryStream Text;
  std::string Failure;  // the message when this form could not be converted
};

struct InputTexts {
  InputKind Kind = InputKind::Unknown;
  std::vector<FormText> Texts;  // none for a text form: it is already what it should be
};

// Converts the loaded input. The core's exceptions pass; an unknown input, or a program without
// forms, raises InputError.
InputTexts TextsOfInput(TMemoryStream& input);

// The failures of the forms of an input that failed in part, as one message: "NAME: message",
// joined by "; ". Empty when every form converted.
std::string FormFailures(const InputTexts& texts);
// Adds one form's failure to such a list.
void AppendFormFailure(std::string& failures, const std::string& name, const std::string& failure);

}  // namespace quillon::quill
