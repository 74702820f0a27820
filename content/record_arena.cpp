#include "content/record_arena.hpp"

#include <new>

namespace com::kelvane::glowtide {

// A chunk's header; its blocks follow, each after the room that names the
// chunk (null for a block allocated alone), from one aligned boundary to the next.
struct RecordArena::Chunk {
  // The blocks made in the chunk that are still held. While the arena fills
  // it: kFilling less those made there and gone already, which the arena's
  // letting go turns into the blocks still held.
  std::atomic<std::size_t> live;
};

namespace {
constexpr std::size_t kChunkBytes = 64 * 1024;
// Larger blocks are allocated alone: a chunk holds many blocks at least.
constexpr std::size_t kLargestInChunk = kChunkBytes / 8;
constexpr std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) & ~(to - 1); }
// The arena of the innermost scope open on this thread. Read and written in
// this file alone, so every access is to the thread's slot itself.
thread_local RecordArena* tCurrent = nullptr;
}  // namespace

RecordArena::Scope::Scope(RecordArena& arena) noexcept : previous_(tCurrent) { tCurrent = &arena; }

RecordArena::Scope::~Scope() { tCurrent = previous_; }

RecordArena::~RecordArena() {
  if (chunk_ != nullptr) LetGo(chunk_, kFilling - made_);
}

void RecordArena::LetGo(Chunk* chunk, std::size_t holds) noexcept {
  if (chunk->live.fetch_sub(holds, std::memory_order_acq_rel) == holds) {
    chunk->~Chunk();
    ::operator delete(chunk);
  }
}

void* RecordArena::TakeAlone(std::size_t bytes) {
  char* room = static_cast<char*>(::operator new(kAlignment + RoundUp(bytes, kAlignment)));
  ::new (room) Chunk*(nullptr);
  return room + kAlignment;
}

void* RecordArena::Take(std::size_t bytes) {
  static_assert(sizeof(Chunk*) <= kAlignment && sizeof(Chunk) <= kAlignment);
  if (bytes > kLargestInChunk) return TakeAlone(bytes);
  const std::size_t need = kAlignment + RoundUp(bytes, kAlignment);
  if (chunk_ == nullptr || used_ + need > kChunkBytes) {
    if (chunk_ != nullptr) LetGo(chunk_, kFilling - made_);
    chunk_ = ::new (::operator new(kChunkBytes)) Chunk{};
    chunk_->live.store(kFilling, std::memory_order_relaxed);
    used_ = kAlignment;
    made_ = 0;
  }
  char* room = reinterpret_cast<char*>(chunk_) + used_;
  used_ += need;
  ++made_;
  ::new (room) Chunk*(chunk_);
  return room + kAlignment;
}

RecordArena* RecordArena::Open() noexcept { return tCurrent; }

void* RecordArena::TakeHere(std::size_t bytes) { return tCurrent != nullptr ? tCurrent->Take(bytes) : TakeAlone(bytes); }

void RecordArena::Release(void* block) noexcept {
  char* room = static_cast<char*>(block) - kAlignment;
  if (Chunk* chunk = *std::launder(reinterpret_cast<Chunk**>(room)); chunk != nullptr) {
    LetGo(chunk, 1);
  } else {
    ::operator delete(room);
  }
}

}  // namespace com::kelvane::glowtide
