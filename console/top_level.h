// One whole run of the console program: its steps, and the exception text when one escapes.
#pragma once

#include <string>
#include <vector>

#include "console/command_line.h"
#include "console/exception_text.h"
#include "console/output_channel.h"

namespace quillon {

// Where the program's module facts come from. They are looked up only when an exception is
// told: the file name costs a look-up in /proc, which every run would otherwise pay.
using ModuleLookup = ModuleFacts (*)();

// Runs the steps and writes out the channel; returns the exit code. An exception that escapes
// is told on the channel, or on errors when the channel itself fails, and gives exit code 1.
int RunQuillon(const std::vector<Argument>& arguments, OutputChannel& out, TextSink& errors,
               ModuleLookup module);

}  // namespace quillon
