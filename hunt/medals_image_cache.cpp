/*
 * Keeps medal pictures on disk between runs, with stored settings as the index and a map of
 * running fetches as shared state. CachedPath trusts a record only while its flag is 1, its source
 * address still matches and its file exists; an empty answer means the picture has to be fetched.
 * Fetch writes the records with the flag at 0, sends the request, raises the flag once the file is
 * stored, then runs Load to fill the caller's Picture. Forget lowers the flag, so the next
 * CachedPath answers empty.
 */
#include "hunt/medals_image_cache.hpp"

#include <filesystem>
#include <map>
#include <system_error>

#include "content/download/asset_download_handler.hpp"
#include "engine/assets.hpp"
#include "engine/http.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"
#include "engine/prefs.hpp"
#include "framework/image_loader.hpp"
#include "hunt/medals_keys.hpp"

namespace com::kelvane::glowtide::medals_image_cache {

namespace {
namespace prefs = engine::prefs;

// A stored file name names a file directly in the data directory, nothing else.
bool IsBareFileName(const std::string& name) {
  // The name comes out of the settings and is appended to the data directory, so a separator could
  // lead elsewhere: "../a.png" fails on its slash, while ".." has none and needs its own test.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

std::string InDataDirectory(const std::string& name) { return engine::paths::PersistentDataPath() + "/" + name; }

bool FileExists(const std::string& path) {
  std::error_code error;
  // The overload with an error code reports trouble as false instead of throwing; a directory of
  // that name is false too.
  return std::filesystem::is_regular_file(path, error);
}

void SetFlag(const std::string& key, int value) {
  prefs::SetInt(key, value);
  prefs::Save();
}

// One fetch per cache file; later asks for the same file wait on it.
struct InFlight {
  bool done = false;
  bool stored = false;
};
std::map<std::string, std::shared_ptr<InFlight>>& Fetches() {
  static std::map<std::string, std::shared_ptr<InFlight>> fetches;
  return fetches;
}

// Ends the fetch of a file, also when its routine is dropped with its owner: the waiters go on.
struct FlightGuard {
  std::string path;
  std::shared_ptr<InFlight> flight;
  // Runs on every way out of Fetch, including destruction of a suspended routine. Without it, done
  // would stay false and the waiters would never resume. The entry is erased only if it still
  // holds this flight, so a newer fetch of the same path keeps its own.
  ~FlightGuard() {
    flight->done = true;
    auto& fetches = Fetches();
    if (auto it = fetches.find(path); it != fetches.end() && it->second == flight) fetches.erase(it);
  }
};

std::shared_ptr<engine::ui::Sprite> ToUiSprite(const com::kelvane::utils::SpriteRef& s) {
  if (!s) return nullptr;
  return std::make_shared<engine::ui::Sprite>(engine::ui::Sprite{s->name, s->width, s->height, s->pivot, s->texture});
}
}  // namespace

std::string CachedPath(const std::string& medalId, bool active, const std::string& url) {
  const hunt_keys::MedalImageKeys keys = hunt_keys::MedalImage(medalId, active);
  // A changed address makes the stored file stale, so the flag drops first and the next test then
  // returns empty.
  if (prefs::GetString(keys.source) != url) SetFlag(keys.flag, 0);
  if (prefs::GetInt(keys.flag) != 1) return {};
  const std::string name = prefs::GetString(keys.fileName);
  const std::string path = IsBareFileName(name) ? InDataDirectory(name) : std::string();
  if (!path.empty() && FileExists(path)) return path;
  engine::log::Info("=>MedalUI: path[" + name + "] File DOES NOT EXIST");
  SetFlag(keys.flag, 0);
  return {};
}

std::string WriteRecords(const std::string& medalId, bool active, const std::string& uniqueId, const std::string& url) {
  const hunt_keys::MedalImageKeys keys = hunt_keys::MedalImage(medalId, active);
  prefs::SaveBatch wholeRecord;
  // Not cached until Fetch has stored the file: a run killed during the fetch leaves no flag vouching for it.
  prefs::SetInt(keys.flag, 0);
  prefs::SetString(keys.uniqueId, uniqueId);
  prefs::SetString(keys.source, url);
  prefs::Save();
  prefs::SetString(keys.fileName, uniqueId + ".png");
  prefs::Save();
  return InDataDirectory(uniqueId + ".png");
}

void Forget(const std::string& medalId, bool active) { SetFlag(hunt_keys::MedalImage(medalId, active).flag, 0); }

engine::Routine Load(std::string path, Picture& out) {
  using com::kelvane::utils::ImageLoader;
  // The callback writes through this pointer, so the caller's Picture must outlive the routine. A
  // failed load sets its sprite to null.
  Picture* target = &out;
  engine::Routine load =
      ImageLoader::RoutineLoadSprite(std::move(path), true, [target](com::kelvane::utils::SpriteRef s) {
        target->sprite = ToUiSprite(s);
      });
  co_await load;
}

engine::Routine Fetch(std::string medalId, bool active, std::string uniqueId, std::string url, Picture& out) {
  const std::string path = InDataDirectory(uniqueId + ".png");
  auto& fetches = Fetches();
  if (auto running = fetches.find(path); running != fetches.end()) {
    std::shared_ptr<InFlight> first = running->second;
    engine::WaitUntil finished([first] { return first->done; });
    co_await finished;
    // False when the first request failed or its routine was dropped before storing; the waiter
    // then ends without touching `out` and does not retry.
    if (!first->stored) co_return;
    engine::Routine load = Load(path, out);
    co_await load;
    co_return;
  }
  auto flight = std::make_shared<InFlight>();
  fetches[path] = flight;
  FlightGuard guard{path, flight};
  const hunt_keys::MedalImageKeys keys = hunt_keys::MedalImage(medalId, active);
  auto request = engine::http::Request::MakeGet("https:" + url);
  WriteRecords(medalId, active, uniqueId, url);
  auto handler = std::make_shared<com::quenbury::glowtide::AssetDownloadHandler>();
  handler->SavePath = path;
  handler->AssetID = uniqueId;
  handler->AttachTo(*request);
  request->Send();
  engine::WaitUntil sent([request] { return request->IsDone(); });
  co_await sent;
  // Set before the guard marks the flight done, so a waiter that wakes reads the final result.
  // Both the request and the writing of the file have to succeed.
  flight->stored = request->Succeeded() && handler->Stored();
  if (!flight->stored) {
    engine::log::Error(request->Succeeded() ? handler->Failure() : request->Error());
    // The file was not written: the next showing fetches again.
    SetFlag(keys.flag, 0);
  } else {
    engine::log::Info("Success");
    SetFlag(keys.flag, 1);
    engine::Routine load = Load(path, out);
    co_await load;
  }
  engine::assets::UnloadUnusedAssets();
}

}  // namespace com::kelvane::glowtide::medals_image_cache
