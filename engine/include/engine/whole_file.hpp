#pragma once
// A small file read whole, by plain reads: the start reads its data files so, where a file stream and a
// string stream cost several times the read.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The file's bytes up to its end or the first read that fails (a folder's first); none when it cannot be
// opened.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace engine
