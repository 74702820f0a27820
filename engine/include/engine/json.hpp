#pragma once
// Lenient JSON reader for host messages and configuration texts.
//
// A Document owns one parsed text; Nodes are cheap views into it and must not
// outlive it. Reading never fails: keys are compared exactly, and a missing or
// mistyped value reads as the default (no text, "", 0, false, an empty array).
// Integers and floats may also be given as texts that hold a number.
// A number beyond the range of a double reads as the largest double of its
// sign, an integer beyond 64 bits as the double nearest to it, and an escape
// of half a surrogate pair as U+FFFD; the rest of the text reads as usual.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine::json {

class Node;
struct ParserSlot;

// A fixed set of keys that Node::Read looks up together. Built once (at
// compile time where it can be) and used for every object of one kind.
class KeySet {
 public:
  static constexpr std::size_t kMaxKeys = 64;

  template <std::size_t N>
  explicit constexpr KeySet(const std::array<std::string_view, N>& keys) {
    static_assert(N <= kMaxKeys);
    head_.fill(kNone);
    next_.fill(kNone);
    // Keys are chained by length and outer characters, so a member is
    // compared with hardly any key but its own.
    for (std::size_t i = N; i-- > 0;) {
      keys_[i] = keys[i];
      next_[i] = head_[Bucket(keys[i])];
      head_[Bucket(keys[i])] = static_cast<std::uint8_t>(i);
    }
    count_ = N;
  }

  std::size_t size() const { return count_; }

 private:
  friend class Node;
  static constexpr std::uint8_t kNone = 0xFF;
  static constexpr std::size_t kBuckets = 64;
  static constexpr std::size_t Bucket(std::string_view key) {
    if (key.empty()) return 0;
    const auto first = static_cast<unsigned char>(key.front());
    const auto last = static_cast<unsigned char>(key.back());
    return (key.size() * 7 + first * 3 + last) % kBuckets;
  }

  std::array<std::string_view, kMaxKeys> keys_{};
  std::array<std::uint8_t, kBuckets> head_{};
  std::array<std::uint8_t, kMaxKeys> next_{};
  std::size_t count_ = 0;
};

class Document {
 public:
  // None when the text is not one well-formed JSON value (too deep included).
  static std::optional<Document> Parse(std::string_view text);

  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  ~Document();

  Node Root() const;

 private:
  friend class Reader;
  struct Impl;
  explicit Document(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Parses texts one after another with one parser kept between them, so a
// stream of messages reuses the parser's buffers instead of allocating them
// for every text. A document holds the parser while it lives; a text parsed
// meanwhile gets a parser of its own.
class Reader {
 public:
  Reader();
  Reader(Reader&&) noexcept;
  Reader& operator=(Reader&&) noexcept;
  ~Reader();

  // As Document::Parse. A string with room for the parser's padding after
  // its text (its capacity) is read in place, without a copy; a large one
  // without it through a copy that goes with the parse.
  std::optional<Document> Parse(const std::string& text);
  // The same for a text nothing reads afterwards. One with that room and
  // larger than any the reader holds room for (a first configuration) is
  // moved into the document's own memory as it is read and let go of, so
  // the message and the document it becomes are hardly resident together;
  // the string is then left empty, even when the text is refused. Any other
  // (one a failed parse could be mended from among them) is read as above.
  std::optional<Document> Parse(std::string&& text);

  // Lets go of the kept parser when it has grown for a large text (a
  // configuration's megabytes of tape and texts), so they are not held while
  // no such text comes; the next one allocates them again. A small parser is
  // kept, as is one a live document still holds. True when memory went back.
  bool ReleaseMemory();

 private:
  std::optional<Document> ParseText(const std::string& text, std::string* taken);
  std::shared_ptr<ParserSlot> slot_;
};

class Node {
 public:
  class Iterator;
  class ArrayRange;

  // An absent node.
  Node() = default;

  bool IsPresent() const { return present_; }
  explicit operator bool() const { return present_; }
  bool IsNull() const;
  bool IsObject() const;
  bool IsArray() const;
  bool IsString() const;
  bool IsNumber() const;
  bool IsBool() const;

  // The member with exactly this key (the first one when repeated); absent
  // when this is not an object or has no such key.
  Node operator[](std::string_view key) const;

  // A string's text; "" for anything else.
  std::string AsText() const;
  // A string's text; none when absent, null or not a string.
  std::optional<std::string> AsOptionalText() const;
  // A view of a string's text, valid while the document lives; "" otherwise.
  std::string_view TextView() const;

  // A number, or a text holding an integer (surrounding spaces allowed).
  // Fractions are cut towards zero; values beyond the int range are clamped.
  // Anything else reads as 0.
  int AsInt() const;
  // A number, or a text holding a number; clamped to the finite float range.
  float AsFloat() const;
  double AsDouble() const;
  // true or false; anything else reads as false.
  bool AsBool() const;

  // The elements of an array in order; empty for anything else.
  ArrayRange Elements() const;
  // out[i] = (*this)[keys' key i] for every key of the set (absent beyond
  // the set), all found in one pass over the members instead of one scan of
  // them per key.
  void Read(const KeySet& keys, std::span<Node> out) const;
  // Says the texts inside this array or object (keys included) are not read
  // again: most of the memory they take in the document goes back to the
  // system at once, and they may read as "" afterwards. Everything outside
  // the node reads as before. Nothing for any other node.
  void ReleaseTexts() const;
  // The same for everything inside this array or object, its structure too:
  // afterwards what is inside (and the node, or what holds it, written back
  // or fingerprinted whole) reads as unspecified values, though never from
  // outside the document, and its size as before. Everything outside the
  // node reads as before. Nothing for any other node.
  void ReleaseContents() const;
  // For an array and one of its elements: ReleaseTexts for the texts in the
  // array from its start through that element (in whole huge pages, so up
  // to 2 MB of them may stay), while the elements after it read as before.
  // Called for each element once it has been read, it hands the array's
  // texts back as it goes. Nothing for an element not in the array, or for
  // any other node.
  void ReleaseTextsThrough(const Node& element) const;
  // ReleaseTextsThrough, and the structure of the elements before that one
  // too (in whole huge pages): those elements, and the array written back or
  // fingerprinted whole, read as unspecified values afterwards (never from
  // outside the document), while that element and the ones after it read as
  // before, an iteration from it included. Nothing for an element not in the
  // array, or for any other node.
  void ReleaseContentsThrough(const Node& element) const;
  // A digest of the value as read (its structure, keys, texts and numbers,
  // never where it sits in the message): equal values give equal digests,
  // different ones the same digest by chance only (one in 2^64). Lets a
  // reader tell a part of a message unchanged since the last one without
  // reading it field by field. 0 for an absent node.
  std::uint64_t Fingerprint() const;
  // Number of elements of an array or members of an object; 0 otherwise.
  std::size_t Size() const;

  // The node written back as compact JSON (a string comes back quoted);
  // "" for an absent node.
  std::string ToJsonText() const;

 private:
  friend class Document;
  friend class Iterator;
  friend struct NodeAccess;
  // Holds a simdjson DOM element without exposing its header.
  alignas(void*) unsigned char element_[2 * sizeof(void*)] = {};
  bool present_ = false;
};

class Node::Iterator {
 public:
  Node operator*() const;
  Iterator& operator++();
  bool operator==(const Iterator& other) const;
  bool operator!=(const Iterator& other) const { return !(*this == other); }

 private:
  friend class Node;
  alignas(void*) unsigned char tape_[2 * sizeof(void*)] = {};
};

class Node::ArrayRange {
 public:
  Iterator begin() const { return begin_; }
  Iterator end() const { return end_; }
  bool empty() const { return begin_ == end_; }

 private:
  friend class Node;
  Iterator begin_;
  Iterator end_;
};

}  // namespace engine::json
