// Where quill's commands write: standard output for texts and lists, standard error for
// messages. A seam of its own, so that tests can capture both.
#pragma once

#include <string_view>

namespace quillon::quill {

class Console {
 public:
  virtual ~Console() = default;
  // False when the bytes could not be written in full.
  virtual bool Out(std::string_view bytes) = 0;
  virtual void Err(std::string_view bytes) = 0;
  // Whether standard error is a terminal, where a progress bar may be drawn.
  virtual bool ErrIsTerminal() const = 0;
};

}  // namespace quillon::quill
