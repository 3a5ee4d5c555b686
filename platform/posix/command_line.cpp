#include "platform/platform.h"

namespace quillon::platform {

// The shell has split the line already; argv is taken as it stands.
CommandLine ProcessCommandLine(int argc, char** argv) {
  CommandLine line;
  for (int i = 0; i < argc && argv[i] != nullptr; ++i) line.Arguments.emplace_back(argv[i]);
  return line;
}

}  // namespace quillon::platform
