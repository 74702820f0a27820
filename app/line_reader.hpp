#pragma once
// Reads a session line by line as std::getline does, for lines of any length.
#include <cstddef>
#include <istream>
#include <memory>
#include <string>

namespace com::kelvane::glowtide::app {

class LineReader {
 public:
  // `room`: bytes left free after each line's text, for whoever reads it in
  // place (the JSON reader's padding).
  LineReader(std::istream& in, std::size_t room);

  // The next line without its newline; false at the end of the input. A last
  // line without a newline is a line.
  bool Next(std::string& line);

 private:
  std::istream& in_;
  std::size_t room_;
  std::unique_ptr<char[]> chunk_;
};

}  // namespace com::kelvane::glowtide::app
