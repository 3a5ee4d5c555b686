/*
 * Derives the title from the program's file name and shows exceptions from event handlers in a box
 * under it.
 */
#include "window/application.h"

#include <exception>
#include <new>

#include "convert/errors.h"

namespace quillon {

std::string ApplicationTitle(std::string_view programFileName) {
  std::string title(programFileName.substr(0, programFileName.find('.')));
  for (size_t i = 1; i < title.size(); ++i) {
    if (title[i] >= 'A' && title[i] <= 'Z') title[i] = static_cast<char>(title[i] - 'A' + 'a');
  }
  return title;
}

std::string ExceptionBoxText(std::string_view message) {
  std::string text(message);
  // "Failed" gains a stop but "Done!" does not, as '!' is below '.'; the unsigned cast puts bytes
  // from 0x80 up above it.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text.push_back('.');
  return text;
}

void TApplication::HandleEvent(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const Exception& error) {
    ShowException(error.Message());
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so this clause must precede the general one.
    ShowException(messages::OutOfMemory);
  } catch (const std::exception& error) {
    ShowException(error.what());
  }
}

void TApplication::ShowException(std::string_view message) {
  Toolkit.ShowExceptionBox(Title, ExceptionBoxText(message));
}

}  // namespace quillon
