#pragma once
// An immutable text shared by the records that hold it. A copy shares the
// text: one allocation per distinct long text, however many records hold
// it, and copying one costs a count increment. Texts of up to 15 bytes are
// kept inline (no allocation, copied as two words). Two handles of the same
// long text compare by pointer; two inline texts by their two words.
//
// It reads as a std::string_view and converts to a std::string (a copy), so
// code written for std::string fields mostly reads it unchanged. It is never
// changed in place: assigning gives it another text.
#include <atomic>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

#include "engine/same_text.hpp"

namespace engine {

class SharedTextArena;

class SharedText {
 public:
  static constexpr std::size_t npos = std::string_view::npos;
  // The longest text kept inside the handle.
  static constexpr std::size_t kInlineCapacity = 15;

  SharedText() noexcept = default;
  SharedText(std::string_view text) { Init(text); }  // NOLINT(google-explicit-constructor)
  SharedText(const char* text) { Init(text); }       // NOLINT(google-explicit-constructor)
  SharedText(const std::string& text) { Init(text); }  // NOLINT(google-explicit-constructor)
  SharedText(const SharedText& other) noexcept : word_{other.word_[0], other.word_[1]} { Retain(); }
  // A text kept for the whole process and never counted: copying or letting go
  // of a handle of it writes nothing, whichever thread does it. For a few
  // constant texts that every record of a kind holds.
  static SharedText Lasting(std::string_view text);
  SharedText(SharedText&& other) noexcept : word_{other.word_[0], other.word_[1]} { other.SetEmpty(); }
  ~SharedText() { Release(); }

  SharedText& operator=(const SharedText& other) noexcept {
    other.Retain();
    Release();
    word_[0] = other.word_[0];
    word_[1] = other.word_[1];
    return *this;
  }
  SharedText& operator=(SharedText&& other) noexcept {
    if (this != &other) {
      Release();
      word_[0] = other.word_[0];
      word_[1] = other.word_[1];
      other.SetEmpty();
    }
    return *this;
  }
  // The new text is made before the old one is let go: `text` may be a view of it.
  // A short one is made in registers and written once: made in a temporary and
  // copied over, its words would be read back whole from the smaller writes
  // that made them, which the processor cannot forward and waits for.
  SharedText& operator=(std::string_view text) {
    if (text.size() > kInlineCapacity) return *this = SharedText(text);
    const Words made = InlineWords(text);
    Release();
    word_[0] = made.head;
    word_[1] = made.tail;
    return *this;
  }
  SharedText& operator=(const char* text) { return *this = std::string_view(text); }
  SharedText& operator=(const std::string& text) { return *this = std::string_view(text); }

  // Becomes `text` unless it already reads so, keeping its handle then; true when it changed.
  bool Set(std::string_view text) {
    if (*this == text) return false;
    *this = text;
    return true;
  }
  bool Set(const char* text) { return Set(std::string_view(text)); }
  bool Set(const std::string& text) { return Set(std::string_view(text)); }
  // Shares `text` unless it already does (or, inline, reads the same); true when it changed.
  bool Set(const SharedText& text) noexcept {
    if (SharesWith(text)) return false;
    *this = text;
    return true;
  }

  void clear() noexcept {
    Release();
    SetEmpty();
  }

  std::size_t size() const noexcept { return IsLong() ? LongSize() : kInlineCapacity - Tag(); }
  std::size_t length() const noexcept { return size(); }
  bool empty() const noexcept { return size() == 0; }
  // Ends with a '\0' that is not part of the text.
  const char* data() const noexcept { return IsLong() ? LongBlock()->Chars() : InlineChars(); }
  const char* c_str() const noexcept { return data(); }
  const char* begin() const noexcept { return data(); }
  const char* end() const noexcept { return data() + size(); }
  char operator[](std::size_t i) const noexcept { return data()[i]; }
  char front() const noexcept { return *data(); }
  char back() const noexcept { return data()[size() - 1]; }

  std::string_view view() const noexcept { return {data(), size()}; }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const noexcept { return view(); }  // NOLINT(google-explicit-constructor)
  operator std::string() const { return str(); }                // NOLINT(google-explicit-constructor)

  std::size_t find(std::string_view s, std::size_t pos = 0) const noexcept { return view().find(s, pos); }
  std::size_t find(char c, std::size_t pos = 0) const noexcept { return view().find(c, pos); }
  std::size_t rfind(std::string_view s, std::size_t pos = npos) const noexcept { return view().rfind(s, pos); }
  std::size_t rfind(char c, std::size_t pos = npos) const noexcept { return view().rfind(c, pos); }
  bool starts_with(std::string_view s) const noexcept { return view().starts_with(s); }
  bool ends_with(std::string_view s) const noexcept { return view().ends_with(s); }
  bool contains(std::string_view s) const noexcept { return view().find(s) != npos; }
  std::string substr(std::size_t pos = 0, std::size_t n = npos) const { return std::string(view().substr(pos, n)); }
  int compare(std::string_view s) const noexcept { return view().compare(s); }

  // Holds the very same text as `other`: the same long text's storage, or
  // the same inline bytes. A pointer compare, never a walk of the text.
  bool SharesWith(const SharedText& other) const noexcept {
    return word_[0] == other.word_[0] && word_[1] == other.word_[1];
  }
  // Asks for the line a copy of this handle writes (a long text's count),
  // ahead of a pass that copies it; reads and changes nothing.
  void PrefetchShare() const noexcept {
    if (IsCounted()) __builtin_prefetch(LongBlock(), 1);
  }
  // Heap bytes this handle keeps alive (0 inline); for memory accounts.
  std::size_t StorageBytes() const noexcept { return IsLong() ? sizeof(Block) + LongSize() + 1 : 0; }

  friend bool operator==(const SharedText& a, const SharedText& b) noexcept {
    if (a.word_[1] != b.word_[1]) {
      // The tags, the inline tails or the lengths differ, unless one long text
      // is lasting and the other not: their bytes may still be the same.
      if ((a.word_[1] ^ b.word_[1]) != kLastingBit || !a.IsLong()) return false;
    } else if (a.word_[0] == b.word_[0]) {
      return true;  // the same storage, or the same inline heads
    }
    return a.IsLong() && SameBytes(a.LongBlock()->Chars(), b.LongBlock()->Chars(), a.LongSize());
  }
  friend bool operator==(const SharedText& a, std::string_view b) noexcept { return SameText(a.view(), b); }
  friend bool operator==(const SharedText& a, const std::string& b) noexcept { return SameText(a.view(), b); }
  friend bool operator==(const SharedText& a, const char* b) noexcept { return SameText(a.view(), b); }
  friend std::strong_ordering operator<=>(const SharedText& a, const SharedText& b) noexcept {
    return a.view() <=> b.view();
  }
  friend std::strong_ordering operator<=>(const SharedText& a, std::string_view b) noexcept { return a.view() <=> b; }
  friend std::strong_ordering operator<=>(const SharedText& a, const std::string& b) noexcept {
    return a.view() <=> std::string_view(b);
  }
  friend std::strong_ordering operator<=>(const SharedText& a, const char* b) noexcept {
    return a.view() <=> std::string_view(b);
  }

  friend std::string operator+(const SharedText& a, std::string_view b) { return Join(a.view(), b); }
  friend std::string operator+(std::string_view a, const SharedText& b) { return Join(a, b.view()); }
  friend std::string operator+(const SharedText& a, const std::string& b) { return Join(a.view(), b); }
  friend std::string operator+(const std::string& a, const SharedText& b) { return Join(a, b.view()); }
  friend std::string operator+(std::string&& a, const SharedText& b) { return std::move(a.append(b.view())); }
  friend std::string operator+(const SharedText& a, const char* b) { return Join(a.view(), b); }
  friend std::string operator+(const char* a, const SharedText& b) { return Join(a, b.view()); }
  friend std::string operator+(const SharedText& a, char b) { return Join(a.view(), std::string_view(&b, 1)); }
  friend std::string operator+(char a, const SharedText& b) { return Join(std::string_view(&a, 1), b.view()); }
  friend std::string operator+(const SharedText& a, const SharedText& b) { return Join(a.view(), b.view()); }
  friend std::string& operator+=(std::string& a, const SharedText& b) { return a.append(b.view()); }

  friend std::ostream& operator<<(std::ostream& out, const SharedText& text);

 private:
  // A long text's storage: the count of handles sharing it, then the bytes and a '\0'. The count is
  // the word's low half; its high half, for a text made by a SharedTextArena, is how far before the
  // block its chunk starts (0 for a text of its own), so an arena's text takes no word more than another.
  struct Block {
    std::atomic<std::uint64_t> count;
    char* Chars() noexcept { return reinterpret_cast<char*>(this + 1); }
    const char* Chars() const noexcept { return reinterpret_cast<const char*>(this + 1); }
  };
  static_assert(std::endian::native == std::endian::little, "the tag is the handle's last byte");
  // The handle's last byte: 15 - size for an inline text (so that a text of
  // 15 bytes is followed by the '\0' it needs), kLongTag for a long one,
  // whose second word then holds its size and, in the bit above, whether it
  // is lasting (never counted).
  static constexpr std::uint64_t kLongTag = 0x80;
  static constexpr std::uint64_t kLastingBit = std::uint64_t{1} << 55;
  static constexpr std::uint64_t kSizeMask = kLastingBit - 1;
  static constexpr std::uint64_t kEmptyTail = std::uint64_t{kInlineCapacity} << 56;

  unsigned Tag() const noexcept { return static_cast<unsigned>(word_[1] >> 56); }
  bool IsLong() const noexcept { return (word_[1] >> 56) == kLongTag; }
  // A long text that is not lasting: its handles count.
  bool IsCounted() const noexcept { return (word_[1] >> 55) == kLongTag << 1; }
  std::size_t LongSize() const noexcept { return static_cast<std::size_t>(word_[1] & kSizeMask); }
  Block* LongBlock() const noexcept { return reinterpret_cast<Block*>(static_cast<std::uintptr_t>(word_[0])); }
  const char* InlineChars() const noexcept { return reinterpret_cast<const char*>(word_); }
  void SetEmpty() noexcept {
    word_[0] = 0;
    word_[1] = kEmptyTail;
  }
  struct Words {
    std::uint64_t head;
    std::uint64_t tail;
  };
  // The two words of an inline text (up to 15 bytes), each from loads that
  // stay within the text.
  static Words InlineWords(std::string_view text) noexcept {
    const std::size_t n = text.size();
    const char* p = text.data();
    auto load = [p](std::size_t at, auto word) {
      std::memcpy(&word, p + at, sizeof(word));
      return static_cast<std::uint64_t>(word);
    };
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    if (n >= 8) {
      head = load(0, std::uint64_t{});
      // The last eight bytes, moved down so that byte 8 comes first.
      if (n > 8) tail = load(n - 8, std::uint64_t{}) >> (8 * (16 - n));
    } else if (n >= 4) {
      // The first four and the last four, which may overlap with the same bytes.
      head = load(0, std::uint32_t{}) | load(n - 4, std::uint32_t{}) << (8 * (n - 4));
    } else if (n != 0) {
      head = load(0, std::uint8_t{}) | load(n / 2, std::uint8_t{}) << (8 * (n / 2)) |
             load(n - 1, std::uint8_t{}) << (8 * (n - 1));
    }
    return {head, tail | std::uint64_t{kInlineCapacity - n} << 56};
  }
  void Init(std::string_view text) {
    if (text.size() <= kInlineCapacity) {
      const Words made = InlineWords(text);
      word_[0] = made.head;
      word_[1] = made.tail;
    } else {
      InitLong(text);
    }
  }
  void InitLong(std::string_view text);
  void Retain() const noexcept {
    if (IsCounted()) LongBlock()->count.fetch_add(1, std::memory_order_relaxed);
  }
  void Release() noexcept {
    if (IsCounted() && (LongBlock()->count.fetch_sub(1, std::memory_order_acq_rel) & kCountMask) == 1)
      Free(LongBlock());
  }
  static void Free(Block* block) noexcept;
  // The parts of a block's count word (see Block).
  static constexpr unsigned kChunkShift = 32;
  static constexpr std::uint64_t kCountMask = (std::uint64_t{1} << kChunkShift) - 1;
  friend class SharedTextArena;
  static std::string Join(std::string_view a, std::string_view b);

  std::uint64_t word_[2] = {0, kEmptyTail};
};

static_assert(sizeof(SharedText) == 16);

// Room for many long texts in one allocation, for records built together (a
// configuration's stickers): each text made here is a SharedText like any
// other, and a chunk of room goes back when the last text made in it goes,
// whichever the arena has moved on to. Chunks are small, so a text that
// outlives its neighbours keeps little beside it.
class SharedTextArena {
 public:
  SharedTextArena() = default;
  SharedTextArena(const SharedTextArena&) = delete;
  SharedTextArena& operator=(const SharedTextArena&) = delete;
  // The texts made keep their chunks; only the arena's hold goes.
  ~SharedTextArena();

  // The same as SharedText(text); a short text stays inline, a long one
  // beyond a chunk's share gets its own allocation.
  SharedText Make(std::string_view text);

 private:
  struct Chunk;
  // Takes `holds` off the chunk's count; the last one frees it.
  static void LetGo(Chunk* chunk, std::size_t holds = 1) noexcept;
  friend class SharedText;

  // The hold on the chunk being filled: far above any number of texts, so
  // that a text made there and gone already never frees it. The texts made
  // are counted once, as the arena lets go (one atomic update per chunk
  // rather than one per text, which waits for every write before it).
  static constexpr std::size_t kFilling = std::size_t{1} << 40;

  Chunk* chunk_ = nullptr;
  std::size_t used_ = 0;  // bytes of the chunk taken, its header included
  std::size_t made_ = 0;  // texts made in the chunk
};

}  // namespace engine

template <>
struct std::hash<engine::SharedText> {
  std::size_t operator()(const engine::SharedText& text) const noexcept { return std::hash<std::string_view>{}(text); }
};
