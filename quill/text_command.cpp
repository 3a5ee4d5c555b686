// quill text [-r] [-i | -o DIR] [-j N] PATH...: converts files into text files, by default
// NAME.txt beside each, with -i in place of the binary form, with -o under DIR mirroring the
// named tree; a program's forms go one file each where its text would go. Every file is written
// whole through a temporary file or not at all.
#include <CLI/CLI.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/replace_extension.h"
#include "platform/platform.h"
#include "quill/commands.h"
#include "quill/form_input.h"
#include "quill/input_file.h"
#include "quill/program_texts.h"
#include "quill/texts.h"
#include "quill/tree_run.h"

namespace quillon::quill {

namespace {
constexpr std::string_view TextExtension = ".txt";

struct TextOptions {
  TreeOptions Tree;
  bool InPlace = false;
  bool ByObject = false;
  std::string OutputDirectory;
  // Filled before the jobs run: the output of each input, and the inputs that lose a clash.
  std::map<std::string, std::string> Targets;
  std::map<std::string, std::string> Clashes;  // input -> the input that has its output
  // Those outputs and the names that programs' forms take as the jobs run; it locks itself.
  mutable RunOutputs Outputs;
};

// The directory part of a name with its separator, and the leaf after it.
std::pair<std::string, std::string> SplitName(const std::string& name) {
  const size_t separator = name.find_last_of("/\\");
  if (separator == std::string::npos) return {"", name};
  return {name.substr(0, separator + 1), name.substr(separator + 1)};
}

// The rule of the other programs on the leaf alone: a full stop in a directory's name is no
// extension.
std::string WithTextExtension(const std::string& name) {
  const auto [directory, leaf] = SplitName(name);
  return directory + ReplaceExtension(leaf, TextExtension);
}

std::string TargetOf(const TextOptions& options, const FoundFile& file) {
  if (options.InPlace) return file.Name;
  if (options.OutputDirectory.empty()) return WithTextExtension(file.Name);
  return platform::JoinPath(options.OutputDirectory, WithTextExtension(file.Relative));
}

void PlanTargets(TextOptions& options, const std::vector<FoundFile>& files) {
  std::map<std::string, std::string> owners;  // output -> the first input that has it
  for (const FoundFile& file : files) {
    const std::string target = TargetOf(options, file);
    options.Targets[file.Name] = target;
    const auto [owner, fresh] = owners.emplace(target, file.Name);
    if (!fresh && owner->second != file.Name) options.Clashes[file.Name] = owner->second;
  }
  options.Outputs.Plan(options.Targets);
}

JobResult TextOne(const TextOptions& options, const FoundFile& file) {
  JobResult result;
  result.Name = file.Name;
  const std::string& target = options.Targets.at(file.Name);
  TMemoryStream input;
  LoadInput(file.Name, input);
  InputTexts texts = TextsOfInput(input);
  if (texts.Kind == InputKind::TextForm) {
    result.Result = Outcome::AlreadyText;
    return result;
  }
  if (texts.Kind == InputKind::Program) {
    // Beside the program, or in its place under DIR; the program itself is never replaced.
    const std::string directory = SplitName(target).first;
    if (!options.OutputDirectory.empty() && !platform::CreateDirectories(directory)) {
      throw InputError(std::string(texts::CannotCreateDirectory));
    }
    return WriteProgramTexts(
        file.Name, texts, [&directory](const std::string& leaf) { return directory + leaf; },
        options.ByObject ? FormNaming::ByObject : FormNaming::ByResource, options.Outputs);
  }
  if (const auto clash = options.Clashes.find(file.Name); clash != options.Clashes.end()) {
    throw InputError(std::string(texts::SameOutputAs) + clash->second);
  }
  // As the other programs do: a text never replaces its own form, however it is named.
  if (!options.InPlace && (target == file.Name || platform::SameExistingFile(file.Name, target))) {
    throw InputError(std::string(texts::SameFile));
  }
  if (!options.OutputDirectory.empty() && !platform::CreateDirectories(SplitName(target).first)) {
    throw InputError(std::string(texts::CannotCreateDirectory));
  }
  platform::ReplaceFileAtomically(target, texts.Texts.front().Text.Bytes());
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
  CLI::Option* inPlace =
      command->add_flag("-i,--in-place", options->InPlace, "replace each binary form by its text");
  command
      ->add_option("-o,--output", options->OutputDirectory,
                   "write the texts under DIR, mirroring the named tree")
      ->excludes(inPlace);
  command->add_flag("--by-object", options->ByObject,
                    "name the texts of a program's forms after their root objects, not their "
                    "resources");
  command->callback([options, &chosen] {
    chosen = [options](Console& console) {
      TreeRun run;
      run.Prepare = [options](const std::vector<FoundFile>& files) {
        PlanTargets(*options, files);
      };
      run.One = [options](const FoundFile& file) { return TextOne(*options, file); };
      return RunOverTree(options->Tree, run, console);
    };
  });
}

}  // namespace quillon::quill
