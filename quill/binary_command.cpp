// quill binary [-r] [-i | -o DIR] [-j N] [--utf8] PATH...: the way back, text forms into binary
// form files, by default NAME.dfm beside each, with -i in place of the text, with -o under DIR
// mirroring the named tree. Every file is written whole through a temporary file or not at all.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "convert/text_form/text_form.h"
#include "platform/platform.h"
#include "quill/commands.h"
#include "quill/form_input.h"
#include "quill/input_file.h"
#include "quill/output_targets.h"
#include "quill/texts.h"
#include "quill/tree_run.h"

namespace quillon::quill {

namespace {
struct BinaryOptions {
  TreeOptions Tree;
  OutputTargets Outputs{".dfm", texts::SameBinaryOutputAs};
  TextFormOptions Form;
};

JobResult BinaryOne(const BinaryOptions& options, const FoundFile& file) {
  JobResult result;
  result.Name = file.Name;
  TMemoryStream input;
  LoadInput(file.Name, input);
  const InputKind kind = KindOfInput(input.Bytes());
  if (kind == InputKind::BinaryForm) {
    result.Result = Outcome::AlreadyText;  // counted as "already binary"
    return result;
  }
  if (kind != InputKind::TextForm) throw InputError(std::string(texts::NotATextForm));
  TMemoryStream output;
  try {
    TextToResourceForm(input.Bytes(), output, options.Form);
  } catch (const ETextFormError& error) {
    // Where in the file, as compilers say it: "form.txt:12:5: expected ...".
    result.Result = Outcome::Failed;
    result.Name += ":" + std::to_string(error.Line()) + ":" + std::to_string(error.Column());
    result.Message = error.Description();
    return result;
  }
  platform::ReplaceFileAtomically(options.Outputs.Checked(file), output.Bytes());
  result.Result = Outcome::Converted;
  return result;
}
}  // namespace

void AddBinaryCommand(CLI::App& app, CommandRun& chosen) {
  auto options = std::make_shared<BinaryOptions>();
  options->Tree.Extensions = "txt";
  CLI::App* command = app.add_subcommand(
      "binary",
      "Convert text forms into binary form files: NAME.dfm beside each, in place with -i, or "
      "under DIR with -o. Files already in binary form are left as they are.");
  AddTreeOptions(*command, options->Tree, true);
  AddOutputOptions(*command, options->Outputs, "replace each text form by its binary form",
                   "write the binary forms under DIR, mirroring the named tree");
  command->add_flag("--utf8", options->Form.Utf8Strings,
                    "write strings with characters above 127 as the UTF-8 strings of recent "
                    "versions");
  command->callback([options, &chosen] {
    chosen = [options](Console& console) {
      TreeRun run;
      run.Prepare = [options](const std::vector<FoundFile>& files) {
        options->Outputs.Plan(files);
      };
      run.One = [options](const FoundFile& file) { return BinaryOne(*options, file); };
      run.TextLabel = "already binary";
      return RunOverTree(options->Tree, run, console);
    };
  });
}

}  // namespace quillon::quill
