#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/platform.h"

namespace quillon::platform {

// Transparent huge pages over the block. The range is widened to whole pages on both sides: the
// allocator's mapping of a large block starts a few bytes before the block and ends on a page
// boundary, and a range that stopped short would split the mapping, which keeps realloc from
// growing it in place.
void AdviseLargeBlock(void* block, size_t size) {
  const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<uintptr_t>(block) & ~(page - 1);
  const auto end = (reinterpret_cast<uintptr_t>(block) + size + page - 1) & ~(page - 1);
  // Only a hint: where the kernel has no huge pages, the block stays as it is.
  static_cast<void>(::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE));
}

}  // namespace quillon::platform
