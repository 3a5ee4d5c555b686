// quill cat FILE...: the text form of each file on standard output, in order. A text form is
// copied unchanged, so that git's textconv can be given every file of a mixed repository.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "quill/commands.h"
#include "quill/form_input.h"
#include "quill/input_file.h"
#include "quill/jobs.h"
#include "quill/printing_run.h"
#include "quill/report.h"
#include "quill/texts.h"

namespace quillon::quill {

namespace {
struct CatOptions {
  std::vector<std::string> Files;
};

std::string AsString(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

JobResult CatOne(const std::string& name) {
  JobResult result;
  result.Name = DisplayName(name);
  TMemoryStream input;
  LoadInput(name, input);
  InputTexts texts = TextsOfInput(input);
  if (texts.Kind == InputKind::TextForm) {
    result.Result = Outcome::AlreadyText;
    result.Stdout = AsString(input.Bytes());
    return result;
  }
  // A program's forms that converted are written even when others of it failed.
  for (const FormText& text : texts.Texts) result.Stdout += AsString(text.Text.Bytes());
  result.Message = FormFailures(texts);
  result.Result = result.Message.empty() ? Outcome::Converted : Outcome::Failed;
  return result;
}

}  // namespace

void AddCatCommand(CLI::App& app, CommandRun& chosen) {
  auto options = std::make_shared<CatOptions>();
  CLI::App* command = app.add_subcommand(
      "cat",
      "Write the text form of each file to standard output, in order. Files in text form "
      "are copied unchanged; - reads standard input.");
  command->add_option("FILE", options->Files, "form files, - for standard input")->required();
  command->callback([options, &chosen] {
    chosen = [options](Console& console) { return RunPrinting(options->Files, CatOne, console); };
  });
}

}  // namespace quillon::quill
