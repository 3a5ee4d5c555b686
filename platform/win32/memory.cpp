#include "platform/platform.h"

namespace quillon::platform {

// Large pages on Windows need a privilege that ordinary users lack, and the blocks a form needs
// stay small there: the hint is not taken.
void AdviseLargeBlock(void*, size_t) {}

}  // namespace quillon::platform
