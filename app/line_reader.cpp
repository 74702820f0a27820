#include "app/line_reader.hpp"

#include <vector>

namespace com::kelvane::glowtide::app {

namespace {
// What one read takes from the stream; a line that ends within it (nearly
// every line) is copied out once.
constexpr std::streamsize kChunk = std::streamsize{64} << 10;
// A longer line (a configuration can run to megabytes) is gathered in pieces
// this large and put together once, in a buffer of its own size: grown by
// doubling, it would sit up to twice over in memory while it is copied and
// keep up to twice its size allocated.
constexpr std::size_t kPiece = std::size_t{1} << 20;
}  // namespace

LineReader::LineReader(std::istream& in, std::size_t room)
    : in_(in), room_(room), chunk_(std::make_unique<char[]>(static_cast<std::size_t>(kChunk))) {}

bool LineReader::Next(std::string& line) {
  line.clear();
  std::vector<std::string> pieces;
  std::size_t total = 0;
  bool read = false;
  for (;;) {
    in_.getline(chunk_.get(), kChunk);
    const auto extracted = static_cast<std::size_t>(in_.gcount());
    if (in_.fail() && in_.eof()) break;  // nothing left
    read = true;
    // Failing before the end of the input: the chunk filled before the line ended.
    const bool continues = in_.fail();
    // Neither failing nor at the end: the newline was taken too.
    const std::size_t length = !in_.fail() && !in_.eof() ? extracted - 1 : extracted;
    if (!continues && pieces.empty()) {
      line.reserve(length + room_);
      line.assign(chunk_.get(), length);
      return true;
    }
    if (pieces.empty() || pieces.back().size() + length > kPiece) pieces.emplace_back().reserve(kPiece);
    pieces.back().append(chunk_.get(), length);
    total += length;
    if (!continues) break;
    in_.clear();
  }
  if (!read) return false;
  line.reserve(total + room_);
  for (std::string& piece : pieces) {
    line.append(piece);
    std::string().swap(piece);
  }
  return true;
}

}  // namespace com::kelvane::glowtide::app
