/*
 * Decides what an input is from its content and converts it to text. KindOfInput makes the choice
 * and TextsOfInput acts on it. A failure in a form file escapes as an exception, while each form
 * of a program fails alone and keeps its message in its FormText, from which FormFailures builds
 * one line.
 */
#include "quill/form_input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "convert/program/program_forms.h"
#include "convert/reader.h"
#include "quill/failures.h"
#include "quill/texts.h"

namespace quillon::quill {

namespace {
constexpr uint8_t ResourceTypeMarker = 0xFF;
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::array<std::string_view, 3> Keywords = {"object", "inherited", "inline"};
// quill converts the forms of every version.
constexpr ConversionOptions Options{.Utf8Strings = true};

// Compares as uint8_t because plain char may be signed, and 0xEF from the mark would then never
// equal the input's byte.
bool StartsWith(std::span<const uint8_t> bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                    [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

bool IsBlank(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A keyword in any case, followed by a blank.
bool StartsWithKeyword(std::span<const uint8_t> bytes) {
  return std::any_of(Keywords.begin(), Keywords.end(), [bytes](std::string_view keyword) {
    // The size must exceed the keyword's so that the byte after it exists: "object" alone fails,
    // and so does "objects".
    if (bytes.size() <= keyword.size() || !IsBlank(bytes[keyword.size()])) return false;
    return std::equal(keyword.begin(), keyword.end(), bytes.begin(),
                      [](char a, uint8_t b) { return a == static_cast<char>(std::tolower(b)); });
  });
}
}  // namespace

InputKind KindOfInput(std::span<const uint8_t> bytes) {
  // The binary kinds are tested on the untouched bytes; the mark and blanks are skipped only for
  // the text test below.
  if (!bytes.empty() && bytes[0] == ResourceTypeMarker) return InputKind::BinaryForm;
  if (StartsWithSignature(bytes)) return InputKind::BinaryForm;
  if (program::IsProgram(bytes)) return InputKind::Program;
  if (StartsWith(bytes, Utf8Mark)) bytes = bytes.subspan(Utf8Mark.size());
  const auto text = std::find_if_not(bytes.begin(), bytes.end(), IsBlank);
  // Empty or blank input leaves an empty span here, which matches no keyword and ends as Unknown.
  bytes = bytes.subspan(static_cast<size_t>(text - bytes.begin()));
  return StartsWithKeyword(bytes) ? InputKind::TextForm : InputKind::Unknown;
}

InputTexts TextsOfInput(TMemoryStream& input) {
  InputTexts result;
  result.Kind = KindOfInput(input.Bytes());
  switch (result.Kind) {
    case InputKind::TextForm: break;
    case InputKind::Unknown: throw InputError(std::string(texts::NotAFormFile));
    case InputKind::Program: {
      const std::vector<program::FormResource> forms = program::ReadProgramForms(input.Bytes());
      if (forms.empty()) throw InputError(std::string(texts::NoFormResources));
      for (const program::FormResource& form : forms) {
        // Added before converting, so that a form that fails still has an entry with its name and
        // language. The reference holds only until the next emplace_back, hence a new one each
        // round.
        FormText& text = result.Texts.emplace_back();
        text.Name = form.Name;
        text.Language = form.Language;
        try {
          text.ObjectName = program::ReadFormRoot(form).ObjectName;
          program::FormResourceToText(form, text.Text, Options);
        } catch (...) {
          text.Failure = CurrentFailureMessage();
        }
      }
      break;
    }
    case InputKind::BinaryForm: {
      FormText& text = result.Texts.emplace_back();
      // BinaryForm covers two layouts, so the signature is tested again: a bare stream goes to one
      // converter, a stream behind a resource header to the other.
      if (StartsWithSignature(input.Bytes())) {
        BinaryFormToText(input, text.Text, Options);
      } else {
        ResourceFormToText(input, text.Text, Options);
      }
      break;
    }
  }
  return result;
}

void AppendFormFailure(std::string& failures, const std::string& name, const std::string& failure) {
  // Two failures read "A: x; B: y"; the separator is added only when something stands before it.
  if (!failures.empty()) failures += "; ";
  failures += name + ": " + failure;
}

std::string FormFailures(const InputTexts& texts) {
  std::string failures;
  for (const FormText& text : texts.Texts) {
    if (!text.Failure.empty()) AppendFormFailure(failures, text.Name, text.Failure);
  }
  return failures;
}

}  // namespace quillon::quill
