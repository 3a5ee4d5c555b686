// An X server of a test's own: a virtual screen on which wine shows the windows of that test
// alone, so that what one test reads from the screen no other test's window covers.
#pragma once

#include <sys/types.h>

#include <string>

namespace quillon::test {

class VirtualDisplay {
 public:
  // Starts Xvfb on a free display with a screen of 1024 by 768 pixels; Name() stays empty when
  // it cannot start.
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", for DISPLAY.
  const std::string& Name() const { return name_; }

 private:
  pid_t server_ = -1;
  std::string name_;
};

}  // namespace quillon::test
