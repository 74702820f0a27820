#pragma once
// A sticker left as a finished download leaves it: its download flag, the
// cache paths of its four files and the files themselves, under the writable
// data directory. No source address is recorded, so no configured address
// makes it stale.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/paths.hpp"
#include "engine/prefs.hpp"

namespace glowtide::testing {

inline void StoreCachedSticker(const std::string& id, const std::string& folder = "C") {
  const std::pair<const char*, const char*> files[] = {{"_thumb", "thumb_foreground.png"},
                                                        {"_background", "thumb_background.png"},
                                                        {"_imageUrl", "sprite_sheet.png"},
                                                        {"_soundUrl", "sound.wav"}};
  const std::filesystem::path dir = std::filesystem::path(engine::paths::PersistentDataPath()) / folder;
  std::filesystem::create_directories(dir);
  engine::prefs::SetInt("downloaded_" + id, 1);
  for (const auto& [suffix, name] : files) {
    engine::prefs::SetString("downloaded_" + id + suffix, folder + "/" + name);
    std::ofstream(dir / name) << name;
  }
}

}  // namespace glowtide::testing
