/*
 * Ties a temporary folder's life to an object: the constructor makes it, both Write overloads fill
 * it, and the paths they return go stale once the destructor runs.
 */
#pragma once
// A fresh directory under the system's temporary folder, removed with everything in it.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace glowtide::testing {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "glowtide-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so the buffer must be writable and afterwards holds
    // the real name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch directory");
    path_ = pattern;
  }
  ~ScratchDir() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes a file below the directory, creating its folders.
  std::filesystem::path Write(const std::string& relative, std::span<const std::uint8_t> bytes) const {
    const auto p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    // The unnamed stream closes when this statement ends, so the file can be reopened by the
    // returned path.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  std::filesystem::path Write(const std::string& relative, std::string_view text) const {
    return Write(relative, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace glowtide::testing
