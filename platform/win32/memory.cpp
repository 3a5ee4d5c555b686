#include <limits>

#include "platform/platform.h"

namespace quillon::platform {

// Large pages on Windows need a privilege that ordinary users lack, and the blocks a form needs
// stay small there: the hint is not taken.
void AdviseLargeBlock(void*, size_t) {}

// Windows commits memory when it is asked for, so a block the system cannot back is refused at
// once and fails as a stream that cannot grow: no cap is needed beforehand.
int64_t ProcessMemoryCap() { return std::numeric_limits<int64_t>::max(); }

}  // namespace quillon::platform
