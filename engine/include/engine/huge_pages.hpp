#pragma once
// Memory for megabytes written once and read soon after (a long session
// line, a text's padded copy, a parser's buffers): backed by huge pages where
// the system allows it, so it takes a page fault per 2 MB rather than one per
// 4 KB; a hint only, refused it is paged as usual.
#include <cstddef>

namespace engine {

// An anonymous mapping of its own, aligned to 2 MB and advised for huge
// pages. Address space only, and zeros, until written.
class HugePageBuffer {
 public:
  HugePageBuffer() = default;
  // Empty (no data) when the system gives no such space.
  explicit HugePageBuffer(std::size_t bytes);
  HugePageBuffer(HugePageBuffer&& other) noexcept;
  HugePageBuffer& operator=(HugePageBuffer&& other) noexcept;
  ~HugePageBuffer();

  char* data() const { return base_; }
  std::size_t size() const { return size_; }
  explicit operator bool() const { return base_ != nullptr; }

 private:
  char* base_ = nullptr;
  std::size_t size_ = 0;
};

// The whole huge pages within [from, to) of memory allocated elsewhere are
// backed by huge pages when first touched; the stretch before the first of
// them is made resident in one call, not a fault per page.
void AdviseHugePages(const void* from, const void* to);

}  // namespace engine
