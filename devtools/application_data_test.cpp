/*
 * Keeps lists of content metadata and sorts, unlocks and serialises their entries. Enabling
 * optionally empties the lists, then fills the capture options. Unlocking looks an entry up by id,
 * clears its lock, files it in a list by content type and raises an event. Sticker configuration
 * rebuilds the sticker list from entries already held in the old sticker list, so that list has to
 * be filled first for them to be reused.
 */
#include "devtools/application_data_test.hpp"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "bridge/deep_linker.hpp"
#include "capture/picture_ui.hpp"
#include "content/app_data_file.hpp"
#include "content/application_data.hpp"
#include "content/data_manager.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "framework/copy/application_copy.hpp"
#include "framework/copy/copy_keys.hpp"
#include "framework/state/state_machine.hpp"

namespace com::kelvane::glowtide {

namespace {
using com::kelvane::utils::State;

std::string ListJson(const BundleMetaList& list) {
  std::string out = "[";
  // Null entries are skipped. The comma depends on text already following the bracket, so a null,
  // then A, then B gives [A,B] with no stray comma.
  for (const BundleMetaRef& meta : list)
    if (meta) out += (out.size() > 1 ? "," : "") + app_data_file::BundleMetaJson(*meta);
  return out + "]";
}

// The dump adds the surrounding quotes and escapes the text; it throws on invalid UTF-8.
std::string Quoted(const std::string& text) { return nlohmann::json(text).dump(); }
}  // namespace

void ApplicationDataTest::OnEnable() {
  // The reset has to come first, as it also clears the capture options added next.
  if (forceReset) Reset();
  ApplicationData::AddCaptureOptions(captureOptions);
}

void ApplicationDataTest::Reset() {
  for (BundleMetaList* list : {&content, &gamesList, &oldStickersList, &stickersList, &downloadableStickersList,
                               &dayOfShowList, &captureOptions})
    list->clear();
  thumbsPath.clear();
  herosPath.clear();
  deepLinkId.clear();
}

void ApplicationDataTest::Process() {
  if (deepLinkId.empty()) return;
  // The id is kept after the hand-over, so a further call passes it on again.
  if (DeepLinker* linker = DeepLinker::Instance()) linker->SetContentId(deepLinkId);
}

BundleMetaRef ApplicationDataTest::GetBundleMetaFromId(const std::string& id) const {
  // Content is searched first, so it wins when a sticker has the same id. Ids found only in the
  // other lists give null.
  for (const BundleMetaList* list : {&content, &stickersList})
    for (const BundleMetaRef& meta : *list)
      if (meta && meta->id == id) return meta;
  return nullptr;
}

BundleMetaRef ApplicationDataTest::GetBundleMetaFromMarkerId(const std::string& markerId) const {
  for (const BundleMetaRef& meta : content)
    if (meta && std::find(meta->extras().markerIdList.begin(), meta->extras().markerIdList.end(), markerId) !=
            meta->extras().markerIdList.end())
      return meta;
  return nullptr;
}

std::string ApplicationDataTest::GetJSON() {
  deepLinkId.clear();
  return std::string("{\"forceReset\":") + (forceReset ? "true" : "false") +
         ",\"videoCaptureQuality\":" + std::to_string(videoCaptureQuality) +
         ",\"maxVideoDuration\":" + std::to_string(maxVideoDuration) +
         ",\"videoCaptureFPS\":" + std::to_string(videoCaptureFPS) + ",\"content\":" + ListJson(content) +
         ",\"thumbsPath\":" + Quoted(thumbsPath) + ",\"herosPath\":" + Quoted(herosPath) +
         ",\"deepLinkId\":" + Quoted(deepLinkId) + ",\"gamesList\":" + ListJson(gamesList) +
         ",\"oldStickersList\":" + ListJson(oldStickersList) + ",\"stickersList\":" + ListJson(stickersList) +
         ",\"downloadableStickersList\":" + ListJson(downloadableStickersList) +
         ",\"dayOfShowList\":" + ListJson(dayOfShowList) + ",\"captureOptions\":" + ListJson(captureOptions) + "}";
}

void ApplicationDataTest::AddBundleMetaToListEnd(const BundleMetaRef& meta) {
  // Locked entries are filed only when they are marked visible while locked.
  if (!meta || (meta->locked && !meta->lockedVisible)) return;
  BundleMetaList* list = nullptr;
  switch (static_cast<Content::ContentTypes>(meta->contentType)) {
    case Content::ContentTypes::Interactive:
      list = &gamesList;
      break;
    case Content::ContentTypes::DayOfShow:
      list = &dayOfShowList;
      break;
    case Content::ContentTypes::Sticker:
      list = &oldStickersList;
      break;
    default:
      return;
  }
  // An entry already in its list is not added twice.
  if (std::find(list->begin(), list->end(), meta) == list->end()) list->push_back(meta);
}

bool ApplicationDataTest::UnlockContent(const std::string& contentId, bool silent) {
  BundleMetaRef meta = GetBundleMetaFromId(contentId);
  if (!meta) {
    engine::log::Warning("ContentId '" + contentId + "' does not exist in ApplicationData");
    return false;
  }
  if (meta->locked) {
    // Cleared before the entry is filed, since a locked entry may be turned away there.
    meta->locked = false;
    AddBundleMetaToListStart(meta);
  }
  // Raised even when the entry was already unlocked, so listeners can hear of the same id
  // repeatedly.
  if (silent)
    DispatchOnContentUnlockedSilently(meta);
  else
    DispatchOnContentUnlocked(meta);
  return true;
}

void ApplicationDataTest::ConfigureStickerList(const StickerConfigList& configs) {
  stickersList.clear();
  DataManager* dm = DataManager::Instance();
  for (const StickerConfig& config : configs) {
    if (config.id.empty()) continue;
    auto old = std::find_if(oldStickersList.begin(), oldStickersList.end(),
                            [&](const BundleMetaRef& m) { return m && m->id == config.id; });
    BundleMetaRef meta = old != oldStickersList.end() ? *old : nullptr;
    // A known sticker is updated in place, so the old list's entry changes too. Without a data
    // manager, unknown stickers are left out.
    if (meta) {
      meta->state = config.state;
      meta->dosTriggerId = config.dosTriggerId;
      meta->locked = config.is_locked;
      meta->scaleInit = config.scale_default;
      meta->scaleMin = config.scale_min;
      meta->scaleMax = config.scale_max;
    } else if (dm != nullptr) {
      meta = dm->CreateSticker(config);
    }
    if (meta) stickersList.push_back(meta);
  }
  auto* machine = com::kelvane::utils::StateMachine::Instance();
  // The list is rebuilt in any state; only the picture screen's refresh is limited to the sticker
  // states.
  if (machine == nullptr || !(machine->IsCurrentState(State::Stickers) || machine->IsCurrentState(State::Sticker)))
    return;
  if (engine::GameObject* picture = engine::World::Find("Picture"))
    if (auto* ui = picture->GetComponent<PictureUI>()) ui->Show();
}

void ApplicationDataTest::CloneApplicationData(const ApplicationData& data) {
  // Empties the lists that are not copied below, so no earlier games or stickers remain.
  Reset();
  content = data.content;
  thumbsPath = data.thumbsPath;
  herosPath = data.herosPath;
  deepLinkId = data.deepLinkId;
  captureOptions = data.captureOptions;
}

}  // namespace com::kelvane::glowtide
