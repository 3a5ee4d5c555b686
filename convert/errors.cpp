/*
 * Puts a name in place of a message's first %s; without one, the message stays unchanged.
 */
#include "convert/errors.h"

namespace quillon {

std::string WithName(std::string_view message, std::string_view name) {
  std::string text(message);
  if (auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
  return text;
}

}  // namespace quillon
