// quill text [-r] [-i | -o DIR] [-j N] PATH...: converts files into text files, by default
// NAME.txt beside each, with -i in place of the binary form, with -o under DIR mirroring the
// named tree; a program's forms go one file each where its text would go. Every file is written
// whole through a temporary file or not at all.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "quill/commands.h"
#include "quill/form_input.h"
#include "quill/input_file.h"
#include "quill/output_targets.h"
#include "quill/program_texts.h"
#include "quill/texts.h"
#include "quill/tree_run.h"

namespace quillon::quill {

namespace {
struct TextOptions {
  TreeOptions Tree;
  OutputTargets Targets{".txt", texts::SameOutputAs};
  bool ByObject = false;
  // The planned outputs and the names that programs' forms take as the jobs run; it locks
  // itself.
  mutable RunOutputs Outputs;
};

JobResult TextOne(const TextOptions& options, const FoundFile& file) {
  JobResult result;
  result.Name = file.Name;
  const std::string& target = options.Targets.Targets.at(file.Name);
  TMemoryStream input;
  LoadInput(file.Name, input);
  InputTexts texts = TextsOfInput(input);
  if (texts.Kind == InputKind::TextForm) {
    result.Result = Outcome::AlreadyText;
    return result;
  }
  if (texts.Kind == InputKind::Program) {
    // Beside the program, or in its place under DIR; the program itself is never replaced.
    const std::string directory = DirectoryOf(target);
    if (!options.Targets.OutputDirectory.empty() && !platform::CreateDirectories(directory)) {
      throw InputError(std::string(texts::CannotCreateDirectory));
    }
    return WriteProgramTexts(
        file.Name, texts, [&directory](const std::string& leaf) { return directory + leaf; },
        options.ByObject ? FormNaming::ByObject : FormNaming::ByResource, options.Outputs);
  }
  platform::ReplaceFileAtomically(options.Targets.Checked(file), texts.Texts.front().Text.Bytes());
  result.Result = Outcome::Converted;
  return result;
}
}  // namespace

void AddTextCommand(CLI::App& app, CommandRun& chosen) {
  auto options = std::make_shared<TextOptions>();
  CLI::App* command = app.add_subcommand(
      "text",
      "Convert binary form files into text files: NAME.txt beside each, in place with -i, or "
      "under DIR with -o. Files already in text form are left as they are. A Windows program or "
      "library (PE32 or PE32+, decided by content) gives a text file for each of its forms, "
      "named after its resource (TMAINFORM.dfm), where the program's own text would go.");
  AddTreeOptions(*command, options->Tree, true);
  AddOutputOptions(*command, options->Targets, "replace each binary form by its text",
                   "write the texts under DIR, mirroring the named tree");
  command->add_flag("--by-object", options->ByObject,
                    "name the texts of a program's forms after their root objects, not their "
                    "resources");
  command->callback([options, &chosen] {
    chosen = [options](Console& console) {
      TreeRun run;
      run.Prepare = [options](const std::vector<FoundFile>& files) {
        options->Targets.Plan(files);
        options->Outputs.Plan(options->Targets.Targets);
      };
      run.One = [options](const FoundFile& file) { return TextOne(*options, file); };
      return RunOverTree(options->Tree, run, console);
    };
  });
}

}  // namespace quillon::quill
