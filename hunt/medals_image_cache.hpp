/*
 * Finds a medal's picture on disk through its stored records, or downloads it, and hands the
 * sprite back in a Picture owned by the caller. CachedPath yields a path to give to Load, or an
 * empty string when Fetch is needed. Fetch registers itself by file path, writes the records,
 * waits for the request and then goes through Load itself. The settings and the map of running
 * fetches are shared by all callers, and the map has no lock, so the routines must run on one
 * thread.
 */
#pragma once
// Stand-in for the medal picture cache while the medal menu is built elsewhere, header only: the stored
// records per medal and picture and the file named by the cache id under the writable data directory.
// A file is fetched by one request at a time: a second ask for the same file waits for the first and
// loads what it stored. The full cache replaces this file.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>

#include "content/download/asset_download_handler.hpp"
#include "engine/assets.hpp"
#include "engine/http.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"
#include "engine/prefs.hpp"
#include "engine/routine.hpp"
#include "engine/ui/graphic.hpp"
#include "framework/image_loader.hpp"

namespace com::kelvane::glowtide::medals_image_cache {

// Filled while a Load or Fetch routine runs, so look at the sprite only after that routine has
// ended; it stays as it was when nothing could be loaded.
struct Picture {
  std::shared_ptr<engine::ui::Sprite> sprite;
};

namespace standin {
struct Keys {
  std::string flag, uniqueId, source, fileName;
};
// For id "m1" and the active picture the flag key is "downloaded_ActiveMedalImage_m1" and the file
// name key is "downloaded_m1_activeMedalImageUrl". These spellings must match those in
// hunt_keys::MedalImage, or records written through one are not found through the other.
inline Keys KeysOf(const std::string& id, bool active) {
  const std::string X = active ? "Active" : "Default";
  const std::string x = active ? "active" : "default";
  return {"downloaded_" + X + "MedalImage_" + id, "uniqueid_" + X + "MedalImage_" + id,
          "downloaded_" + X + "MedalImage_" + id + "_" + x + "MedalImage", "downloaded_" + id + "_" + x + "MedalImageUrl"};
}
inline void SetFlag(const std::string& key, int value) {
  engine::prefs::SetInt(key, value);
  engine::prefs::Save();
}
inline std::string InData(const std::string& name) { return engine::paths::PersistentDataPath() + "/" + name; }
struct InFlight {
  bool done = false;
  bool stored = false;
};
// Being inline, the function has one static map for the whole program, however many sources
// include this header; separate maps would let two requests write the same file.
inline std::map<std::string, std::shared_ptr<InFlight>>& Fetches() {
  static std::map<std::string, std::shared_ptr<InFlight>> fetches;
  return fetches;
}
struct FlightGuard {
  std::string path;
  std::shared_ptr<InFlight> flight;
  // A destructor does this so that waiters are released even when the owning routine is destroyed
  // halfway. They hold their own pointer to the flight, so they can still read it after the entry
  // is erased.
  ~FlightGuard() {
    flight->done = true;
    auto& fetches = Fetches();
    if (auto it = fetches.find(path); it != fetches.end() && it->second == flight) fetches.erase(it);
  }
};
}  // namespace standin

inline std::string CachedPath(const std::string& medalId, bool active, const std::string& url) {
  const standin::Keys keys = standin::KeysOf(medalId, active);
  // Records belong to one address; when the configuration names another, the old file must not be
  // shown for it.
  if (engine::prefs::GetString(keys.source) != url) standin::SetFlag(keys.flag, 0);
  if (engine::prefs::GetInt(keys.flag) != 1) return {};
  const std::string name = engine::prefs::GetString(keys.fileName);
  // Only a plain name such as "c7.png" is accepted, since anything with a slash or backslash could
  // point outside the data directory.
  const bool bare = !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
                    name.find('\\') == std::string::npos;
  std::error_code error;
  if (bare && std::filesystem::is_regular_file(standin::InData(name), error)) return standin::InData(name);
  // Lowering the flag lets later calls answer empty without looking at the disk again.
  standin::SetFlag(keys.flag, 0);
  return {};
}

inline std::string WriteRecords(const std::string& medalId, bool active, const std::string& uniqueId,
                                const std::string& url) {
  const standin::Keys keys = standin::KeysOf(medalId, active);
  engine::prefs::SetInt(keys.flag, 1);
  engine::prefs::SetString(keys.uniqueId, uniqueId);
  engine::prefs::SetString(keys.source, url);
  engine::prefs::Save();
  engine::prefs::SetString(keys.fileName, uniqueId + ".png");
  engine::prefs::Save();
  // The same path Fetch computes for its handler: id "c7" gives "c7.png" in the data directory.
  // The two must agree, or CachedPath would look for a file that was saved elsewhere.
  return standin::InData(uniqueId + ".png");
}

// The path is taken by value because the routine may run on after the caller's string is gone;
// `out` is only referenced and has to stay alive until the end.
inline engine::Routine Load(std::string path, Picture& out) {
  Picture* target = &out;
  engine::Routine load = com::kelvane::utils::ImageLoader::RoutineLoadSprite(
      std::move(path), true, [target](com::kelvane::utils::SpriteRef s) {
        if (s) target->sprite = std::make_shared<engine::ui::Sprite>(engine::ui::Sprite{s->name, s->width, s->height, s->pivot, s->texture});
      });
  co_await load;
}

inline engine::Routine Fetch(std::string medalId, bool active, std::string uniqueId, std::string url, Picture& out) {
  const std::string path = standin::InData(uniqueId + ".png");
  auto& fetches = standin::Fetches();
  if (auto running = fetches.find(path); running != fetches.end()) {
    // A copy of the pointer, not the iterator, since the entry is erased before this waiter
    // resumes.
    std::shared_ptr<standin::InFlight> first = running->second;
    engine::WaitUntil finished([first] { return first->done; });
    co_await finished;
    if (!first->stored) co_return;
    engine::Routine load = Load(path, out);
    co_await load;
    co_return;
  }
  auto flight = std::make_shared<standin::InFlight>();
  // Registered before the first wait, so an ask arriving while the request runs finds this entry
  // instead of starting a second download to the same path.
  fetches[path] = flight;
  standin::FlightGuard guard{path, flight};
  auto request = engine::http::Request::MakeGet("https:" + url);
  WriteRecords(medalId, active, uniqueId, url);
  auto handler = std::make_shared<com::quenbury::glowtide::AssetDownloadHandler>();
  handler->SavePath = path;
  handler->AssetID = uniqueId;
  handler->AttachTo(*request);
  request->Send();
  engine::WaitUntil sent([request] { return request->IsDone(); });
  co_await sent;
  // The waiters read this once the guard sets done, so it has to be settled before the routine
  // ends.
  flight->stored = request->Succeeded() && handler->Stored();
  if (!flight->stored) {
    engine::log::Error(request->Succeeded() ? handler->Failure() : request->Error());
    // WriteRecords has already set the flag to 1, so a failed fetch has to take it back for the
    // next CachedPath to answer empty.
    standin::SetFlag(standin::KeysOf(medalId, active).flag, 0);
  } else {
    engine::log::Info("Success");
    engine::Routine load = Load(path, out);
    co_await load;
    standin::SetFlag(standin::KeysOf(medalId, active).flag, 1);
  }
  engine::assets::UnloadUnusedAssets();
}

}  // namespace com::kelvane::glowtide::medals_image_cache
