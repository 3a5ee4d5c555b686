// Windows hands over one command line, which the program splits itself; argv, split by the
// run-time library's different rule, is not used. The ANSI line stands characters the code page
// lacks by look-alikes, so the UTF-16 line comes along to tell such names apart.
#include <windows.h>

#include "platform/platform.h"

namespace quillon::platform {

CommandLine ProcessCommandLine(int, char**) {
  CommandLine line;
  line.Line = GetCommandLineA();
  const wchar_t* wide = GetCommandLineW();
  line.WideLine.emplace();
  for (; *wide != L'\0'; ++wide) line.WideLine->push_back(static_cast<char16_t>(*wide));
  return line;
}

}  // namespace quillon::platform
