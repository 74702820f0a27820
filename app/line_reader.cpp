#include "app/line_reader.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "engine/huge_pages.hpp"

namespace com::kelvane::glowtide::app {

namespace {
// What one read takes from the stream; a line that ends within it (nearly
// every line) is copied out once.
constexpr std::streamsize kChunk = std::streamsize{64} << 10;
// Address space first set aside for a longer line; only what the line fills
// is ever memory.
constexpr std::size_t kFirstGathering = std::size_t{16} << 20;

// Where a longer line (a configuration can run to megabytes) is gathered as
// it arrives: memory of its own with huge pages, given back as soon as the
// line has its own buffer.
class Gathering {
 public:
  explicit Gathering(std::size_t bytes) : buffer_(bytes) {}

  bool usable() const { return static_cast<bool>(buffer_); }
  char* free() { return buffer_.data() + used_; }
  std::size_t room() const { return buffer_.size() - used_; }
  std::string_view text() const { return {buffer_.data(), used_}; }
  void Took(std::size_t bytes) { used_ += bytes; }
  void Drop() {
    buffer_ = engine::HugePageBuffer();
    used_ = 0;
  }

  // Twice the room, with what was gathered moved over; false when the
  // system has no more to give (what was gathered stays).
  bool Grow() {
    engine::HugePageBuffer larger(2 * buffer_.size());
    if (!larger) return false;
    std::memcpy(larger.data(), buffer_.data(), used_);
    buffer_ = std::move(larger);
    return true;
  }

 private:
  engine::HugePageBuffer buffer_;
  std::size_t used_ = 0;
};

// `line` holds `text` and has `room` bytes free after it, its pages made
// resident before they are written rather than one fault each: the whole
// huge pages inside it take a fault each, the stretches either side are
// made resident in one call each.
void CopyOut(std::string& line, std::string_view text, std::size_t room) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  line.reserve(text.size() + room);
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(line.data());
  const std::uintptr_t end = begin + text.size();
  const std::uintptr_t first = begin & ~(page - 1);
  const std::uintptr_t hugeFirst = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t hugeLast = end & ~(kHugePage - 1);
  // Refused, the pages fault as before.
  auto populate = [](std::uintptr_t from, std::uintptr_t to) {
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
  };
  if (hugeLast > hugeFirst && ::madvise(reinterpret_cast<void*>(hugeFirst), hugeLast - hugeFirst, MADV_HUGEPAGE) == 0) {
    populate(first, hugeFirst);
    populate(hugeLast, end);
  } else {
    populate(first, end);
  }
  line.assign(text);
}
}  // namespace

LineReader::LineReader(std::istream& in, std::size_t room)
    : in_(in), room_(room), chunk_(std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(kChunk))) {}

bool LineReader::Next(std::string& line) {
  line.clear();
  in_.getline(chunk_.get(), kChunk);
  if (in_.fail() && in_.eof()) return false;  // nothing left
  // Failing before the end of the input: the chunk filled before the line ended.
  bool continues = in_.fail();
  std::size_t extracted = static_cast<std::size_t>(in_.gcount());
  // Neither failing nor at the end: the newline was taken too.
  if (!continues) {
    const std::size_t length = !in_.eof() ? extracted - 1 : extracted;
    line.reserve(length + room_);
    line.assign(chunk_.get(), length);
    return true;
  }
  Gathering gathering(kFirstGathering);
  std::string grown;  // where the line goes if no address space can be had
  auto keep = [&](const char* bytes, std::size_t count) {
    if (gathering.usable() && (count <= gathering.room() || gathering.Grow())) {
      std::memcpy(gathering.free(), bytes, count);
      gathering.Took(count);
    } else {
      if (gathering.usable()) grown.assign(gathering.text());
      gathering.Drop();
      grown.append(bytes, count);
    }
  };
  keep(chunk_.get(), extracted);
  while (continues) {
    in_.clear();
    // Read straight into the gathering where it has room for a whole chunk.
    const bool direct = gathering.usable() && gathering.room() > static_cast<std::size_t>(kChunk);
    char* into = direct ? gathering.free() : chunk_.get();
    in_.getline(into, kChunk);
    if (in_.fail() && in_.eof() && in_.gcount() == 0) break;  // the input ended with the line
    continues = in_.fail() && !in_.eof();
    extracted = static_cast<std::size_t>(in_.gcount());
    const std::size_t length = !in_.fail() && !in_.eof() ? extracted - 1 : extracted;
    if (direct) {
      gathering.Took(length);
    } else {
      keep(chunk_.get(), length);
    }
  }
  if (gathering.usable()) {
    CopyOut(line, gathering.text(), room_);
  } else {
    grown.reserve(grown.size() + room_);
    line = std::move(grown);
  }
  return true;
}

}  // namespace com::kelvane::glowtide::app
