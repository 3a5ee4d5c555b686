// quill's commands. Each lives in a file of its own and registers itself on the application;
// adding a command is one more file and one more entry in the list of app.cpp.
#pragma once

#include <functional>

#include "quill/console.h"

namespace CLI {
class App;
}

namespace quillon::quill {

// What a chosen command does once the whole command line has been parsed: its exit code.
using CommandRun = std::function<int(Console& console)>;

// Adds the command and its options to the application; when the command line chooses it,
// parsing sets `chosen`.
using CommandAdder = void (*)(CLI::App& app, CommandRun& chosen);

void AddCatCommand(CLI::App& app, CommandRun& chosen);
void AddFormsCommand(CLI::App& app, CommandRun& chosen);
void AddTextCommand(CLI::App& app, CommandRun& chosen);
void AddCheckCommand(CLI::App& app, CommandRun& chosen);
void AddBinaryCommand(CLI::App& app, CommandRun& chosen);

// The exit codes: everything went well, some input failed, the command line was wrong.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

}  // namespace quillon::quill
