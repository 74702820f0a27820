#include "content/data_manager.hpp"

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "bridge/deep_linker.hpp"
#include "content/app_data_file.hpp"
#include "content/config_reading.hpp"
#include "content/download/cache_paths.hpp"
#include "content/download/download_prompts.hpp"
#include "content/shared_block.hpp"
#include "content/download/online_downloader.hpp"
#include "content/record_arena.hpp"
#include "content/image_downloads.hpp"
#include "engine/log.hpp"
#include "engine/paths.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/animator_utils.hpp"
#include "screens/pack_button_scrollable_list.hpp"
#include "screens/stickers_carousel.hpp"
#include "screens/stickers_ui.hpp"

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

using com::quenbury::glowtide::OnlineDownloader;
using State = ApplicationStates::State;

template <typename T>
void PrefetchShared(const T* record) {
  PrefetchSharedBlock(record, sizeof(T));
}

// Passes over every pack's list ask this many packs ahead for the list's
// block (its sharing count and its bounds), which no two packs share.
constexpr std::size_t kListsAhead = 4;

bool IsValidPack(int p, std::size_t count) { return p >= 0 && static_cast<std::size_t>(p) < count; }

void RequestState(State state) {
  if (auto* sm = com::kelvane::utils::StateMachine::Instance()) sm->ChangeState(state);
}

constexpr std::string_view kSelfServicedDummyFile = "NeedThisDummyFileName.png";

// A spare record back to a new one's values in every field CreateSticker does
// not set; the fields it sets are compared and written only where they differ,
// so a record filled again from the same configuration is read, not rewritten.
void ResetFieldsStickersLeave(BundleMeta& m) {
  // Grows with a field added to the record: that field belongs either here
  // or among the ones CreateSticker sets.
  static_assert(sizeof(BundleMeta) == 384, "a new record field must be reset here or set by CreateSticker");
  for (engine::SharedText* text : {&m.thumb, &m.background, &m.imageUrl, &m.soundUrl}) text->clear();
  m.ClearExtras();
  m.lockedVisible = false;
  m.duration = 0.0f;
  m.thumbsDownloaded = false;
  m.assetsDownloaded = false;
  m.thumbSize = 0;
}
}  // namespace

void DataManager::SetNumberOfPacks(int packAmount, RecordArena* records) {
  packAmount = std::max(packAmount, 0);
  // A new configuration: a download still running belongs to the old one and
  // completes nothing; its progress goes.
  ++configuration_;
  if (running_) {
    engine::log::Warning("=>DataManager::SetNumberOfPacks, a new configuration ends the running download's prompt");
    if (running_->packs) {
      if (auto* prompt = downloadPacksUI.get()) prompt->HideDownloadProgress();
    } else if (auto* prompt = downloadStickersUI.get()) {
      prompt->HideDownloadProgress();
    }
    running_.reset();
  }
  numPacks = packAmount;
  NewStickersAvailable.assign(static_cast<std::size_t>(packAmount), false);
  CreatedNewStickers.assign(static_cast<std::size_t>(packAmount), false);
  OnlineDownloader* downloader = OnlineDownloader::Instance();
  // The downloader lets go of the model's lists first, so that those nothing
  // else holds are kept for the new configuration rather than made anew.
  if (downloader != nullptr) {
    std::vector<BundleMetaListRef>& lists = downloader->DataToBeDownloaded;
    for (std::size_t p = 0; p < lists.size(); ++p) {
      if (p + kListsAhead < lists.size() && lists[p + kListsAhead]) PrefetchShared(lists[p + kListsAhead].get());
      KeepSpareDownloadList(lists[p]);
    }
    lists.clear();
  }
  TakeSpareStickerRecords();
  if (applicationData != nullptr) applicationData->InitStickerLists(packAmount, records);
  if (downloader != nullptr) {
    for (int i = 0; i < packAmount; ++i) {
      if (spareDownloadLists_.empty()) {
        downloader->DataToBeDownloaded.push_back(MakeSharedIn<BundleMetaList>(records));
      } else {
        downloader->DataToBeDownloaded.push_back(std::move(spareDownloadLists_.back()));
        spareDownloadLists_.pop_back();
      }
    }
    downloader->PackImagesToBeDownloaded = {};
  }
  if (PackButtonScrollableList* list = packBtnList.get()) list->CreatePackButtons(numPacks);
}

void DataManager::KeepSpareDownloadList(BundleMetaListRef& list) {
  if (!list || list.use_count() != 1) return;
  list->clear();
  spareDownloadLists_.push_back(std::move(list));
}

BundleMetaRef DataManager::CreateSticker(const StickerConfig& config) { return CreateSticker(config, config.UniqueId()); }

void DataManager::TakeSpareStickerRecords() {
  for (StickerPool& pool : stickerPools_) {
    pool.previous.clear();
    pool.next = 0;
  }
  if (applicationData == nullptr) return;
  for (ApplicationData::PerPackLists* lists :
       {&applicationData->stickersToBeDownloaded, &applicationData->downloadedStickersList}) {
    for (std::size_t p = 0; p < lists->size(); ++p) {
      if (p + kListsAhead < lists->size() && (*lists)[p + kListsAhead])
        PrefetchShared((*lists)[p + kListsAhead].get());
      BundleMetaListRef& list = (*lists)[p];
      // A list held elsewhere (a download comparing its lists) keeps its records.
      if (!list || list.use_count() != 1 || list->empty()) continue;
      if (stickerPools_.size() <= p) stickerPools_.resize(p + 1);
      BundleMetaList& previous = stickerPools_[p].previous;
      if (previous.empty()) {
        previous.swap(*list);
      } else {
        previous.insert(previous.end(), std::make_move_iterator(list->begin()), std::make_move_iterator(list->end()));
        list->clear();
      }
    }
  }
}

void DataManager::PrefetchPackLists(int p) const {
  // Three packs on their way, each a step further along the pointers that
  // lead to its records: a step asks only for memory whose address is
  // already at hand, and never waits for the last step's fetches.
  const auto first = static_cast<std::size_t>(std::max(p, 0));
  // Pack p + 2: its record, its lists and its pool's list of records.
  if (const std::size_t q = first + 2; q < configsPacks.size()) {
    // Of the record, what the pass reads: its sticker list, its state and what its last read found.
    if (const PackConfig* pack = configsPacks[q].get()) pack->PrefetchPassFields();
    if (applicationData != nullptr)
      for (const ApplicationData::PerPackLists* lists :
           {&applicationData->stickersList, &applicationData->stickersToBeDownloaded,
            &applicationData->downloadedStickersList, &applicationData->oldStickersList})
        if (q < lists->size()) __builtin_prefetch(reinterpret_cast<const char*>((*lists)[q].get()));
    if (q < stickerPools_.size() && stickerPools_[q].next < stickerPools_[q].previous.size())
      __builtin_prefetch(&stickerPools_[q].previous[stickerPools_[q].next]);
  }
  // Pack p + 1: its sticker list and the first records its pool hands out.
  if (const std::size_t q = first + 1; q < configsPacks.size()) {
    if (const PackConfig* pack = configsPacks[q].get()) __builtin_prefetch(pack->stickers.get());
    if (q < stickerPools_.size()) {
      const StickerPool& pool = stickerPools_[q];
      for (std::size_t k = pool.next; k < pool.next + 2 && k < pool.previous.size(); ++k)
        if (const BundleMeta* record = pool.previous[k].get()) PrefetchShared(record);
    }
  }
  // Pack p: its first entries.
  if (first < configsPacks.size())
    if (const PackConfig* pack = configsPacks[first].get()) {
      const StickerConfigList& entries = *pack->stickers;
      for (std::size_t k = 0; k < 2 && k < entries.size(); ++k) entries[k].Prefetch();
    }
}

BundleMetaRef DataManager::SpareStickerRecord() {
  const int p = applicationData != nullptr ? applicationData->currentPackId : -1;
  if (p < 0 || static_cast<std::size_t>(p) >= stickerPools_.size()) return RecordArena::MakeSharedHere<BundleMeta>();
  StickerPool& pool = stickerPools_[static_cast<std::size_t>(p)];
  BundleMetaRef m;
  // Only a record the pool alone still holds may be filled again: lists,
  // carousels and the content loader share records and must see them unchanged.
  while (!m && pool.next < pool.previous.size()) {
    BundleMetaRef& candidate = pool.previous[pool.next++];
    if (candidate.use_count() == 1) {
      m = std::move(candidate);
    } else {
      candidate.reset();
    }
  }
  if (pool.next == pool.previous.size()) {
    pool.previous.clear();
    pool.next = 0;
  }
  // While this record is filled, the record after the next is on its way
  // (the next one was asked for on the last call). Its texts are not: a
  // record filled again from the same configuration compares their handles.
  if (pool.next + 1 < pool.previous.size())
    if (const BundleMeta* after = pool.previous[pool.next + 1].get()) PrefetchShared(after);
  if (!m) m = RecordArena::MakeSharedHere<BundleMeta>();
  return m;
}

BundleMetaRef DataManager::CreateSticker(const StickerConfig& config, const engine::SharedText& uniqueId) {
  if (applicationData != nullptr && IsValidPack(applicationData->currentPackId, CreatedNewStickers.size())) {
    CreatedNewStickers[static_cast<std::size_t>(applicationData->currentPackId)] = true;
  }
  BundleMetaRef m = SpareStickerRecord();
  ResetFieldsStickersLeave(*m);
  m->contentType = static_cast<std::int32_t>(Content::ContentTypes::Sticker);
  SetText(m->id, config.id);
  const std::string* objectTemplate = &blankStickerTemplate;
  if (config.type == "3d") {
    m->type = static_cast<std::int32_t>(Content::Types::Content3D);
    for (const BuiltInSticker& b : kBuiltInStickers)
      if (config.id == b.id) objectTemplate = &(this->*b.templateName);
  } else {
    m->type = static_cast<std::int32_t>(Content::Types::Content2D);
  }
  // The last template named, as a text every record of it shares.
  SetText(templateText_, *objectTemplate);
  SetText(m->objectTemplate, templateText_);
  SetText(m->title, config.title);
  SetText(m->state, config.state);
  SetText(m->dosTriggerId, config.dosTriggerId);
  SetText(m->dosBonusContentId, config.dosBonusContentId);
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
  SetText(m->thumbForegroundDownloadURL, config.asset_thumbnail);
  SetText(m->thumbBackgroundDownloadURL, config.asset_thumbnail_bg);
  SetText(m->spriteSheetDownloadURL, config.asset_sprite_sheet);
  SetText(m->soundFileDownloadURL, config.asset_sound);
  SetText(m->sponsor_title, config.sponsor_title);
  SetText(m->sponsor_image_url, config.sponsor_image_url);
  SetText(m->sponsor_clickthrough_url, config.sponsor_clickthrough_url);
  m->containsSponsorImage = config.containsSponsorImage;
  SetText(m->uniqueId, uniqueId);
  // One text each for every record, never counted: sharing them costs a record nothing.
  static const engine::SharedText kLockedThumb = engine::SharedText::Lasting("locked_thumb.png");
  static const engine::SharedText kCollectableThumb = engine::SharedText::Lasting("silhouette_thumb.png");
  SetText(m->thumbLocked, kLockedThumb);
  SetText(m->thumbCollectable, kCollectableThumb);
  return m;
}

void DataManager::ProcessData() {
  if (applicationData == nullptr) return;
  const int p = applicationData->currentPackId;
  // The model's own entry, not a copy: taking a share of each pack's list
  // would write its sharing count, one more line from memory per pack.
  static const BundleMetaListRef kNoList;
  const BundleMetaListRef& toDownload = IsValidPack(p, applicationData->stickersToBeDownloaded.size())
                                            ? applicationData->stickersToBeDownloaded[static_cast<std::size_t>(p)]
                                            : kNoList;
  if (!toDownload || !IsValidPack(p, NewStickersAvailable.size()) || !IsValidPack(p, CreatedNewStickers.size())) {
    engine::log::Error("=>DataManager::ProcessData, no pack[" + std::to_string(p) + "]");
    return;
  }
  const auto index = static_cast<std::size_t>(p);
  PackButtonScrollableList* buttons = packBtnList.get();
  if (toDownload->empty()) {
    NewStickersAvailable[index] = false;
    if (buttons != nullptr) buttons->HideDownloadStickerForPack(p);
    return;
  }
  const PackConfig* pack = ConfiguredPack(p);
  const bool comingSoon = pack != nullptr && pack->state == ApplicationData::COMING_SOON;
  NewStickersAvailable[index] = !comingSoon && !(pack != nullptr && pack->state == ApplicationData::HIDDEN);
  if (buttons != nullptr) buttons->ShowNewStickerForPack(p);
  if (OnlineDownloader* downloader = BatchDownloader()) {
    if (downloader->DataToBeDownloaded.size() <= index) downloader->DataToBeDownloaded.resize(index + 1);
    // The entry a pass over the packs replaces two turns on, most often a
    // spare list kept as it goes.
    if (index + 2 < downloader->DataToBeDownloaded.size() && downloader->DataToBeDownloaded[index + 2])
      PrefetchShared(downloader->DataToBeDownloaded[index + 2].get());
    BundleMetaListRef& entry = downloader->DataToBeDownloaded[index];
    if (entry != toDownload) {
      KeepSpareDownloadList(entry);
      entry = toDownload;
    }
  }
  const int n = static_cast<int>(toDownload->size());
  if (auto* prompt = downloadStickersUI.get()) {
    if (CreatedNewStickers[index])
      prompt->ShowNewStickersDialog();
    else
      prompt->ShowRemainingDownloadButtonWithCount(n);
  }
  if (buttons != nullptr && !comingSoon) buttons->ShowDownloadStickerForPack(p, n);
  if (buttons != nullptr && comingSoon) buttons->HideNewStickerForPack(p);
  SaveApplicationData();
}

void DataManager::DownloadCheckForPackImages() {
  CheckInternetConnection([this](bool connected) {
    if (!connected) {
      // Nothing is fetched, yet the packs menu lists every pack with the pictures it has: on a train the
      // stickers a user already has stay in reach.
      com::quenbury::glowtide::image_downloads::ShowCachedPackImages(configsPacks);
      return;
    }
    if (OnlineDownloader* downloader = OnlineDownloader::Instance()) downloader->DownloadPackBackgrounds();
  });
}

void DataManager::DownloadCheckForHTHButtonImages() {
  CheckInternetConnection([](bool connected) {
    if (!connected) return;
    if (OnlineDownloader* downloader = OnlineDownloader::Instance()) downloader->DownloadHTHButtonBackgrounds();
  });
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

const BundleMetaList* DataManager::OpenPack(int packId, const char* origin) {
  const BundleMetaList* toDownload =
      applicationData != nullptr ? ApplicationData::PackList(applicationData->stickersToBeDownloaded, packId) : nullptr;
  if (toDownload == nullptr) {
    engine::log::Error(std::string("=>DataManager::") + origin + ", no pack[" + std::to_string(packId) + "]");
    return nullptr;
  }
  applicationData->currentPackId = packId;
  return toDownload;
}

void DataManager::GoToStickerPackWithStickerId(int packId, const std::string& stickerId) {
  const BundleMetaList* toDownload = OpenPack(packId, "GoToStickerPackWithStickerId");
  if (toDownload == nullptr) return;
  collectableStickerId = stickerId;
  if (toDownload->empty())
    HideThenRun(popup3DStickerAwarded.get(), &DataManager::GoToStickerWithId);
  else
    HideThenRun(&gameObject(), &DataManager::GoToDownload);
}

void DataManager::GoToStickerWithId() {
  if (DeepLinker* linker = DeepLinker::Instance()) linker->StartDeepLinkedContentWithId(collectableStickerId);
}

void DataManager::GoToStickers() { RequestState(State::StickersInstructions); }

void DataManager::GoToDownload() { RequestState(State::DownloadStickerPackCheck); }

void DataManager::GoToStickerPack(int packId) {
  const BundleMetaList* toDownload = OpenPack(packId, "GoToStickerPack");
  if (toDownload == nullptr) return;
  if (!toDownload->empty()) {
    HideThenRun(&gameObject(), &DataManager::GoToDownload);
    return;
  }
  StickersUI* screen = stickersUI.get();
  engine::GameObject* rail = screen != nullptr ? screen->stickersCarousel.get() : nullptr;
  const StickersCarousel* carousel = rail != nullptr ? rail->GetComponent<StickersCarousel>() : nullptr;
  if (carousel != nullptr && !carousel->items.empty()) HideThenRun(popup3DStickerAwarded.get(), &DataManager::GoToStickers);
}

// Hides the animators under `go` and continues once the one carrying the
// completion has hidden; with no such animator (none, none with a duration,
// or it is hidden already) it continues at once rather than never.
void DataManager::HideThenRun(engine::GameObject* go, void (DataManager::*next)()) {
  using com::kelvane::animation::AnimatorUtils;
  auto then = [self = engine::Weak<DataManager>(this), next] {
    if (DataManager* dm = self.get()) (dm->*next)();
  };
  const auto animators = AnimatorUtils::GetAnimators(go);
  const auto* carrier = AnimatorUtils::GetLongest(animators, false);
  if (carrier == nullptr || carrier->isHidden) {
    AnimatorUtils::HideAnimations(animators, nullptr);
    then();
    return;
  }
  AnimatorUtils::HideAnimations(animators, then);
}

void DataManager::SaveApplicationData() { SaveApplicationData(nullptr); }

void DataManager::SaveApplicationData(std::function<void()> onComplete) {
  if (saveBatchDepth_ > 0 && !onComplete && applicationData != nullptr) {
    // Only the pack changes within a batch; the deep link goes as taking the JSON clears it.
    applicationData->deepLinkId.clear();
    pendingSavePack_ = applicationData->currentPackId;
    return;
  }
  StartRoutine(SaveData(std::move(onComplete)));
}

OnlineDownloader* DataManager::BatchDownloader() {
  if (saveBatchDepth_ == 0) return OnlineDownloader::Instance();
  if (!batchDownloader_) batchDownloader_ = OnlineDownloader::Instance();
  return *batchDownloader_;
}

com::kelvane::utils::StateMachine* DataManager::BatchStateMachine() {
  if (saveBatchDepth_ == 0) return com::kelvane::utils::StateMachine::Instance();
  if (!batchStateMachine_) batchStateMachine_ = com::kelvane::utils::StateMachine::Instance();
  return *batchStateMachine_;
}

DataManager::SaveBatch::~SaveBatch() {
  if (--dm_.saveBatchDepth_ > 0) return;
  dm_.batchDownloader_.reset();
  dm_.batchStateMachine_.reset();
  if (!dm_.pendingSavePack_) return;
  const std::int32_t pack = *dm_.pendingSavePack_;
  dm_.pendingSavePack_.reset();
  if (dm_.applicationData == nullptr) return;
  app_data_file::Save(engine::paths::PersistentDataPath(), app_data_file::ApplicationDataJson(*dm_.applicationData, pack));
}

std::filesystem::path DataManager::GetDataPath() const {
  return app_data_file::GetDataPath(engine::paths::PersistentDataPath());
}

bool DataManager::RemoveSelfServicedAssetFromStorage(const std::string& id) {
  namespace cache_paths = com::quenbury::glowtide::cache_paths;
  if (!cache_paths::IsCacheId(id)) {
    engine::log::Error("=>DataManager::RemoveSelfServicedAssetFromStorage, refused id[" + id + "]: not a cache id");
    return false;
  }
  const std::filesystem::path path = std::filesystem::path(engine::paths::PersistentDataPath()) /
                                     cache_paths::kSelfServicedFolder / id / kSelfServicedDummyFile;
  const std::filesystem::path folder = path.parent_path();
  std::error_code ec;
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, ec))) return false;
  std::filesystem::remove_all(folder, ec);
  if (ec) {
    engine::log::Error("Directory at path: '" + path.string() + "' cannot be deleted. Exception: " + ec.message());
    return false;
  }
  return true;
}

void DataManager::LoadApplicationData() { engine::log::Error("=>DataManager::LoadApplicationData, not implemented"); }

PackConfig* DataManager::ConfiguredPack(int p) const {
  if (!IsValidPack(p, configsPacks.size())) return nullptr;
  return configsPacks[static_cast<std::size_t>(p)].get();
}

engine::Routine DataManager::SaveData(std::function<void()> onComplete) {
  if (applicationData == nullptr) co_return;
  using app_data_file::Outcome;
  const app_data_file::Ticket save = app_data_file::Save(engine::paths::PersistentDataPath(), applicationData->GetJSON());
  co_await engine::EndOfFrame{};
  // The completion tells that the file is on the disk: a write still going
  // on is waited for over the next frames; one that failed (logged) never
  // completes.
  const auto settled = [save] { return app_data_file::OutcomeOf(save) != Outcome::Pending; };
  if (!settled()) co_await engine::WaitUntil(settled);
  if (onComplete && app_data_file::OutcomeOf(save) == Outcome::Written) onComplete();
}

}  // namespace com::kelvane::glowtide
