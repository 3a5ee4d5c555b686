// quill text [-r] [-i | -o DIR] [-j N] PATH...: converts files into text files, by default
// NAME.txt beside each, with -i in place of the binary form, with -o under DIR mirroring the
// named tree. Every file is written whole through a temporary file or not at all.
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
#include "quill/texts.h"
#include "quill/tree_run.h"

namespace quillon::quill {

namespace {
constexpr std::string_view TextExtension = ".txt";

struct TextOptions {
  TreeOptions Tree;
  bool InPlace = false;
  std::string OutputDirectory;
  // Filled before the jobs run: the output of each input, and the inputs that lose a clash.
  std::map<std::string, std::string> Targets;
  std::map<std::string, std::string> Clashes;  // input -> the input that has its output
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
  if (texts.Kind != InputKind::BinaryForm) throw InputError(std::string(texts::NotWrittenByText));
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
      "under DIR with -o. Files already in text form are left as they are.");
  AddTreeOptions(*command, options->Tree, true);
  CLI::Option* inPlace =
      command->add_flag("-i,--in-place", options->InPlace, "replace each binary form by its text");
  command
      ->add_option("-o,--output", options->OutputDirectory,
                   "write the texts under DIR, mirroring the named tree")
      ->excludes(inPlace);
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
