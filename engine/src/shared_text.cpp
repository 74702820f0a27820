#include "engine/shared_text.hpp"

#include <cstring>
#include <mutex>
#include <new>
#include <ostream>
#include <vector>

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

SharedText SharedText::Lasting(std::string_view text) {
  SharedText out(text);
  if (!out.IsLong()) return out;
  // Its block is never freed, as no handle of it counts: a list that is never
  // destroyed keeps it, so it stays reachable to the end, whoever holds it.
  static std::mutex lock;
  static auto* kept = new std::vector<const Block*>;
  {
    const std::lock_guard<std::mutex> hold(lock);
    kept->push_back(out.LongBlock());
  }
  out.word_[1] |= kLastingBit;
  return out;
}

void SharedText::Free(Block* block) noexcept {
  if (const std::uint64_t behind = block->count.load(std::memory_order_relaxed) >> kChunkShift; behind != 0) {
    // An arena's text: its chunk starts that far before it.
    auto* chunk = reinterpret_cast<SharedTextArena::Chunk*>(reinterpret_cast<char*>(block) - behind);
    block->~Block();
    SharedTextArena::LetGo(chunk);
    return;
  }
  block->~Block();
  ::operator delete(block);
}

// A chunk's header; its texts follow, each as its block (which tells where
// the chunk starts) and its bytes with a '\0', from one 8-byte boundary to
// the next.
struct SharedTextArena::Chunk {
  // The texts made in the chunk that are still held. While the arena fills
  // it: kFilling less those made there and gone already, which the arena's
  // letting go turns into the texts still held.
  std::atomic<std::size_t> live;
};

namespace {
constexpr std::size_t kChunkBytes = 4096;
// Longer texts are allocated alone: a chunk holds several texts at least.
constexpr std::size_t kLongestInChunk = kChunkBytes / 8;
constexpr std::size_t RoundUp(std::size_t n) { return (n + 7) & ~std::size_t{7}; }
}  // namespace

void SharedTextArena::LetGo(Chunk* chunk, std::size_t holds) noexcept {
  if (chunk->live.fetch_sub(holds, std::memory_order_acq_rel) == holds) {
    chunk->~Chunk();
    ::operator delete(chunk);
  }
}

SharedTextArena::~SharedTextArena() {
  if (chunk_ != nullptr) LetGo(chunk_, kFilling - made_);
}

SharedText SharedTextArena::Make(std::string_view text) {
  if (text.size() <= SharedText::kInlineCapacity || text.size() > kLongestInChunk) return SharedText(text);
  const std::size_t need = RoundUp(sizeof(SharedText::Block) + text.size() + 1);
  if (chunk_ == nullptr || used_ + need > kChunkBytes) {
    if (chunk_ != nullptr) LetGo(chunk_, kFilling - made_);
    chunk_ = ::new (::operator new(kChunkBytes)) Chunk{};
    chunk_->live.store(kFilling, std::memory_order_relaxed);
    used_ = RoundUp(sizeof(Chunk));
    made_ = 0;
  }
  const std::size_t behind = used_;
  used_ += need;
  ++made_;
  auto* block = ::new (reinterpret_cast<char*>(chunk_) + behind) SharedText::Block{};
  block->count.store(1 | (std::uint64_t{behind} << SharedText::kChunkShift), std::memory_order_relaxed);
  std::memcpy(block->Chars(), text.data(), text.size());
  block->Chars()[text.size()] = '\0';
  SharedText out;
  out.word_[0] = reinterpret_cast<std::uintptr_t>(block);
  out.word_[1] = (SharedText::kLongTag << 56) | (static_cast<std::uint64_t>(text.size()) & SharedText::kSizeMask);
  return out;
}

std::string SharedText::Join(std::string_view a, std::string_view b) {
  std::string out;
  out.reserve(a.size() + b.size());
  out.append(a).append(b);
  return out;
}

std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.view(); }

}  // namespace engine
