#pragma once
// The medal picture cache: stored records per medal and picture (see hunt_keys::MedalImage) and the file
// named by the cache id under the writable data directory. Every writer (tiles and popups) goes through
// here, so a file is fetched by one request at a time: a second ask for the same file waits for the
// first and loads what it stored.
#include <memory>
#include <string>

#include "engine/routine.hpp"
#include "engine/ui/graphic.hpp"

namespace com::kelvane::glowtide::medals_image_cache {

// The image loader's placeholder height for a file that does not decode.
inline constexpr int kBrokenPictureHeight = 8;

struct Picture {
  std::shared_ptr<engine::ui::Sprite> sprite;
};

// The cached file's full path when the records say it is cached from `url` and the file is there; else
// the records are marked for a new fetch and the path is empty.
std::string CachedPath(const std::string& medalId, bool active, const std::string& url);
// Writes the records of a request about to start (flag 1, cache id, source address, file name) and
// returns the cache file's full path.
std::string WriteRecords(const std::string& medalId, bool active, const std::string& uniqueId, const std::string& url);
// Marks the picture for a new fetch.
void Forget(const std::string& medalId, bool active);
// Loads a file through the image loader; `out.sprite` stays empty when nothing arrives.
engine::Routine Load(std::string path, Picture& out);
// Fetches "https:" + `url` into the cache file and loads it. A failed fetch logs its error and marks the
// picture for a new fetch, the other records unchanged.
engine::Routine Fetch(std::string medalId, bool active, std::string uniqueId, std::string url, Picture& out);

}  // namespace com::kelvane::glowtide::medals_image_cache
