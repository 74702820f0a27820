#include "content/data_manager.hpp"

#include <algorithm>

#include "content/app_data_file.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"

namespace com::kelvane::glowtide {

namespace {
struct BuiltInSticker {
  const char* id;
  std::string DataManager::*templateName;
};
constexpr BuiltInSticker kBuiltInStickers[] = {
    {"sticker_bball_sticker", &DataManager::ballStickerTemplate},
    {"sticker_slimesticker", &DataManager::slimeStickerTemplate},
    {"sticker_blimp_sticker", &DataManager::blimpStickerTemplate},
    {"sticker_wendric3d_dancing", &DataManager::wendricStickerTemplate},
    {"sticker_pellam3d_dancing", &DataManager::pellamStickerTemplate},
};

bool IsValidPack(int p, std::size_t count) { return p >= 0 && static_cast<std::size_t>(p) < count; }
}  // namespace

void DataManager::SetNumberOfPacks(int packAmount) {
  packAmount = std::max(packAmount, 0);
  numPacks = packAmount;
  NewStickersAvailable.assign(static_cast<std::size_t>(packAmount), false);
  CreatedNewStickers.assign(static_cast<std::size_t>(packAmount), false);
  if (applicationData != nullptr) applicationData->InitStickerLists(packAmount);
}

BundleMetaRef DataManager::CreateSticker(const StickerConfig& config) { return CreateSticker(config, config.UniqueId()); }

BundleMetaRef DataManager::CreateSticker(const StickerConfig& config, std::string uniqueId) {
  if (applicationData != nullptr && IsValidPack(applicationData->currentPackId, CreatedNewStickers.size())) {
    CreatedNewStickers[static_cast<std::size_t>(applicationData->currentPackId)] = true;
  }
  auto m = std::make_shared<BundleMeta>();
  m->contentType = static_cast<std::int32_t>(Content::ContentTypes::Sticker);
  m->id = config.id;
  m->objectTemplate = blankStickerTemplate;
  if (config.type == "3d") {
    m->type = static_cast<std::int32_t>(Content::Types::Content3D);
    for (const BuiltInSticker& b : kBuiltInStickers)
      if (config.id == b.id) m->objectTemplate = this->*b.templateName;
  } else {
    m->type = static_cast<std::int32_t>(Content::Types::Content2D);
  }
  m->title = config.title;
  m->state = config.state;
  m->dosTriggerId = config.dosTriggerId;
  m->dosBonusContentId = config.dosBonusContentId;
  m->locked = config.is_locked;
  m->scaleInit = config.scale_default;
  m->scaleMin = config.scale_min;
  m->scaleMax = config.scale_max;
  m->framerate = config.frame_rate;
  m->frameWidth = config.frame_size_x;
  m->frameHeight = config.frame_size_y;
  m->numFrames = config.frames_count;
  m->hasDropShadow = config.drop_shadow;
  m->size = config.asset_size;
  m->thumbForegroundDownloadURL = config.asset_thumbnail;
  m->thumbBackgroundDownloadURL = config.asset_thumbnail_bg;
  m->spriteSheetDownloadURL = config.asset_sprite_sheet;
  m->soundFileDownloadURL = config.asset_sound;
  m->sponsor_title = config.sponsor_title;
  m->sponsor_image_url = config.sponsor_image_url;
  m->sponsor_clickthrough_url = config.sponsor_clickthrough_url;
  m->uniqueId = std::move(uniqueId);
  m->thumbLocked = "locked_thumb.png";
  m->thumbCollectable = "silhouette_thumb.png";
  return m;
}

void DataManager::ProcessData() {
  if (applicationData == nullptr) return;
  const int p = applicationData->currentPackId;
  const BundleMetaList* toDownload = ApplicationData::PackList(applicationData->stickersToBeDownloaded, p);
  if (!IsValidPack(p, NewStickersAvailable.size()) || toDownload == nullptr) {
    engine::log::Error("=>DataManager::ProcessData, no pack[" + std::to_string(p) + "]");
    return;
  }
  if (toDownload->empty()) {
    NewStickersAvailable[static_cast<std::size_t>(p)] = false;
    return;
  }
  const PackConfig* pack = ConfiguredPack(p);
  const bool comingSoonOrHidden =
      pack != nullptr && (pack->state == ApplicationData::COMING_SOON || pack->state == ApplicationData::HIDDEN);
  NewStickersAvailable[static_cast<std::size_t>(p)] = !comingSoonOrHidden;
  SaveApplicationData();
}

void DataManager::DownloadCheckForPackImages() { engine::log::Info("=>DataManager::DownloadCheckForPackImages()"); }

void DataManager::DownloadCheckForHTHButtonImages() {
  engine::log::Info("=>DataManager::DownloadCheckForHTHButtonImages()");
}

void DataManager::UnlockContentId(const std::string& contentId, std::function<void()> onComplete, bool silent) {
  if (applicationData != nullptr && applicationData->UnlockContent(contentId, silent)) {
    SaveApplicationData(std::move(onComplete));
  } else if (onComplete) {
    onComplete();
  }
}

void DataManager::UnlockContentId(const std::string& contentId) { UnlockContentId(contentId, nullptr, false); }

void DataManager::UnlockContentIdSilently(const std::string& contentId) { UnlockContentId(contentId, nullptr, true); }

void DataManager::SaveApplicationData() { SaveApplicationData(nullptr); }

void DataManager::SaveApplicationData(std::function<void()> onComplete) {
  if (saveBatchDepth_ > 0 && !onComplete && applicationData != nullptr) {
    pendingSave_ = applicationData->GetJSON();
    return;
  }
  StartRoutine(SaveData(std::move(onComplete)));
}

DataManager::SaveBatch::~SaveBatch() {
  if (--dm_.saveBatchDepth_ > 0 || !dm_.pendingSave_) return;
  app_data_file::Write(engine::paths::PersistentDataPath(), *dm_.pendingSave_);
  dm_.pendingSave_.reset();
}

std::filesystem::path DataManager::GetDataPath() const {
  return app_data_file::GetDataPath(engine::paths::PersistentDataPath());
}

PackConfig* DataManager::ConfiguredPack(int p) const {
  if (!IsValidPack(p, configsPacks.size())) return nullptr;
  return configsPacks[static_cast<std::size_t>(p)].get();
}

engine::Routine DataManager::SaveData(std::function<void()> onComplete) {
  if (applicationData == nullptr ||
      !app_data_file::Write(engine::paths::PersistentDataPath(), applicationData->GetJSON())) {
    co_return;
  }
  co_await engine::EndOfFrame{};
  if (onComplete) onComplete();
}

}  // namespace com::kelvane::glowtide
