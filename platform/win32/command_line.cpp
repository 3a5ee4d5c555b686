// Windows hands over one command line, which the program splits by its own rule; argv, split
// by the run-time library's different rule, is not used.
#include <windows.h>

#include "platform/platform.h"

namespace quillon::platform {

CommandLine ProcessCommandLine(int, char**) {
  CommandLine line;
  line.Line = GetCommandLineA();
  return line;
}

}  // namespace quillon::platform
