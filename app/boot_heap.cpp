#include "app/boot_heap.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace com::kelvane::glowtide::app {

namespace {
// Blocks small enough to come from the main heap rather than a mapping of their own; together about what
// the program's static objects, the boot scene and the lobby allocate. A page made resident here and never
// used costs more than its fault would: a start to the lobby takes 20 faults more with six blocks, but
// only 4 fewer with nine than with seven, for 46 pages more made resident.
constexpr std::size_t kBlockBytes = 96 * 1024;
constexpr std::size_t kBlocks = 7;
// The start of one more block, shrunk in place and kept: freeing the blocks below it then leaves a free
// stretch inside the heap, which later allocations take, instead of a free top that the allocator would
// hand back to the system at once.
[[maybe_unused]] void* boundary = nullptr;
}  // namespace

void ReadyBootHeap() {
#if !defined(__SANITIZE_ADDRESS__)
  if (boundary != nullptr) return;
  std::array<void*, kBlocks> blocks{};
  for (void*& block : blocks) block = std::malloc(kBlockBytes);
  boundary = std::realloc(std::malloc(kBlockBytes), 16);
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  for (void* block : blocks) {
    if (block == nullptr) continue;
    const auto begin = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + kBlockBytes) & ~(page - 1);
    // Refused (an older kernel), the pages fault one by one as before.
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
  }
  for (void* block : blocks) std::free(block);
#endif
}

}  // namespace com::kelvane::glowtide::app
