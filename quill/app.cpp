/*
 * Lets each command register itself with the parser, parses the arguments, then runs the one
 * selected. Parsing only stores that command in a local function object; it runs after the try
 * block, so its own exceptions are not taken for usage errors.
 */
#include "quill/app.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <sstream>

#include "quill/commands.h"
#include "quill/texts.h"

#ifndef QUILL_VERSION
#define QUILL_VERSION "unknown"
#endif

namespace quillon::quill {

namespace {
constexpr std::array<CommandAdder, 5> Commands = {AddCatCommand, AddTextCommand, AddBinaryCommand,
                                                  AddCheckCommand, AddFormsCommand};
}  // namespace

int RunQuill(const std::vector<std::string>& arguments, Console& console) {
  CLI::App app(std::string(texts::Description), std::string(texts::Program));
  app.set_version_flag("--version", std::string(texts::Program) + " " + QUILL_VERSION);
  app.require_subcommand(1);
  app.fallthrough(false);
  CommandRun chosen;
  for (CommandAdder add : Commands) add(app, chosen);

  // CLI11 wants the arguments last first.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    std::ostringstream out;
    std::ostringstream err;
    // CLI11 also throws for --help and --version, with code 0 and their text in out. For real
    // errors the text in err is dropped in favour of the shorter message below.
    const int code = app.exit(error, out, err);
    console.Out(out.str());
    if (code == 0) return ExitSuccess;
    console.Err(std::string(texts::Program) + ": " + error.what() + "\n" +
                "Run with --help for more information.\n");
    return ExitUsage;
  }
  return chosen ? chosen(console) : ExitUsage;
}

}  // namespace quillon::quill
