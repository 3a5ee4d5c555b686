// Fuzz target: any bytes through the PE reader, and the forms it finds through the conversion.
// The reader's own exceptions are the orderly outcome of a malformed file; a crash, a sanitizer
// report, a leak, a foreign exception or a broken promise of the reader's interface is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "convert/form_text.h"
#include "convert/program/program_forms.h"

namespace {

constexpr int64_t OutputLimit = 64 << 20;
// Many entries may name the same data; converting a few of them finds what converting all would.
constexpr size_t FormsConverted = 8;

// A readable form is a span of the file that begins with the signature and is as long as its
// data entry says; a defective one has no data.
void CheckListed(std::span<const uint8_t> file, const quillon::program::FormResource& form) {
  if (!form.Defect.empty()) {
    if (!form.Data.empty()) __builtin_trap();
    return;
  }
  const bool inFile = form.Data.data() >= file.data() &&
                      form.Data.data() + form.Data.size() <= file.data() + file.size();
  const bool signature =
      form.Data.size() >= 4 && std::equal(form.Data.begin(), form.Data.begin() + 4, "TPF0");
  if (!inFile || !signature || form.Data.size() != form.Size) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const bool program = quillon::program::IsProgram(file);
  std::vector<quillon::program::FormResource> forms;
  try {
    forms = quillon::program::ReadProgramForms(file);
  } catch (const quillon::EInvalidImage&) {
    if (program) __builtin_trap();  // only a file without the signature is no program
    return 0;
  } catch (const quillon::EInvalidProgram&) {
    if (!program) __builtin_trap();
    return 0;
  }
  if (!program) __builtin_trap();
  for (size_t i = 0; i < forms.size(); ++i) {
    CheckListed(file, forms[i]);
    try {
      quillon::program::ReadFormRoot(forms[i]);
    } catch (const quillon::Exception&) {
    }
    if (i >= FormsConverted) continue;
    quillon::TMemoryStream output(OutputLimit);
    try {
      quillon::program::FormResourceToText(forms[i], output);
    } catch (const quillon::Exception&) {
    }
  }
  return 0;
}
