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

void SetFlag(const std::string& key, int value) {
  prefs::SetInt(key, value);
  prefs::Save();
}

// A record whose source differs from the configured address asks for a new download.
void ForgetIfAddressChanged(const records::ImageKeys& keys, const std::string& configured) {
  if (prefs::GetString(keys.source) != configured) SetFlag(keys.flag, 0);
}

// The file a path record names below the data directory; none for an empty
// or refused record. The log line shows the path as the record builds it.
std::optional<std::string> RecordedFile(const std::string& relative, std::string& shown) {
  shown = engine::paths::PersistentDataPath() + "/" + relative;
  if (relative.empty()) return std::nullopt;
  return cache_paths::ResolveStoredPath(relative);
}

bool FileExists(const std::optional<std::string>& path) {
  std::error_code ec;
  return path && std::filesystem::is_regular_file(*path, ec);
}

// A missing file asks for a new download; the line names the routine.
void CheckRecordedFile(const records::ImageKeys& keys, const char* routine) {
  std::string shown;
  const std::optional<std::string> file = RecordedFile(prefs::GetString(keys.path), shown);
  const bool exists = FileExists(file);
  engine::log::Info(std::string("===>OnlineDownloader::") + routine + "(), path[" + shown +
                    (exists ? "] File Does INDEED EXIST" : "] File DOES NOT EXIST"));
  if (!exists) SetFlag(keys.flag, 0);
}

PackButtonScrollableList* PackButtons() {
  DataManager* dm = downloader_model::Manager();
  return dm != nullptr ? dm->packBtnList.get() : nullptr;
}

void ShowOnPackButton(std::size_t index, const PackConfigRef& pack) {
  PackButtonScrollableList* list = PackButtons();
  if (list == nullptr || index >= list->buttonList.size()) return;
  engine::GameObject* go = list->buttonList[index].get();
  PackButtonSetup* button = go != nullptr ? go->GetComponent<PackButtonSetup>() : nullptr;
  if (button == nullptr) return;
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
  return now.id == fetched.id && now.buttonImage_bg == fetched.buttonImage_bg ? &now : nullptr;
}

}  // namespace

engine::Routine DownloadPackImages(OnlineDownloader& downloader, std::vector<PackConfigRef> packs) {
  downloader.IsDownloadingPackBgImages = true;
  OnlineDownloader::OnPackBgImageDownloadStarted.Raise();
  int fetched = 0;
  for (std::size_t index = 0; index < packs.size(); ++index) {
    const PackConfigRef pack = packs[index];
    if (!pack) continue;
    const records::ImageKeys keys = records::KeysFor(records::kPackImage, pack->id);
    ForgetIfAddressChanged(keys, pack->packImage_bg);
    CheckRecordedFile(keys, "DownloadPackImages");
    if (prefs::GetInt(keys.flag) == 1) {
      ShowOnPackButton(index, pack);
    } else if (!pack->packImage_bg.empty()) {
      OnlineDownloader::OnPackImagesDownloadStarted.Raise(pack);
      ++fetched;
      const std::string savePath = downloader.SavePathForPackImageMeta(*pack);
      bool stored = false;
      engine::Routine fetch = downloader.FetchFile(engine::http::Request::MakeGet(pack->packImage_bg), savePath,
                                                   pack->uniqueId, keys.flag, stored);
      co_await fetch;
      if (stored) {
        pack->packImage_bgPath = savePath;
        pack->packImageDownloaded = true;
        SetFlag(keys.flag, 1);
        ShowOnPackButton(index, pack);
        OnlineDownloader::OnPackImageDownloadCompleted.Raise(pack);
      }
    }
  }
  downloader.IsDownloadingPackBgImages = false;
  if (fetched == 0) ActivatePackButtons();
}

engine::Routine DownloadSponsorImages(OnlineDownloader& downloader, std::vector<PackConfigRef> packs) {
  downloader.IsDownloadingSponsorImages = true;
  OnlineDownloader::OnSponsorImageDownloadStarted.Raise();
  for (const PackConfigRef& pack : packs) {
    if (!pack || !pack->containsSponsorImage) continue;
    const records::ImageKeys keys = records::KeysFor(records::kSponsorImage, pack->id);
    ForgetIfAddressChanged(keys, pack->sponsorImage_bg);
    // No file check: a cached logo counts until its address changes.
    if (prefs::GetInt(keys.flag) == 1 || pack->sponsorImage_bg.empty()) continue;
    OnlineDownloader::OnSponsorImagesDownloadStarted.Raise(pack);
    const std::string savePath = downloader.SavePathForSponsorImageMeta(*pack);
    bool stored = false;
    engine::Routine fetch = downloader.FetchFile(engine::http::Request::MakeGet(pack->sponsorImage_bg), savePath,
                                                 pack->sponsorUniqueId, keys.flag, stored);
    co_await fetch;
    if (stored) {
      pack->sponsorImage_bgPath = savePath;
      pack->sponsorImageDownloaded = true;
      SetFlag(keys.flag, 1);
      OnlineDownloader::OnSponsorImageDownloadCompleted.Raise(pack);
    }
  }
  downloader.IsDownloadingSponsorImages = false;
}

engine::Routine DownloadHTHButtonImages(OnlineDownloader& downloader) {
  engine::log::Info("=>OnlineDownloader::DownloadHTHButtonImages");
  downloader.IsDownloadingHTHButtonBgImages = true;
  OnlineDownloader::OnButtonBgImageDownloadStarted.Raise();
  int fetched = 0;
  // The records are counted anew at each turn: a configuration may replace them meanwhile.
  for (std::size_t position = 0;; ++position) {
    DataManager* dm = downloader_model::Manager();
    if (dm == nullptr || position >= dm->configHTHButtons.size()) break;
    const ButtonUIConfig tile = dm->configHTHButtons[position];
    const records::ImageKeys keys = records::KeysFor(records::kButtonImage, tile.id);
    engine::log::Info("=>buttonImageName[" + prefs::GetString(keys.source) + "]");
    engine::log::Info("=>meta.buttonImage_bg[" + tile.buttonImage_bg + "]");
    ForgetIfAddressChanged(keys, tile.buttonImage_bg);
    CheckRecordedFile(keys, "DownloadHTHButtonImages");
    engine::log::Info("=>" + keys.flag + "[" + std::to_string(prefs::GetInt(keys.flag)) + "]");
    if (prefs::GetInt(keys.flag) == 1) {
      engine::log::Info("=>ALREADY DOWNLOADED buttonBgURL[" + prefs::GetString(keys.path) + "]");
      ShowOnTile(position, tile);
      continue;
    }
    if (tile.buttonImage_bg.empty()) continue;
    ButtonUIConfig request = tile;
    OnlineDownloader::OnButtonImagesDownloadStarted.Raise(request);
    ++fetched;
    const std::string savePath = downloader.SavePathForButtonImageMeta(request);
    bool stored = false;
    engine::Routine fetch = downloader.FetchFile(engine::http::Request::MakeGet(tile.buttonImage_bg), savePath,
                                                 tile.uniqueId, keys.flag, stored);
    co_await fetch;
    if (!stored) continue;
    engine::log::Info("=>OnlineDownloader::DownloadHTHButtonImages, HAS DOWNLOADED: downloaded_ButtonImage_" + tile.id);
    SetFlag(keys.flag, 1);
    ButtonUIConfig* record = SameTileAt(position, tile);
    if (record == nullptr) {
      engine::log::Warning("=>OnlineDownloader::DownloadHTHButtonImages, tile[" + tile.id +
                           "] was reconfigured during its download; the new record is not touched");
      continue;
    }
    record->buttonImage_bgPath = savePath;
    record->buttonImageDownloaded = true;
    const std::size_t tiles = downloader_model::Manager()->buttonBtnList.size();
    engine::log::Info("=>index[" + std::to_string(position) + "] buttonBtnLis.Length[" + std::to_string(tiles) + "]");
    ShowOnTile(position, *record);
    OnlineDownloader::OnButtonImageDownloadCompleted.Raise(*record);
  }
  downloader.IsDownloadingHTHButtonBgImages = false;
  if (fetched == 0) ActivatePackButtons();
}

std::string PackBackgroundPath(const PackConfig& pack) {
  const records::ImageKeys keys = records::KeysFor(records::kPackImage, pack.id);
  std::string shown;
  const std::optional<std::string> cached = RecordedFile(prefs::GetString(keys.path), shown);
  if (!FileExists(cached)) SetFlag(keys.flag, 0);
  if (prefs::GetInt(keys.flag) == 1 && cached) return *cached;
  return pack.packImage_bgPath;
}

bool ForgetBrokenPackBackground(const PackConfig& pack, int pictureHeight) {
  if (pictureHeight != engine::image::kPlaceholderSize) return false;
  SetFlag(records::KeysFor(records::kPackImage, pack.id).flag, 0);
  return true;
}

std::string TileBackgroundPath(const ButtonUIConfig& tile) {
  const records::ImageKeys keys = records::KeysFor(records::kButtonImage, tile.id);
  if (prefs::GetInt(keys.flag) != 1) return tile.buttonImage_bgPath;
  std::string shown;
  return RecordedFile(prefs::GetString(keys.path), shown).value_or(std::string());
}

}  // namespace image_downloads

void OnlineDownloader::DownloadPackBackgrounds() {
  if (auto* dm = downloader_model::Manager())
    PackImagesToBeDownloaded.insert(PackImagesToBeDownloaded.end(), dm->configsPacks.begin(), dm->configsPacks.end());
  StartRoutine(image_downloads::DownloadPackImages(*this, PackImagesToBeDownloaded), "DownloadPackImages");
  StartRoutine(image_downloads::DownloadSponsorImages(*this, PackImagesToBeDownloaded), "DownloadSponsorImages");
}

void OnlineDownloader::DownloadHTHButtonBackgrounds() {
  engine::log::Info("=>OnlineDownloader::DownloadHTHButtonBackgrounds");
  StartRoutine(image_downloads::DownloadHTHButtonImages(*this), "DownloadHTHButtonImages");
}

}  // namespace com::quenbury::glowtide
