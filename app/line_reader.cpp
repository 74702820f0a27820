#include "app/line_reader.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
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
  std::size_t capacity() const { return buffer_.size(); }
  std::string_view text() const { return {buffer_.data(), used_}; }
  void Took(std::size_t bytes) { used_ += bytes; }
  // The gathered bytes [from, to), copied out, go back to the system (whole
  // pages only); text() must not be read there afterwards.
  void Release(std::size_t from, std::size_t to) {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t first = (from + page - 1) & ~(page - 1);
    const std::size_t last = to & ~(page - 1);
    if (last > first) ::madvise(buffer_.data() + first, last - first, MADV_DONTNEED);
  }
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

// `line` takes what `gathering` holds, with `room` bytes free after it, and
// the gathering is let go of as it is copied out, a huge page at a time, so
// a configuration's megabytes are resident once, not twice, when the line is
// whole. Each piece of the line is made resident in one call just before it
// is written, rather than one fault per page.
void MoveOut(std::string& line, Gathering& gathering, std::size_t room) {
  constexpr std::size_t kPiece = std::size_t{2} << 20;
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::string_view text = gathering.text();
  // What the last read faulted in past the line's end (up to a huge page of zeros) goes first.
  gathering.Release(text.size(), gathering.capacity());
  line.reserve(text.size() + room);
  const auto begin = reinterpret_cast<std::uintptr_t>(line.data());
  std::uintptr_t resident = begin & ~(page - 1);
  // Pieces of whole huge pages of the gathering (which starts on one), so
  // handing them back splits none.
  for (std::size_t done = 0; done < text.size();) {
    const std::size_t piece = std::min(kPiece, text.size() - done);
    const std::uintptr_t through = (begin + done + piece + page - 1) & ~(page - 1);
    // Refused, the pages fault as before.
    ::madvise(reinterpret_cast<void*>(resident), through - resident, MADV_POPULATE_WRITE);
    resident = through;
    line.append(text.substr(done, piece));
    gathering.Release(done, done + piece);
    done += piece;
  }
  gathering.Drop();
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
    MoveOut(line, gathering, room_);
  } else {
    grown.reserve(grown.size() + room_);
    line = std::move(grown);
  }
  return true;
}

}  // namespace com::kelvane::glowtide::app
