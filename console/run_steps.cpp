#include "console/run_steps.h"

#include "console/command_line.h"
#include "console/console_texts.h"
#include "console/replace_extension.h"
#include "frontend/convert_form_file.h"
#include "platform/platform.h"

namespace quillon {

namespace {

// Two spellings of one existing file count as the same name: the output probe would otherwise
// empty the input before it is read.
bool SameName(const std::string& inputName, const std::string& outputName) {
  return inputName == outputName || platform::SameExistingFile(inputName, outputName);
}

// A name longer than an argument may be, or one that stands for another file (not Exact), is
// refused as one that cannot be opened, and nothing is touched.
bool Probe(const Argument& argument, bool (*probe)(const std::string&)) {
  return argument.Exact && argument.Name.size() <= MaxArgumentLength && probe(argument.Name);
}

void Report(OutputChannel& out, std::string_view message) {
  out.WriteLine("");
  out.WriteLine(message);
}

}  // namespace

void ShowUsage(OutputChannel& out) {
  for (std::string_view line : console::texts::Usage) out.WriteLine(line);
}

void ConvertFile(const std::string& inputName, const std::string& outputName, OutputChannel& out) {
  if (!ConvertFormFile(inputName, outputName))
    Report(out, std::string(console::texts::Prefix).append(console::texts::InvalidFormat));
}

void RunSteps(const std::vector<Argument>& arguments, OutputChannel& out) {
  if (arguments.empty() || arguments.size() >= 3) {
    ShowUsage(out);
    return;
  }
  const Argument& input = arguments[0];
  const Argument output =
      arguments.size() == 2
          ? arguments[1]
          : Argument{ReplaceExtension(input.Name, console::texts::TextExtension), input.Exact};
  const std::string& inputName = input.Name;
  const std::string& outputName = output.Name;
  if (SameName(inputName, outputName)) {
    ShowUsage(out);
    Report(out, console::texts::SameName);
    return;
  }
  if (!Probe(input, platform::ProbeInput)) {
    Report(out, std::string(console::texts::Prefix)
                    .append(inputName)
                    .append(console::texts::CannotOpenInput));
    return;
  }
  if (!Probe(output, platform::ProbeOutput)) {
    Report(out, std::string(console::texts::Prefix)
                    .append(console::texts::CannotWriteOutput)
                    .append(outputName)
                    .append("."));
    return;
  }
  ConvertFile(inputName, outputName, out);
}

}  // namespace quillon
