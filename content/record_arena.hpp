#pragma once
// Room for many shared records in one allocation, for records a configuration
// makes together (its packs, their sticker lists and the content records made
// from those): each record made here is a std::shared_ptr like any other, its
// block (the record and its sharing count) in a chunk of the arena's. A chunk
// goes back when the last block made in it goes, whichever the arena has moved
// on to, so records outlive the arena. A first configuration of many small
// packs then makes one allocation for dozens of them, its 10,000 content
// records one for every hundred or so rather than one each, and a pass over
// its packs reads them side by side.
// RecordAllocator does the same for the buffers of the lists those records
// hold.
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace com::kelvane::glowtide {

class RecordArena {
 public:
  RecordArena() = default;
  RecordArena(const RecordArena&) = delete;
  RecordArena& operator=(const RecordArena&) = delete;
  // The records made keep their chunks; only the arena's hold goes.
  ~RecordArena();

  // The same as std::make_shared<T>(args...); a record beyond a chunk's share gets an allocation of its own.
  template <typename T, typename... Args>
  std::shared_ptr<T> MakeShared(Args&&... args) {
    return std::allocate_shared<T>(Allocator<T>(this), std::forward<Args>(args)...);
  }

  // MakeShared in the arena of the scope open on this thread, or
  // std::make_shared<T>(args...) when none is open.
  template <typename T, typename... Args>
  static std::shared_ptr<T> MakeSharedHere(Args&&... args) {
    if (RecordArena* arena = Open()) return arena->MakeShared<T>(std::forward<Args>(args)...);
    return std::make_shared<T>(std::forward<Args>(args)...);
  }

  // While one is open, the buffers RecordAllocator makes on this thread are
  // made in the arena; otherwise each has an allocation of its own. Scopes nest.
  class Scope {
   public:
    explicit Scope(RecordArena& arena) noexcept;
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    RecordArena* previous_;
  };

 private:
  template <typename T>
  friend struct RecordAllocator;
  struct Chunk;
  // Every block's alignment, and the room before it that names its chunk.
  static constexpr std::size_t kAlignment = 16;
  // Room for `bytes` (aligned as any record is) with the chunk it is in
  // written just before it, for Release.
  void* Take(std::size_t bytes);
  static void Release(void* block) noexcept;
  // Room with an allocation of its own.
  static void* TakeAlone(std::size_t bytes);
  // The arena of the innermost scope open on this thread; null for none.
  static RecordArena* Open() noexcept;
  // Take in the open scope's arena, or alone when none is open.
  static void* TakeHere(std::size_t bytes);
  // Takes `holds` off the chunk's count; the last one frees it.
  static void LetGo(Chunk* chunk, std::size_t holds) noexcept;

  // What allocate_shared allocates the block with and keeps in it to free it.
  // Freeing needs no arena (the block names its chunk), so the arena may be
  // gone by then; only the making uses it.
  template <typename T>
  struct Allocator {
    using value_type = T;
    RecordArena* arena;
    explicit Allocator(RecordArena* a) noexcept : arena(a) {}
    template <typename U>
    Allocator(const Allocator<U>& other) noexcept : arena(other.arena) {}  // NOLINT(google-explicit-constructor)
    T* allocate(std::size_t n) {
      static_assert(alignof(T) <= kAlignment, "a record is aligned as a chunk's blocks are");
      return static_cast<T*>(arena->Take(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t) noexcept { Release(p); }
    template <typename U>
    bool operator==(const Allocator<U>&) const noexcept {
      return true;  // any one frees what any other made
    }
  };

  // The hold on the chunk being filled (see SharedTextArena): far above any
  // number of records, counted down once as the arena lets go.
  static constexpr std::size_t kFilling = std::size_t{1} << 40;

  Chunk* chunk_ = nullptr;
  std::size_t used_ = 0;  // bytes of the chunk taken, its header included
  std::size_t made_ = 0;  // blocks made in the chunk
};

// An allocator for the lists that records made together hold (a pack's
// stickers and collected flags): a buffer made while a RecordArena::Scope is
// open on the thread is made in its arena. Every buffer names where it came
// from, so any allocator frees any buffer, on any thread, arena gone or not:
// the lists copy, move and swap as with std::allocator.
template <typename T>
struct RecordAllocator {
  using value_type = T;
  RecordAllocator() noexcept = default;
  template <typename U>
  RecordAllocator(const RecordAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)
  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= RecordArena::kAlignment, "an element is aligned as a chunk's blocks are");
    if (n > std::size_t{1} << 48) throw std::bad_array_new_length();
    return static_cast<T*>(RecordArena::TakeHere(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t) noexcept { RecordArena::Release(p); }
  template <typename U>
  bool operator==(const RecordAllocator<U>&) const noexcept {
    return true;
  }
};

// arena->MakeShared<T>(args...), or std::make_shared<T>(args...) with no arena.
template <typename T, typename... Args>
std::shared_ptr<T> MakeSharedIn(RecordArena* arena, Args&&... args) {
  return arena != nullptr ? arena->MakeShared<T>(std::forward<Args>(args)...)
                          : std::make_shared<T>(std::forward<Args>(args)...);
}

}  // namespace com::kelvane::glowtide
