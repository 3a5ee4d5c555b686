// The application object: its title, and the one place where an exception that leaves an
// event handler is caught and shown.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "window/toolkit.h"

namespace quillon {

// The program file's name (without directory) cut before its first full stop, every character
// after the first in lower case: "WQuillon" gives "Wquillon".
std::string ApplicationTitle(std::string_view programFileName);

// The message with a full stop added when its last character's code is above the full stop's.
std::string ExceptionBoxText(std::string_view message);

class TApplication {
 public:
  TApplication(TToolkit& toolkit, std::string_view programFileName)
      : Toolkit(toolkit), Title(ApplicationTitle(programFileName)) {}

  // Runs an event handler. The toolkit's event loop carries no exceptions, so every one that
  // leaves the handler ends here and is shown in the exception box.
  void HandleEvent(const std::function<void()>& handler);
  void ShowException(std::string_view message);

  TToolkit& Toolkit;
  std::string Title;
};

}  // namespace quillon
