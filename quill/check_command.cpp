// quill check [-r] PATH...: lists the binary form files among the paths and fails when there is
// any, as a guard before a commit or in CI.
#include <CLI/CLI.hpp>
#include <array>
#include <memory>
#include <string>

#include "quill/commands.h"
#include "quill/form_input.h"
#include "quill/input_file.h"
#include "quill/texts.h"
#include "quill/tree_run.h"

namespace quillon::quill {

namespace {
JobResult CheckOne(const FoundFile& file) {
  JobResult result;
  result.Name = file.Name;
  TMemoryStream input;
  LoadInput(file.Name, input);
  switch (KindOfInput(input.Bytes())) {
    case InputKind::BinaryForm:
      result.Result = Outcome::Found;
      result.Stdout = file.Name + "\n";
      break;
    case InputKind::TextForm: result.Result = Outcome::AlreadyText; break;
    case InputKind::Program: result.Result = Outcome::Passed; break;
    case InputKind::Unknown: throw InputError(std::string(texts::NotAFormFile));
  }
  return result;
}
}  // namespace

void AddCheckCommand(CLI::App& app, CommandRun& chosen) {
  auto options = std::make_shared<TreeOptions>();
  CLI::App* command = app.add_subcommand(
      "check",
      "List the binary form files among the paths; exit code 1 when there is any (a guard "
      "before a commit).");
  AddTreeOptions(*command, *options, true);
  command->callback([options, &chosen] {
    chosen = [options](Console& console) {
      TreeRun run;
      run.One = CheckOne;
      run.FoundLabel = "binary";
      run.TextLabel = "in text form";
      return RunOverTree(*options, run, console, true);
    };
  });
}

}  // namespace quillon::quill
