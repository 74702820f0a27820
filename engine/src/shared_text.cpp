#include "engine/shared_text.hpp"

#include <new>
#include <ostream>

namespace engine {

void SharedText::InitLong(std::string_view text) {
  void* room = ::operator new(sizeof(Block) + text.size() + 1);
  auto* block = ::new (room) Block{};
  block->count.store(1, std::memory_order_relaxed);
  std::memcpy(block->Chars(), text.data(), text.size());
  block->Chars()[text.size()] = '\0';
  word_[0] = reinterpret_cast<std::uintptr_t>(block);
  word_[1] = (kLongTag << 56) | (static_cast<std::uint64_t>(text.size()) & kSizeMask);
}

void SharedText::Free(Block* block) noexcept {
  block->~Block();
  ::operator delete(block);
}

std::string SharedText::Join(std::string_view a, std::string_view b) {
  std::string out;
  out.reserve(a.size() + b.size());
  out.append(a).append(b);
  return out;
}

std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.view(); }

}  // namespace engine
