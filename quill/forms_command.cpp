// quill forms FILE...: the forms each file holds, a line for each: its resource name, its
// language, its size in bytes and its root object's name and class. Meant for programs and
// libraries; a binary form file lists its one form, a text form file says that it is one.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "convert/program/program_forms.h"
#include "quill/commands.h"
#include "quill/failures.h"
#include "quill/form_input.h"
#include "quill/input_file.h"
#include "quill/jobs.h"
#include "quill/printing_run.h"
#include "quill/report.h"
#include "quill/texts.h"

namespace quillon::quill {

namespace {
struct FormsOptions {
  std::vector<std::string> Files;
};

struct Row {
  std::string Name;
  std::string Language;
  std::string Size;
  std::string Root;  // or the failure, with its marker
};

std::string LanguageText(uint16_t language) {
  constexpr std::string_view Digits = "0123456789ABCDEF";
  std::string text;
  for (int shift = 12; shift >= 0; shift -= 4) text += Digits[(language >> shift) & 0xF];
  return text;
}

// The root as its header line gives it: "MainForm: TMainForm", or the class alone.
std::string RootText(const program::FormResource& form) {
  const program::FormRoot root = program::ReadFormRoot(form);
  return root.ObjectName.empty() ? root.ClassName : root.ObjectName + ": " + root.ClassName;
}

// A binary form file as a form resource: its resource header's name, the stream after it.
program::FormResource FormOfFile(std::span<const uint8_t> bytes) {
  program::FormResource form;
  form.Name = "-";
  form.Data = bytes;
  if (bytes[0] == 0xFF) {
    constexpr size_t NameStart = 3;
    if (bytes.size() < NameStart || (bytes[1] | bytes[2] << 8) != 10)
      Raise<EInvalidImage>(messages::InvalidStreamFormat);
    const auto nameEnd = std::find(bytes.begin() + NameStart, bytes.end(), uint8_t{0});
    // The zero byte, two flag bytes and four size bytes end the header.
    const auto headerEnd = static_cast<size_t>(nameEnd - bytes.begin()) + 7;
    if (headerEnd > bytes.size()) Raise<EReadError>(messages::StreamReadError);
    form.Name.assign(bytes.begin() + NameStart, nameEnd);
    form.Data = bytes.subspan(headerEnd);
  }
  form.Size = static_cast<uint32_t>(std::min<size_t>(form.Data.size(), UINT32_MAX));
  return form;
}

// The listing of one file: its name on a line, then its forms indented, columns aligned.
std::string Listing(const std::string& name, const std::vector<Row>& rows) {
  size_t nameWidth = 0;
  size_t sizeWidth = 0;
  for (const Row& row : rows) {
    nameWidth = std::max(nameWidth, row.Name.size());
    sizeWidth = std::max(sizeWidth, row.Size.size());
  }
  std::string text = name + "\n";
  for (const Row& row : rows) {
    text += "  " + row.Name + std::string(nameWidth - row.Name.size(), ' ');
    text += "  " + row.Language + "  ";
    text += std::string(sizeWidth - row.Size.size(), ' ') + row.Size;
    text += "  " + row.Root + "\n";
  }
  return text;
}

JobResult ListOne(const std::string& name) {
  JobResult result;
  result.Name = DisplayName(name);
  TMemoryStream input;
  LoadInput(name, input);
  std::vector<program::FormResource> forms;
  bool fromProgram = false;
  switch (KindOfInput(input.Bytes())) {
    case InputKind::Unknown: throw InputError(std::string(texts::NotAFormFile));
    case InputKind::TextForm:
      result.Result = Outcome::AlreadyText;
      result.Stdout = result.Name + "\n  " + std::string(texts::InTextForm) + "\n";
      return result;
    case InputKind::BinaryForm: forms.push_back(FormOfFile(input.Bytes())); break;
    case InputKind::Program:
      forms = program::ReadProgramForms(input.Bytes());
      fromProgram = true;
      break;
  }
  result.Result = Outcome::Found;
  if (forms.empty()) {
    result.Stdout = result.Name + "\n  " + std::string(texts::NoFormResources) + "\n";
    return result;
  }
  std::vector<Row> rows;
  for (const program::FormResource& form : forms) {
    Row& row = rows.emplace_back();
    row.Name = form.Name;
    row.Language = fromProgram ? LanguageText(form.Language) : "-";
    row.Size = std::to_string(form.Size);
    try {
      row.Root = RootText(form);
    } catch (...) {
      const std::string failure = CurrentFailureMessage();
      row.Root = std::string(texts::FailedMarker) + failure;
      AppendFormFailure(result.Message, form.Name, failure);
      result.Result = Outcome::Failed;
    }
  }
  result.Stdout = Listing(result.Name, rows);
  return result;
}

}  // namespace

void AddFormsCommand(CLI::App& app, CommandRun& chosen) {
  auto options = std::make_shared<FormsOptions>();
  CLI::App* command = app.add_subcommand(
      "forms",
      "List the forms that each file holds: for a Windows program or library (PE32 or PE32+, "
      "decided by content) its form resources in directory order, for a binary form file its "
      "one form. Each line gives the resource name, the language (four hex digits), the size "
      "in bytes and the root object's name and class.");
  command
      ->add_option("FILE", options->Files,
                   "programs, libraries or form files; - for standard input")
      ->required();
  command->callback([options, &chosen] {
    chosen = [options](Console& console) { return RunPrinting(options->Files, ListOne, console); };
  });
}

}  // namespace quillon::quill
