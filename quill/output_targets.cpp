#include "quill/output_targets.h"

#include "console/replace_extension.h"
#include "platform/platform.h"
#include "quill/form_input.h"
#include "quill/texts.h"

namespace quillon::quill {

namespace {

// The directory part of a name with its separator, and the leaf after it.
std::pair<std::string, std::string> SplitName(const std::string& name) {
  const size_t separator = name.find_last_of("/\\");
  if (separator == std::string::npos) return {"", name};
  return {name.substr(0, separator + 1), name.substr(separator + 1)};
}

// The rule of the other programs on the leaf alone: a full stop in a directory's name is no
// extension.
std::string WithExtension(const std::string& name, std::string_view extension) {
  const auto [directory, leaf] = SplitName(name);
  return directory + ReplaceExtension(leaf, extension);
}

std::string TargetOf(const OutputTargets& targets, const FoundFile& file) {
  if (targets.InPlace) return file.Name;
  if (targets.OutputDirectory.empty()) return WithExtension(file.Name, targets.Extension);
  return platform::JoinPath(targets.OutputDirectory,
                            WithExtension(file.Relative, targets.Extension));
}

}  // namespace

std::string DirectoryOf(const std::string& name) { return SplitName(name).first; }

void OutputTargets::Plan(const std::vector<FoundFile>& files) {
  std::map<std::string, std::string> owners;  // output -> the first input that has it
  for (const FoundFile& file : files) {
    const std::string target = TargetOf(*this, file);
    Targets[file.Name] = target;
    const auto [owner, fresh] = owners.emplace(target, file.Name);
    if (!fresh && owner->second != file.Name) Clashes[file.Name] = owner->second;
  }
}

std::string OutputTargets::Checked(const FoundFile& file) const {
  const std::string& target = Targets.at(file.Name);
  if (const auto clash = Clashes.find(file.Name); clash != Clashes.end()) {
    throw InputError(std::string(SameOutputAs) + clash->second);
  }
  // As the other programs do: an output never replaces its own input, however it is named.
  if (!InPlace && (target == file.Name || platform::SameExistingFile(file.Name, target))) {
    throw InputError(std::string(texts::SameFile));
  }
  if (!OutputDirectory.empty() && !platform::CreateDirectories(SplitName(target).first)) {
    throw InputError(std::string(texts::CannotCreateDirectory));
  }
  return target;
}

void AddOutputOptions(CLI::App& command, OutputTargets& targets, const std::string& inPlaceHelp,
                      const std::string& outputHelp) {
  CLI::Option* inPlace = command.add_flag("-i,--in-place", targets.InPlace, inPlaceHelp);
  command.add_option("-o,--output", targets.OutputDirectory, outputHelp)->excludes(inPlace);
}

}  // namespace quillon::quill
