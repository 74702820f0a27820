#include "content/config_parser.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "content/application_data.hpp"
#include "content/config_reading.hpp"
#include "content/shared_block.hpp"
#include "content/content_keys.hpp"
#include "content/data_manager.hpp"
#include "content/record_arena.hpp"
#include "content/game_config.hpp"
#include "engine/host.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "framework/state/state_machine.hpp"
#include "hunt/main_menu.hpp"
#include "hunt/medal_collection_scrollable_list.hpp"
#include "screens/games_carousel.hpp"
#include "screens/games_ui.hpp"

namespace com::kelvane::glowtide {

namespace {

using engine::json::Node;
using com::kelvane::utils::StateMachine;
using State = ApplicationStates::State;

void StoreFlag(std::string_view key, int value) {
  engine::prefs::SetInt(key, value);
  engine::prefs::Save();
}

void RequestState(State state) {
  if (StateMachine* sm = StateMachine::Instance()) sm->ChangeState(state);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

void ApplyVideoLimitsAndThreshold(const Node& data, ApplicationData& model, DataManager& dm) {
  const int quality = data["video_capturing_quality"].AsInt();
  if (quality >= 120 && quality <= 1024) model.videoCaptureQuality = quality & ~1;
  const int duration = data["video_capturing_duration"].AsInt();
  if (duration >= 3 && duration <= 15) model.maxVideoDuration = duration;
  const int fps = data["video_capturing_fps"].AsInt();
  model.videoCaptureFPS = (fps >= 12 && fps <= 30) ? fps : 30;
  const Node threshold = data["stickers_download_threshold"];
  dm.AllowedDownloadSizeInKB = IsGiven(threshold) ? threshold.AsInt() : keys::kStickerDownloadThresholdInKB;
}

void ApplyGames(const Node& data, ConfigBridgeFields& bridge) {
  bridge.gameConfigList.clear();
  for (const Node& element : data["games"].Elements()) {
    GameConfig game(element);
    if (game.HasUsableId()) bridge.gameConfigList.push_back(game.id);
  }
  GamesCarousel* carousel = nullptr;
  if (bridge.gamesUI != nullptr)
    if (engine::GameObject* go = bridge.gamesUI->gamesCarousel.get()) carousel = go->GetComponent<GamesCarousel>();
  if (carousel == nullptr) {
    engine::log::Warning("=>NativeBridge::ParseConfig, the games menu's carousel is not set");
    return;
  }
  carousel->SetContent();
  carousel->OrganizeListOfGames(bridge.gameConfigList);
}

// The last configuration's sticker lists that nothing but the content model
// holds any more (it drops them when the new lists are set up): the new packs
// read their stickers over these records instead of freeing every text only
// to allocate it again.
std::vector<std::shared_ptr<StickerConfigList>> TakeUnsharedStickerLists(ApplicationData& model) {
  std::vector<std::shared_ptr<StickerConfigList>> spare;
  spare.reserve(model.lastConfig.size());
  for (auto& list : model.lastConfig)
    if (list && list.use_count() == 1) spare.push_back(std::move(list));
  return spare;
}

// The last configuration's pack records that nothing but the data manager
// holds: the new packs are read over them, texts and all. They let go of
// their sticker lists, which are taken apart (see TakeUnsharedStickerLists).
std::vector<PackConfigRef> TakeUnsharedPacks(DataManager& dm) {
  std::vector<PackConfigRef> spare;
  spare.reserve(dm.configsPacks.size());
  std::vector<PackConfigRef>& packs = dm.configsPacks;
  for (std::size_t p = 0; p < packs.size(); ++p) {
    // Each record's sharing count and sticker list, a few packs on: its
    // block first, then, once that has come, the list's block it names.
    if (p + 8 < packs.size() && packs[p + 8]) __builtin_prefetch(SharedBlockOf(packs[p + 8].get()));
    if (p + 4 < packs.size() && packs[p + 4] && packs[p + 4]->stickers)
      __builtin_prefetch(SharedBlockOf(packs[p + 4]->stickers.get()));
    PackConfigRef& pack = packs[p];
    if (!pack || pack.use_count() != 1) continue;
    pack->stickers.reset();
    spare.push_back(std::move(pack));
  }
  dm.configsPacks = {};
  return spare;
}

constexpr std::size_t kStickersPerRelease = 256;
// A pack's background and sponsor image each keep five download records
// (see ImageKeys in content/download/download_records.hpp).
constexpr std::size_t kImageRecordsPerPack = 10;

void ApplyPacks(const Node& data, ApplicationData& model, DataManager& dm) {
  std::vector<PackConfigRef> sparePacks = TakeUnsharedPacks(dm);
  std::vector<std::shared_ptr<StickerConfigList>> spare = TakeUnsharedStickerLists(model);
  std::size_t nextPack = 0;
  std::size_t nextSpare = 0;
  std::size_t spareStickers = 0;
  std::size_t stickersRead = 0;
  std::size_t releasedThrough = 0;  // stickersRead when the texts were last handed back
  const Node packs = data["packs"];
  dm.configsPacks.reserve(packs.Size());
  // A first configuration (more stickers than the last one left records
  // for) makes its records anew: the message's packs (most of a large
  // configuration) go back to the system as they are read, their texts pack
  // by pack and the rest once all are read, so the message does not stay
  // resident beside the records it became. Read over the last
  // configuration's records, nothing new is made, and the next parse would
  // only fault those pages back in.
  //
  // The new long texts and cache ids, packed together rather than allocated one by one.
  engine::SharedTextArena texts;
  // The new pack records and sticker lists, and their lists' buffers, the same.
  RecordArena records;
  RecordArena::Scope inRecords(records);
  // A new record's cache id, worked out soon after it is read.
  StickerConfig::UniqueIdBatch uniqueIds(&texts);
  // The same for a new pack's own cache ids.
  PackConfig::CacheIdBatch packIds(&texts);
  // The digests of the packs read over a record read before, taken in one
  // sweep through the message rather than one stretch between each pack's
  // other reads: a configuration of many small packs streams it as one of
  // a few large ones does.
  std::vector<std::uint64_t> digests;
  digests.reserve(sparePacks.size());
  if (sparePacks.empty()) {
    // Each sticker read stores its collected flag: with none read before,
    // the settings store most likely lacks them all, and makes room once.
    // Room too for the records each pack's images keep once the packs are
    // shown: were the store full with the stickers' flags, the first of
    // those would move every entry to a table twice the size, the old one's
    // pages left resident in the heap beside it until the heap is trimmed.
    std::size_t stickers = 0;
    for (const Node& element : packs.Elements()) stickers += element["stickers"].Size();
    engine::prefs::ReserveKeys(stickers + packs.Size() * kImageRecordsPerPack);
  }
  for (const Node& element : packs.Elements()) {
    if (digests.size() == sparePacks.size()) break;
    digests.push_back(element.Fingerprint());
  }
  for (const Node& element : packs.Elements()) {
    std::shared_ptr<StickerConfigList> list = nextSpare < spare.size() ? std::move(spare[nextSpare++]) : nullptr;
    if (list) spareStickers += list->size();
    PackConfigRef pack;
    if (nextPack < sparePacks.size()) {
      // Two packs on: what the read of the pack after this one looks up to
      // ask for its own memory (its fields, the list it reads over), so that
      // asking does not wait.
      if (nextPack + 2 < sparePacks.size()) {
        sparePacks[nextPack + 2]->PrefetchPassFields();
        if (nextSpare + 1 < spare.size()) __builtin_prefetch(spare[nextSpare + 1].get());
      }
      if (nextPack + 1 < sparePacks.size())
        sparePacks[nextPack + 1]->PrefetchRead(nextSpare < spare.size() ? spare[nextSpare].get() : nullptr);
      pack = std::move(sparePacks[nextPack]);
      pack->Assign(element, digests[nextPack++], std::move(list), &texts);
    } else {
      if (!list) list = records.MakeShared<StickerConfigList>();
      // A kept pack's list lives on with it: its last sticker lends the
      // sponsor and other texts every sticker of a configuration tends to repeat.
      const StickerConfig* before = nullptr;
      if (!dm.configsPacks.empty() && !dm.configsPacks.back()->stickers->empty())
        before = &dm.configsPacks.back()->stickers->back();
      pack = records.MakeShared<PackConfig>(element, std::move(list), &texts, &uniqueIds, &packIds, before);
    }
    stickersRead += pack->stickers->size();
    if (pack->state != ApplicationData::HIDDEN)
      dm.configsPacks.push_back(std::move(pack));
    else {
      uniqueIds.Flush();  // before the records they name go
      packIds.Flush();
    }
    // Texts go back in whole huge pages (a couple of thousand stickers' worth),
    // so looking for where the packs' texts end is left for every so many stickers.
    if (spareStickers < stickersRead && stickersRead - releasedThrough >= kStickersPerRelease) {
      packs.ReleaseContentsThrough(element);
      releasedThrough = stickersRead;
    }
  }
  uniqueIds.Flush();
  packIds.Flush();
  if (spareStickers < stickersRead) packs.ReleaseContents();
  dm.SetNumberOfPacks(static_cast<int>(dm.configsPacks.size()), &records);
  {
    // Every pack's cache ids together, ahead of the passes that ask for them.
    std::vector<std::span<const StickerConfig>> lists;
    lists.reserve(dm.configsPacks.size());
    // A pack read unchanged keeps the cache ids worked out when it was last read.
    for (const PackConfigRef& pack : dm.configsPacks)
      if (!pack->ReadUnchanged()) lists.emplace_back(*pack->stickers);
    StickerConfig::WorkOutConfiguredUniqueIds(lists, &texts);
  }
  for (std::size_t i = 0; i < dm.configsPacks.size(); ++i) {
    dm.PrefetchPackLists(static_cast<int>(i) + 1);
    model.ConfigureStickerList(dm.configsPacks[i]->stickers, static_cast<int>(i), &dm);
  }
  model.ReleaseReplacedStickerLists();
}

std::string TileImageUrl(const Node& hth, const char* key) {
  const Node n = hth[key];
  if (!IsGiven(n)) {
    engine::log::Warning(std::string("=>NativeBridge::ParseConfig, hth has no ") + key +
                         "; the tile's cache id is taken from an empty text");
  }
  return n.AsText();
}

void ApplyMedalsMenuHeader(com::huntthehint::MainMenu* menu, bool showHeader) {
  if (menu == nullptr) {
    engine::log::Warning("=>NativeBridge::ParseConfig, the medals menu is not set");
    return;
  }
  // Every configuration sets the menu's header and rows and its tile's picture: they are built first.
  menu->EnsureBuilt();
  for (auto& panel : menu->scoreBarPanelGO)
    if (engine::GameObject* go = panel.get()) go->SetActive(false);
  if (showHeader && (menu->resMode == 0 || menu->resMode == 1))
    if (engine::GameObject* go = menu->scoreBarPanelGO[static_cast<std::size_t>(menu->resMode)].get())
      go->SetActive(true);
  if (engine::ui::RectTransform* list = menu->scollableParent.get()) {
    list->SetOffsetMin({list->offsetMin().x, 0.0f});
    list->SetOffsetMax({list->offsetMax().x, showHeader ? -300.0f : -185.0f});
  }
}

void ApplyClueHunt(const Node& hth, DataManager& dm, ConfigBridgeFields& bridge) {
  bridge.isHTHLive = hth["is_live"].AsBool();

  dm.configHTHButtons.clear();
  dm.hthDefaultTileImageUrl = TileImageUrl(hth, "default_tile_image");
  dm.configHTHButtons.emplace_back(dm.hthDefaultTileImageUrl, "default");
  dm.hthLiveTileImageUrl = TileImageUrl(hth, "live_tile_image");
  dm.configHTHButtons.emplace_back(dm.hthLiveTileImageUrl, "live");
  dm.hthMedalTileImageUrl = TileImageUrl(hth, "medal_tile_image");
  dm.configHTHButtons.emplace_back(dm.hthMedalTileImageUrl, "medal");

  dm.lockedMedalBgColour = hth["locked_medal_background_colour"].AsText();
  dm.showResultsPointsHeader = EqualsIgnoringCase(hth["results_header_points_visibility"].TextView(), "show");
  ApplyMedalsMenuHeader(bridge.hthMainMenuUI, dm.showResultsPointsHeader);

  dm.hthCopy[DataManager::HTH_COPY_PLAY_BTN] = hth["play_button_shortcut_copy"].AsText();
  dm.hthCopy[DataManager::HTH_COPY_SCANNING_INSTRUCTION] = hth["scanning_instruction_copy"].AsText();
  dm.hthCopy[DataManager::HTH_COPY_SCANNING_SUCCESS] = hth["scanning_success_copy"].AsText();
  dm.hthCopy[DataManager::HTH_COPY_SCANNING_REPEAT] = hth["scanning_already_captured_copy"].AsText();
  dm.hthCopy[DataManager::HTH_COPY_SCANNING_POPUP_POSITIVE] = hth["scanning_popup_positive_copy"].AsText();

  for (const Node& element : hth["clue_catching_encouragement_copy_options"].Elements())
    dm.hthClueCatchingCopy.push_back(element["encouraging_copy"].AsText());

  dm.configUserLevels.clear();
  for (const Node& element : hth["user_levels"].Elements()) dm.configUserLevels.emplace_back(element);
  SortUserLevels(dm.configUserLevels);

  dm.configMedalCollections.clear();
  int index = 0;
  for (const Node& element : hth["medal_collections"].Elements()) dm.configMedalCollections.emplace_back(element, index++);

  if (MedalCollectionScrollableList* list = dm.medalCollectionScrollableList.get()) {
    list->CreateMedalCollectionScrollableList();
  } else {
    engine::log::Warning("=>NativeBridge::ParseConfig, the medal collection list is not set");
  }
  dm.DownloadCheckForHTHButtonImages();
}


// Steps up to the mandatory-download decision: every setting they save is
// committed together when they end, before any download is asked for.
void ApplySettingsAndContent(const Node& data, ApplicationData& model, DataManager& dm, ConfigBridgeFields& bridge) {
  engine::prefs::SaveBatch settings;
  StoreFlag(keys::kAlreadyCollected, 0);
  StoreFlag(keys::kBeenAskedMandatoryDownload, 0);
  if (!data.IsObject()) {
    engine::log::Error("ORVEX-STICKERS Error while parsing config object. Possibly no \"data\" json object?");
  }
  if (!engine::host::IsEditor()) RequestState(State::JustCameraCheck);
  StoreFlag(keys::kHasShownEvergreenIntro, 0);

  ApplyVideoLimitsAndThreshold(data, model, dm);
  ApplyGames(data, bridge);
  {
    DataManager::SaveBatch batch(dm);
    ApplyPacks(data, model, dm);
  }
  model.OnStickerListsReplaced.Raise();

  bridge.mandatoryDownloadCheck = CheckForMandatoryDownload("main_menu");
  if (bridge.mandatoryDownloadCheck) {
    RequestState(State::MandatoryDownload);
    StoreFlag(keys::kBeenAskedMandatoryDownload, 1);
    bridge.mandatoryDownloadCheck = false;
  }
}

}  // namespace

bool CheckForMandatoryDownload(const std::string& nState) {
  DataManager* dm = DataManager::Instance();
  if (dm == nullptr) return false;
  dm->nextState = nState;
  return std::any_of(dm->configsPacks.begin(), dm->configsPacks.end(), [](const PackConfigRef& p) {
    return p && (p->state == ApplicationData::ACTIVE || p->state == ApplicationData::COLLECTABLE) &&
           p->mandatoryDownloadRequired;
  });
}

void ParseConfig(const Node& data, bool hasCameraPermission, ConfigBridgeFields bridge) {
  if (!hasCameraPermission) return;
  DataManager* dm = DataManager::Instance();
  if (dm == nullptr || dm->applicationData == nullptr) {
    engine::log::Error("=>NativeBridge::ParseConfig, no data manager with a content model");
    return;
  }
  ApplicationData& model = *dm->applicationData;

  ApplySettingsAndContent(data, model, *dm, bridge);
  dm->DownloadCheckForPackImages();

  ApplyClueHunt(data["hth"], *dm, bridge);
}

}  // namespace com::kelvane::glowtide
