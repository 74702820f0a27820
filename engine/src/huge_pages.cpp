/*
 * Provides memory aligned to 2 MiB boundaries and asks the kernel to back it, or an existing
 * range, with huge pages. The buffer is the sole owner of its mapping: moves hand it over and the
 * destructor unmaps it.
 */
#include "engine/huge_pages.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace engine {

namespace {
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
}  // namespace

HugePageBuffer::HugePageBuffer(std::size_t bytes) {
  if (bytes == 0) return;
  // A huge page more than asked for, so that an aligned stretch fits; the ends left over go back.
  const std::size_t mapped = bytes + kHugePage;
  void* at = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  // Failure does not throw; as with a zero size, the buffer stays empty.
  if (at == MAP_FAILED) return;
  const auto start = reinterpret_cast<std::uintptr_t>(at);
  // Rounds up to the next 2 MiB boundary: a start at 5 MiB becomes 6 MiB, and the 1 MiB before it
  // is unmapped.
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) ::munmap(at, aligned - start);
  const std::uintptr_t end = start + mapped;
  if (end > aligned + bytes) ::munmap(reinterpret_cast<void*>(aligned + bytes), end - aligned - bytes);
  base_ = reinterpret_cast<char*>(aligned);
  size_ = bytes;
  ::madvise(base_, size_, MADV_HUGEPAGE);
}

HugePageBuffer::HugePageBuffer(HugePageBuffer&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)), size_(std::exchange(other.size_, 0)) {}

HugePageBuffer& HugePageBuffer::operator=(HugePageBuffer&& other) noexcept {
  if (this != &other) {
    // Takes over the old mapping and unmaps it at the end of this block.
    HugePageBuffer gone(std::move(*this));
    base_ = std::exchange(other.base_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

HugePageBuffer::~HugePageBuffer() {
  if (base_ != nullptr) ::munmap(base_, size_);
}

void AdviseHugePages(const void* from, const void* to) {
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  // Rounds inward to whole huge pages: for 3 to 9 MiB, the advice covers 4 to 8 MiB.
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(from) + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(to) & ~(kHugePage - 1);
  if (last <= first) return;
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  const std::uintptr_t head = reinterpret_cast<std::uintptr_t>(from) & ~(page - 1);
  // Faults in the small pages before the first boundary without changing their contents.
  if (first > head) ::madvise(reinterpret_cast<void*>(head), first - head, MADV_POPULATE_WRITE);
}

}  // namespace engine
