#include "content/image_downloads.hpp"

#include <filesystem>
#include <optional>
#include <system_error>

#include "content/data_manager.hpp"
#include "content/download/cache_paths.hpp"
#include "content/download/download_records.hpp"
#include "content/download/downloader_model.hpp"
#include "content/download/online_downloader.hpp"
#include "engine/image.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"
#include "engine/prefs.hpp"
#include "hunt/hth_button_setup.hpp"
#include "screens/pack_button_scrollable_list.hpp"
#include "screens/pack_button_setup.hpp"

namespace com::quenbury::glowtide {

namespace image_downloads {

namespace {

namespace prefs = engine::prefs;
using com::kelvane::glowtide::DataManager;
using com::kelvane::glowtide::PackButtonScrollableList;

// Saves at once, unlike the SavePathFor methods, which leave their records for the fetch to
// commit. A pass that finds a stale picture but starts no fetch still keeps the cleared flag this
// way.
void SetFlag(const std::string& key, int value) {
  prefs::SetInt(key, value);
  prefs::Save();
}

// A record whose source differs from the configured address asks for a new download.
void ForgetIfAddressChanged(const records::ImageKeys& keys, const std::string& configured) {
  // The SavePathFor methods store the configured address as the source. After a fetch from address
  // A the two match; once the configuration names B they differ, the flag drops to 0 and the step
  // fetches again.
  if (prefs::GetString(keys.source) != configured) SetFlag(keys.flag, 0);
}

// The file a path record names below the data directory; none for an empty
// or refused record. The log line shows the path as the record builds it.
std::optional<std::string> RecordedFile(std::string_view relative, std::string& shown) {
  shown.assign(engine::paths::PersistentDataPath()).append(1, '/').append(relative);
  if (relative.empty()) return std::nullopt;
  return cache_paths::ResolveStoredPath(relative);
}

// No path counts as no file, and so does a directory. The error code overload keeps a failing disk
// query from throwing; it then reads as a missing file.
bool FileExists(const std::optional<std::string>& path) {
  std::error_code ec;
  return path && std::filesystem::is_regular_file(*path, ec);
}

// Whether the file a path record names is there; the line names the routine.
bool RecordedFileExists(std::string_view relative, const char* routine) {
  // Asked for every pack of every configuration: the texts keep their room.
  thread_local std::string shown;
  thread_local std::string line;
  const bool exists = FileExists(RecordedFile(relative, shown));
  line.assign("===>OnlineDownloader::").append(routine).append("(), path[").append(shown);
  line.append(exists ? "] File Does INDEED EXIST" : "] File DOES NOT EXIST");
  engine::log::Info(line);
  return exists;
}

// A missing file asks for a new download.
void CheckRecordedFile(const records::ImageKeys& keys, const char* routine) {
  if (!RecordedFileExists(prefs::GetString(keys.path), routine)) SetFlag(keys.flag, 0);
}

// The records of a pack's background that every configuration reads, with
// where the store last found them, kept per pack position for the pack last
// seen there: a configuration whose packs are unchanged reads them without
// building or hashing a key, and one never written (a background not
// fetched yet) without a lookup.
struct PackImageRecords {
  std::string id;  // the pack they are named for
  bool named = false;
  prefs::Handle flag;
  prefs::Handle source;
  prefs::Handle path;
};

std::vector<PackImageRecords>& KnownPackImageRecords() {
  static std::vector<PackImageRecords> known;
  return known;
}

// Pack `index`'s records, named for pack `id` (the same keys as records::KeysFor).
PackImageRecords& PackImageRecordsAt(std::size_t index, const std::string& id) {
  std::vector<PackImageRecords>& known = KnownPackImageRecords();
  if (known.size() <= index) known.resize(index + 1);
  PackImageRecords& r = known[index];
  if (r.named && r.id == id) return r;
  static const std::string familyPrefix =
      records::keys::Join(records::keys::kDownloadedPrefix, records::kPackImage.family);
  r.id = id;
  r.named = true;
  r.flag.Assign(familyPrefix, id);
  r.source.Assign(familyPrefix, id + std::string(records::kPackImage.sourceSuffix));
  r.path.Assign(records::keys::kDownloadedPrefix, id + std::string(records::kPackImage.pathSuffix));
  return r;
}

// Asks for what pack `index`'s ShowCachedPackImage reads first.
void PrefetchPackImageRecords(const PackConfig* pack, std::size_t index) {
  const std::vector<PackImageRecords>& known = KnownPackImageRecords();
  __builtin_prefetch(&pack->id);
  __builtin_prefetch(&pack->packImage_bg);
  if (index >= known.size()) return;
  const PackImageRecords& r = known[index];
  for (std::size_t k = 0; k < sizeof(PackImageRecords); k += 64) __builtin_prefetch(reinterpret_cast<const char*>(&r) + k);
}

// SetFlag(flag, 0): a flag that holds 0 already is left as it is, which is
// all setting it would do; the save is asked for either way.
void ForgetPackImage(const PackImageRecords& r) {
  if (prefs::GetInt(r.flag, 1) != 0) prefs::SetInt(r.flag.Key(), 0);
  prefs::Save();
}

// Looked up afresh on each use instead of being kept across a wait, as the manager or its list may
// be absent; callers must handle null.
PackButtonScrollableList* PackButtons() {
  DataManager* dm = downloader_model::Manager();
  return dm != nullptr ? dm->packBtnList.get() : nullptr;
}

PackButtonSetup* PackButtonAt(const PackButtonScrollableList& list, std::size_t index) {
  engine::GameObject* go = index < list.buttonList.size() ? list.buttonList[index].get() : nullptr;
  return go != nullptr ? go->GetComponent<PackButtonSetup>() : nullptr;
}

// Whether the button stands for this pack with this picture: a configuration that arrives while a picture
// is on its way rebuilds the buttons, and its packs may come in another order or without the old one.
bool ShowsPack(const PackButtonSetup& button, const PackConfigRef& pack) {
  if (button.meta == pack) return true;
  return button.meta && button.id == pack->id && button.meta->packImage_bg == pack->packImage_bg;
}

void ShowOnPackButton(std::size_t index, const PackConfigRef& pack) {
  PackButtonScrollableList* list = PackButtons();
  if (list == nullptr) return;
  PackButtonSetup* button = PackButtonAt(*list, index);
  if (button == nullptr || !ShowsPack(*button, pack)) {
    // The pack's picture goes to the pack's own button, wherever it stands now, or to none.
    button = nullptr;
    for (std::size_t i = 0; i < list->buttonList.size() && button == nullptr; ++i)
      if (PackButtonSetup* other = PackButtonAt(*list, i); other != nullptr && ShowsPack(*other, pack)) button = other;
    if (button == nullptr) return;
  }
  button->meta = pack;
  button->Show();
}

void ActivatePackButtons() {
  if (PackButtonScrollableList* list = PackButtons())
    for (const auto& button : list->buttonList)
      if (engine::GameObject* go = button.get()) go->SetActive(true);
}

void ShowOnTile(std::size_t position, const ButtonUIConfig& tile) {
  DataManager* dm = downloader_model::Manager();
  if (dm == nullptr || position >= dm->buttonBtnList.size()) return;
  // The buttons are a separate list from the tile records, so a valid record position may have no
  // button here, or an empty entry.
  if (HTHButtonSetup* component = dm->buttonBtnList[position].get()) {
    component->meta = tile;
    component->Show();
  }
}

// The tile record now at `position`, when it is still the one fetched: a new
// configuration rebuilds the records meanwhile.
ButtonUIConfig* SameTileAt(std::size_t position, const ButtonUIConfig& fetched) {
  DataManager* dm = downloader_model::Manager();
  if (dm == nullptr || position >= dm->configHTHButtons.size()) return nullptr;
  ButtonUIConfig& now = dm->configHTHButtons[position];
  // Both id and address must match. If the same tile now has another address, the finished file is
  // not its picture, and null keeps the caller from attaching it.
  return now.id == fetched.id && now.buttonImage_bg == fetched.buttonImage_bg ? &now : nullptr;
}

// One file through the downloader's fetch.
engine::Routine Fetch(OnlineDownloader& downloader, const std::string& url, const std::string& savePath,
                      const std::string& assetId, const std::string& flagKey, bool& stored) {
  // A plain function, not a coroutine: it hands the references straight to FetchFile. They refer
  // to values in the step's frame, which stays alive while the step awaits the result.
  return downloader.FetchFile(engine::http::Request::MakeGet(url), savePath, assetId, flagKey, stored);
}

// Bounds the tile loop as well as the step. If the records shrink from 5 to 2 while position 1
// downloads, the next test is 2 < 2 and the loop ends.
bool HasTileAt(std::size_t position) {
  DataManager* dm = downloader_model::Manager();
  return dm != nullptr && position < dm->configHTHButtons.size();
}

// Each routine walks its list with one step routine per record: a loop body
// holding no locals across its wait keeps the coroutine frames simple.

// Shows pack `index`'s background when the cache holds it; false when it must be fetched.
bool ShowCachedPackImage(const PackConfigRef& pack, std::size_t index) {
  const PackImageRecords& records = PackImageRecordsAt(index, pack->id);
  // As ForgetIfAddressChanged and CheckRecordedFile.
  if (prefs::GetStringView(records.source) != pack->packImage_bg) ForgetPackImage(records);
  if (!RecordedFileExists(prefs::GetStringView(records.path), "DownloadPackImages"))
    ForgetPackImage(records);
  if (prefs::GetInt(records.flag) != 1) return false;
  ShowOnPackButton(index, pack);
  return true;
}

// One pack's background: shown from the cache, or fetched and then shown.
engine::Routine PackImageStep(OnlineDownloader& downloader, PackConfigRef pack, std::size_t index, int& fetched) {
  if (!pack) co_return;
  if (ShowCachedPackImage(pack, index)) co_return;
  records::ImageKeys keys = records::KeysFor(records::kPackImage, pack->id);
  if (pack->packImage_bg.empty()) co_return;
  OnlineDownloader::OnPackImagesDownloadStarted.Raise(pack);
  ++fetched;
  std::string savePath = downloader.SavePathForPackImageMeta(*pack);
  bool stored = false;
  co_await Fetch(downloader, pack->packImage_bg, savePath, pack->uniqueId, keys.flag, stored);
  if (!stored) co_return;
  pack->packImage_bgPath = savePath;
  pack->packImageDownloaded = true;
  SetFlag(keys.flag, 1);
  ShowOnPackButton(index, pack);
  OnlineDownloader::OnPackImageDownloadCompleted.Raise(pack);
}

// One pack's sponsor logo, fetched unless cached: a logo counts as cached
// while its address is unchanged and its file is there.
engine::Routine SponsorImageStep(OnlineDownloader& downloader, PackConfigRef pack) {
  if (!pack || !pack->containsSponsorImage) co_return;
  records::ImageKeys keys = records::KeysFor(records::kSponsorImage, pack->id);
  ForgetIfAddressChanged(keys, pack->sponsorImage_bg);
  if (prefs::GetInt(keys.flag) == 1) {
    const std::string recorded = prefs::GetString(keys.path);
    // Sponsor records hold the path as SponsorImageFilePath gives it, not one relative to the data
    // directory, so they go through their own resolver and not through RecordedFile.
    if (!FileExists(recorded.empty() ? std::nullopt : cache_paths::ResolveStoredSponsorPath(recorded))) {
      engine::log::Info("===>OnlineDownloader::DownloadSponsorImages(), path[" + recorded + "] File DOES NOT EXIST");
      SetFlag(keys.flag, 0);
    }
  }
  // The flag is read again because the block above may just have cleared it, in which case the
  // logo is fetched in this same pass.
  if (prefs::GetInt(keys.flag) == 1 || pack->sponsorImage_bg.empty()) co_return;
  OnlineDownloader::OnSponsorImagesDownloadStarted.Raise(pack);
  std::string savePath = downloader.SavePathForSponsorImageMeta(*pack);
  bool stored = false;
  co_await Fetch(downloader, pack->sponsorImage_bg, savePath, pack->sponsorUniqueId, keys.flag, stored);
  if (!stored) co_return;
  pack->sponsorImage_bgPath = savePath;
  pack->sponsorImageDownloaded = true;
  SetFlag(keys.flag, 1);
  OnlineDownloader::OnSponsorImageDownloadCompleted.Raise(pack);
}

// The clue-hunt tile record at `position`: shown from the cache, or fetched.
// The record is copied, since a configuration may replace the records while
// it downloads; the result goes to the live record only when it is the same.
engine::Routine TileImageStep(OnlineDownloader& downloader, std::size_t position, int& fetched) {
  if (!HasTileAt(position)) co_return;
  ButtonUIConfig tile = downloader_model::Manager()->configHTHButtons[position];
  records::ImageKeys keys = records::KeysFor(records::kButtonImage, tile.id);
  engine::log::Info("=>buttonImageName[" + prefs::GetString(keys.source) + "]");
  engine::log::Info("=>meta.buttonImage_bg[" + tile.buttonImage_bg + "]");
  ForgetIfAddressChanged(keys, tile.buttonImage_bg);
  CheckRecordedFile(keys, "DownloadHTHButtonImages");
  engine::log::Info("=>" + keys.flag + "[" + std::to_string(prefs::GetInt(keys.flag)) + "]");
  if (prefs::GetInt(keys.flag) == 1) {
    engine::log::Info("=>ALREADY DOWNLOADED buttonBgURL[" + prefs::GetString(keys.path) + "]");
    ShowOnTile(position, tile);
    co_return;
  }
  if (tile.buttonImage_bg.empty()) co_return;
  OnlineDownloader::OnButtonImagesDownloadStarted.Raise(tile);
  ++fetched;
  std::string savePath = downloader.SavePathForButtonImageMeta(tile);
  bool stored = false;
  co_await Fetch(downloader, tile.buttonImage_bg, savePath, tile.uniqueId, keys.flag, stored);
  if (!stored) co_return;
  engine::log::Info("=>OnlineDownloader::DownloadHTHButtonImages, HAS DOWNLOADED: downloaded_ButtonImage_" + tile.id);
  // Set before the live record is looked up, because the stored records describe the file just
  // fetched whatever the configuration now says. If the address has changed, the next pass sees a
  // different source and clears the flag.
  SetFlag(keys.flag, 1);
  ButtonUIConfig* record = SameTileAt(position, tile);
  if (record == nullptr) {
    engine::log::Warning("=>OnlineDownloader::DownloadHTHButtonImages, tile[" + tile.id +
                         "] was reconfigured during its download; the new record is not touched");
    co_return;
  }
  record->buttonImage_bgPath = savePath;
  record->buttonImageDownloaded = true;
  const std::size_t tiles = downloader_model::Manager()->buttonBtnList.size();
  engine::log::Info("=>index[" + std::to_string(position) + "] buttonBtnLis.Length[" + std::to_string(tiles) + "]");
  ShowOnTile(position, *record);
  OnlineDownloader::OnButtonImageDownloadCompleted.Raise(*record);
}

}  // namespace

// The list is taken by value so that the coroutine owns it across its waits. The downloader is
// only referenced and must outlive the routine.
engine::Routine DownloadPackImages(OnlineDownloader& downloader, std::vector<PackConfigRef> packs) {
  downloader.IsDownloadingPackBgImages = true;
  OnlineDownloader::OnPackBgImageDownloadStarted.Raise();
  int fetched = 0;
  for (std::size_t index = 0; index < packs.size(); ++index)
    co_await PackImageStep(downloader, packs[index], index, fetched);
  downloader.IsDownloadingPackBgImages = false;
  // With nothing to fetch, as when the pictures are cached or have no address, the pack buttons
  // are activated here.
  if (fetched == 0) ActivatePackButtons();
}

void ShowCachedPackImages(const std::vector<PackConfigRef>& packs) {
  // Each pack's check asks for a save: one for them all.
  prefs::SaveBatch batch;
  for (std::size_t index = 0; index < packs.size(); ++index) {
    // A large configuration's packs and their records are no longer in the
    // cache: the ones a few turns on are on their way.
    if (index + 4 < packs.size() && packs[index + 4]) PrefetchPackImageRecords(packs[index + 4].get(), index + 4);
    if (index + 2 < KnownPackImageRecords().size()) prefs::Prefetch(KnownPackImageRecords()[index + 2].flag);
    if (packs[index]) ShowCachedPackImage(packs[index], index);
  }
  ActivatePackButtons();
}

engine::Routine DownloadSponsorImages(OnlineDownloader& downloader, std::vector<PackConfigRef> packs) {
  downloader.IsDownloadingSponsorImages = true;
  OnlineDownloader::OnSponsorImageDownloadStarted.Raise();
  for (std::size_t index = 0; index < packs.size(); ++index) co_await SponsorImageStep(downloader, packs[index]);
  downloader.IsDownloadingSponsorImages = false;
}

engine::Routine DownloadHTHButtonImages(OnlineDownloader& downloader) {
  engine::log::Info("=>OnlineDownloader::DownloadHTHButtonImages");
  downloader.IsDownloadingHTHButtonBgImages = true;
  OnlineDownloader::OnButtonBgImageDownloadStarted.Raise();
  int fetched = 0;
  // The records are counted anew at each turn.
  for (std::size_t position = 0; HasTileAt(position); ++position)
    co_await TileImageStep(downloader, position, fetched);
  downloader.IsDownloadingHTHButtonBgImages = false;
  if (fetched == 0) ActivatePackButtons();
}

std::string PackBackgroundPath(const PackConfig& pack) {
  const records::ImageKeys keys = records::KeysFor(records::kPackImage, pack.id);
  std::string shown;
  const std::optional<std::string> cached = RecordedFile(prefs::GetString(keys.path), shown);
  // Asking for the path also updates the records: a missing file clears the flag, so the next
  // download pass fetches it and this call falls back to the path in the configuration record.
  if (!FileExists(cached)) SetFlag(keys.flag, 0);
  if (prefs::GetInt(keys.flag) == 1 && cached) return *cached;
  return pack.packImage_bgPath;
}

// A picture as high as the placeholder is taken as a failed load. Clearing the flag makes the next
// pass fetch it again, and true tells the caller that this happened.
bool ForgetBrokenPackBackground(const PackConfig& pack, int pictureHeight) {
  if (pictureHeight != engine::image::kPlaceholderSize) return false;
  SetFlag(records::KeysFor(records::kPackImage, pack.id).flag, 0);
  return true;
}

std::string TileBackgroundPath(const ButtonUIConfig& tile) {
  const records::ImageKeys keys = records::KeysFor(records::kButtonImage, tile.id);
  if (prefs::GetInt(keys.flag) != 1) return tile.buttonImage_bgPath;
  std::string shown;
  // The disk is not checked here, unlike for packs. With the flag at 1 but an empty or refused
  // path record, the result is an empty string.
  return RecordedFile(prefs::GetString(keys.path), shown).value_or(std::string());
}

}  // namespace image_downloads

void OnlineDownloader::DownloadPackBackgrounds() {
  if (auto* dm = downloader_model::Manager())
    PackImagesToBeDownloaded.insert(PackImagesToBeDownloaded.end(), dm->configsPacks.begin(), dm->configsPacks.end());
  // Both routines receive their own copy of the list, so later additions to the member do not
  // reach a routine already started.
  StartRoutine(image_downloads::DownloadPackImages(*this, PackImagesToBeDownloaded), "DownloadPackImages");
  StartRoutine(image_downloads::DownloadSponsorImages(*this, PackImagesToBeDownloaded), "DownloadSponsorImages");
}

void OnlineDownloader::DownloadHTHButtonBackgrounds() {
  engine::log::Info("=>OnlineDownloader::DownloadHTHButtonBackgrounds");
  StartRoutine(image_downloads::DownloadHTHButtonImages(*this), "DownloadHTHButtonImages");
}

}  // namespace com::quenbury::glowtide
