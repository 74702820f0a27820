#pragma once
// The demo session's sticker download as the acceptance tests drive it: the
// shipped demo content served by a test's own server, the demo configuration
// with that server's address, and where each demo sticker is cached.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "content/cache_id.hpp"

namespace acceptance_test {

namespace fs = std::filesystem;

inline const fs::path kSource = GLOWTIDE_SOURCE_DIR;
inline const fs::path kDemoContent = kSource / "data" / "demo";
// The asset ids in the demo stickers' addresses, in configuration order.
inline const char* const kAssetIds[] = {"5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e01", "5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e02",
                                        "5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e03"};
inline const char* const kFiles[] = {"thumb_foreground.png", "thumb_background.png", "sprite_sheet.png", "sound.wav"};

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The demo session's configuration message, its addresses on `baseUrl`.
inline std::string DemoConfig(const std::string& baseUrl) {
  std::ifstream in(kSource / "examples" / "demo.session");
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("{\"action\":\"config\"")) continue;
    for (std::size_t p = line.find("${DEMO_URL}"); p != std::string::npos; p = line.find("${DEMO_URL}", p))
      line.replace(p, std::string("${DEMO_URL}").size(), baseUrl);
    return line;
  }
  return {};
}

// The cache folder of demo sticker `sticker` under `dataDir`.
inline fs::path StickerFolder(const fs::path& dataDir, int sticker) {
  const std::string folder = std::string("/") + kAssetIds[sticker] + "/";
  return dataDir / com::kelvane::glowtide::cache_id::ForJoinedURLs(folder + kFiles[0], folder + kFiles[1]);
}

}  // namespace acceptance_test
