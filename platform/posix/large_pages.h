// Large pages for the big blocks of memory streams.
#pragma once

#include <cstddef>

namespace quillon::platform {

// Asks the kernel for transparent huge pages over the pages of the block.
void AdviseHugePages(void* block, size_t size);

}  // namespace quillon::platform
