// Per-pack sticker lists built from the configuration and the stored
// download records.
#include <algorithm>
#include <array>
#include <cstddef>
#include <memory_resource>
#include <string_view>
#include <unordered_map>

#include "capture/picture_ui.hpp"
#include "content/application_data.hpp"
#include "content/content_keys.hpp"
#include "content/data_manager.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"
#include "engine/prefs.hpp"
#include "engine/world.hpp"
#include "framework/state/state_machine.hpp"

namespace com::kelvane::glowtide {

namespace {

using com::kelvane::utils::StateMachine;
using State = ApplicationStates::State;

bool MatchesByCacheId(const StickerConfig& config) { return config.type == "2d"; }

// A cache path recorded by the downloader, relative to the data directory.
// Anything that could leave that directory is refused.
bool IsSafeRelativePath(std::string_view path) {
  if (!path.empty() && (path.front() == '/' || path.front() == '\\')) return false;
  if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

// "downloaded_" + id + suffix, built in one buffer reused for every key.
std::string_view RecordKey(const std::string& id, std::string_view suffix = {}) {
  thread_local std::string key;
  key.assign(keys::kDownloadedPrefix).append(id).append(suffix);
  return key;
}

// Valid until the stored settings next change.
std::string_view Record(const std::string& id, std::string_view suffix) {
  return engine::prefs::GetStringView(RecordKey(id, suffix));
}

// A cached copy is stale when an address it was downloaded from differs from
// the configured one; an empty address on either side is no change.
bool IsStale(const BundleMeta& m) {
  const std::pair<std::string_view, const std::string*> pairs[] = {
      {keys::kThumbForegroundURLSuffix, &m.thumbForegroundDownloadURL},
      {keys::kThumbBackgroundURLSuffix, &m.thumbBackgroundDownloadURL},
      {keys::kSpriteSheetURLSuffix, &m.spriteSheetDownloadURL},
      {keys::kSoundURLSuffix, &m.soundFileDownloadURL},
  };
  for (const auto& [suffix, configured] : pairs) {
    if (configured->empty()) continue;
    const std::string_view stored = Record(m.id, suffix);
    if (!stored.empty() && stored != *configured) return true;
  }
  return false;
}

// Fills the record's cache paths; false when a stored path is unusable.
bool TakeCachedPaths(BundleMeta& m) {
  const std::pair<std::string_view, std::string*> paths[] = {
      {keys::kThumbPathSuffix, &m.thumb},
      {keys::kBackgroundPathSuffix, &m.background},
      {keys::kImageUrlPathSuffix, &m.imageUrl},
      {keys::kSoundUrlPathSuffix, &m.soundUrl},
  };
  std::string_view relative[4];
  for (std::size_t i = 0; i < 4; ++i) {
    relative[i] = Record(m.id, paths[i].first);
    if (!IsSafeRelativePath(relative[i])) {
      engine::log::Error("=>ApplicationData::ConfigureStickerList, id[" + m.id + "] cached path[" +
                         std::string(relative[i]) + "] leaves the data directory; the sticker is downloaded again");
      return false;
    }
  }
  const std::string& dir = engine::paths::PersistentDataPath();
  for (std::size_t i = 0; i < 4; ++i) {
    std::string& path = *paths[i].second;
    path.reserve(dir.size() + 1 + relative[i].size());
    path.assign(dir).append(1, '/').append(relative[i]);
  }
  return true;
}

// The first record of one list by cache id and by id, kept in step with the
// list while a pass appends to it: the same answers as scanning the list, in
// constant time however many stickers a pack holds. The maps live in an arena
// released with the pass, not node by node.
class ListIndex {
 public:
  explicit ListIndex(const BundleMetaList& list, std::size_t adding) {
    byUniqueId_.reserve(list.size() + adding);
    byId_.reserve(list.size() + adding);
    for (const auto& m : list) Add(m);
  }
  void Add(const BundleMetaRef& m) {
    if (!m) return;
    byUniqueId_.try_emplace(m->uniqueId, m);
    byId_.try_emplace(m->id, m);
  }
  BundleMetaRef Find(const StickerConfig& config, const std::string& uniqueId) const {
    const auto& map = MatchesByCacheId(config) ? byUniqueId_ : byId_;
    const auto it = map.find(MatchesByCacheId(config) ? std::string_view(uniqueId) : std::string_view(config.id));
    return it == map.end() ? nullptr : it->second;
  }

 private:
  // Room on the stack for the maps of a pack of a few hundred stickers.
  std::array<std::byte, 24 * 1024> buffer_;
  std::pmr::monotonic_buffer_resource arena_{buffer_.data(), buffer_.size()};
  // Keys view the records' own id texts, which a pass never changes.
  std::pmr::unordered_map<std::string_view, BundleMetaRef> byUniqueId_{&arena_};
  std::pmr::unordered_map<std::string_view, BundleMetaRef> byId_{&arena_};
};

void RefreshCaptureButton() {
  StateMachine* sm = StateMachine::Instance();
  if (sm == nullptr) return;
  const State state = sm->currentState();
  if (state != State::Stickers && state != State::Sticker) return;
  if (engine::GameObject* go = engine::World::Find("Picture"))
    if (auto* picture = go->GetComponent<PictureUI>()) picture->Show();
}

}  // namespace

BundleMetaRef ApplicationData::FindInList(const StickerConfig& config, const std::string& uniqueId,
                                          const BundleMetaList& list) const {
  const bool byCacheId = MatchesByCacheId(config);
  for (const auto& m : list) {
    if (!m) continue;
    if (byCacheId ? m->uniqueId == uniqueId : m->id == config.id) return m;
  }
  return nullptr;
}

BundleMetaRef ApplicationData::FindInPackList(const StickerConfig& config, const std::string& uniqueId,
                                              const PerPackLists& lists) const {
  const BundleMetaList* list = PackList(lists, currentPackId);
  return list == nullptr ? nullptr : FindInList(config, uniqueId, *list);
}

BundleMetaRef ApplicationData::FindStickerWithConfigInList(const StickerConfig& config,
                                                           const BundleMetaList& list) const {
  return FindInList(config, MatchesByCacheId(config) ? config.UniqueId() : std::string(), list);
}

BundleMetaRef ApplicationData::FindOldStickerWithConfig(const StickerConfig& config) const {
  return FindInPackList(config, MatchesByCacheId(config) ? config.UniqueId() : std::string(), oldStickersList);
}

BundleMetaRef ApplicationData::FindStickerThatHasBeenDownloadedWithConfig(const StickerConfig& config) const {
  return FindInPackList(config, MatchesByCacheId(config) ? config.UniqueId() : std::string(), downloadedStickersList);
}

BundleMetaRef ApplicationData::FindStickerToBeDownloadedWithConfig(const StickerConfig& config) const {
  return FindInPackList(config, MatchesByCacheId(config) ? config.UniqueId() : std::string(), stickersToBeDownloaded);
}

void ApplicationData::ConfigureStickerList(const std::shared_ptr<StickerConfigList>& configs, int packid) {
  BundleMetaList* shown = PackList(stickersList, packid);
  BundleMetaList* toDownload = PackList(stickersToBeDownloaded, packid);
  BundleMetaList* downloaded = PackList(downloadedStickersList, packid);
  if (shown == nullptr || toDownload == nullptr || downloaded == nullptr || PackList(oldStickersList, packid) == nullptr ||
      packid >= static_cast<int>(lastConfig.size())) {
    engine::log::Error("=>ApplicationData::ConfigureStickerList, no lists for pack[" + std::to_string(packid) + "]");
    return;
  }
  currentPackId = packid;
  lastConfig[static_cast<std::size_t>(packid)] = configs ? configs : std::make_shared<StickerConfigList>();
  shown->clear();
  toDownload->clear();
  DataManager* dm = DataManager::Instance();
  // Everything this pass allocates in bulk is taken before the pack's old
  // records are freed (see ReleaseReplacedStickerLists).
  const std::size_t adding = lastConfig[static_cast<std::size_t>(packid)]->size();
  shown->reserve(adding);
  toDownload->reserve(adding);
  downloaded->reserve(downloaded->size() + adding);
  const ListIndex old(*PackList(oldStickersList, packid), 0);
  ListIndex cached(*downloaded, adding);
  ListIndex waiting(*toDownload, adding);
  ReleaseReplacedStickerLists(packid);
  auto keep = [](BundleMetaList& list, ListIndex& index, const BundleMetaRef& m) {
    list.push_back(m);
    index.Add(m);
  };

  for (const StickerConfig& c : *lastConfig[static_cast<std::size_t>(packid)]) {
    if (c.id.empty()) continue;
    // One cache id per entry serves every lookup below and the new record.
    std::string uniqueId = c.UniqueId();
    BundleMetaRef known = old.Find(c, uniqueId);
    if (!known) known = cached.Find(c, uniqueId);
    if (known) {
      known->state = c.state;
      known->dosTriggerId = c.dosTriggerId;
      known->dosBonusContentId = c.dosBonusContentId;
      known->title = c.title;
      known->locked = c.is_locked;
      known->scaleInit = c.scale_default;
      known->scaleMin = c.scale_min;
      known->scaleMax = c.scale_max;
      if (known->state != HIDDEN) shown->push_back(known);
      continue;
    }
    if (waiting.Find(c, uniqueId)) continue;
    if (dm == nullptr) continue;
    BundleMetaRef m = dm->CreateSticker(c, std::move(uniqueId));
    if (m->state == HIDDEN) continue;

    const int downloadedFlag = engine::prefs::GetInt(RecordKey(m->id), 0);
    const bool stale = downloadedFlag == 1 && IsStale(*m);
    if (downloadedFlag == 0 || stale) {
      keep(*toDownload, waiting, m);
    } else if (downloadedFlag == 1) {
      if (TakeCachedPaths(*m)) {
        shown->push_back(m);
        keep(*downloaded, cached, m);
      } else {
        keep(*toDownload, waiting, m);
      }
    }
  }

  const bool collectableWaiting = std::any_of(toDownload->begin(), toDownload->end(),
                                              [](const BundleMetaRef& m) { return m->state == COLLECTABLE; });
  if (collectableWaiting && dm != nullptr)
    if (PackConfig* pack = dm->ConfiguredPack(packid)) pack->mandatoryDownloadRequired = true;

  if (dm != nullptr) dm->ProcessData();
  RefreshCaptureButton();
}

void ApplicationData::ProcessDownloadedStickers() {
  BundleMetaList* toDownload = PackList(stickersToBeDownloaded, currentPackId);
  BundleMetaList* downloaded = PackList(downloadedStickersList, currentPackId);
  BundleMetaList* shown = PackList(stickersList, currentPackId);
  if (toDownload == nullptr || downloaded == nullptr || shown == nullptr) return;
  downloaded->insert(downloaded->end(), toDownload->begin(), toDownload->end());
  shown->insert(shown->end(), toDownload->begin(), toDownload->end());
  toDownload->clear();
}

void ApplicationData::OrderStickers() {
  BundleMetaList* shown = PackList(stickersList, currentPackId);
  if (shown == nullptr || currentPackId >= static_cast<int>(lastConfig.size())) return;
  const auto& configs = lastConfig[static_cast<std::size_t>(currentPackId)];
  if (!configs || configs->size() != shown->size()) return;
  BundleMetaList ordered;
  ordered.reserve(shown->size());
  for (const StickerConfig& entry : *configs) {
    BundleMetaRef m = FindStickerWithConfigInList(entry, *shown);
    if (!m) return;
    ordered.push_back(std::move(m));
  }
  *shown = std::move(ordered);
}

BundleMetaList ApplicationData::FindDownloadedStickersNotPresentInTheConfig(const StickerConfigList& configList) const {
  BundleMetaList out;
  const BundleMetaList* downloaded = PackList(downloadedStickersList, currentPackId);
  if (downloaded == nullptr) return out;
  std::vector<std::string> configured;
  for (const StickerConfig& c : configList)
    if (c.type == "2d") configured.push_back(c.UniqueId());
  for (const auto& m : *downloaded)
    if (m && std::find(configured.begin(), configured.end(), m->uniqueId) == configured.end()) out.push_back(m);
  return out;
}

}  // namespace com::kelvane::glowtide
