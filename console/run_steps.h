// The steps of one run of the console program, from the argument rule to the conversion.
#pragma once

#include <string>
#include <vector>

#include "console/command_line.h"
#include "console/output_channel.h"

namespace quillon {

void ShowUsage(OutputChannel& out);

// Loads, converts and saves; reports an input that is no binary form and lets every other
// exception pass.
void ConvertFile(const std::string& inputName, const std::string& outputName, OutputChannel& out);

// Argument rule, same-name test, input probe, output probe, ConvertFile: the first step that
// fails writes its message and ends the run.
void RunSteps(const std::vector<Argument>& arguments, OutputChannel& out);

}  // namespace quillon
