// Routes: ids from the host and the screens to application states.
#include <optional>

#include "bridge/deep_linker.hpp"
#include "bridge/deep_linker_data_manager.hpp"
#include "bridge/deep_linker_keys.hpp"
#include "bridge/native_bridge.hpp"
#include "bridge/zizedarurer.hpp"
#include "content/content_keys.hpp"
#include "content/data_manager.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"

namespace com::kelvane::glowtide {

namespace {
using State = ApplicationStates::State;
namespace ids = deep_link_ids;

void LogRoute(const char* name) { engine::log::Info(std::string("=>DeepLinker::") + name); }

// The first sticker of `list` that may be opened.
std::optional<std::string> FirstUsableSticker(const BundleMetaList* list) {
  if (list == nullptr) return std::nullopt;
  for (const auto& m : *list)
    if (m && (m->state == ApplicationData::UNLOCKED || m->state == ApplicationData::COLLECTABLE)) return m->id;
  return std::nullopt;
}
}  // namespace

bool DeepLinker::MandatoryDownloadDetour(const std::string& nextState) {
  NativeBridge* bridge = NativeBridge::Instance();
  if (bridge == nullptr || !bridge->CheckForMandatoryDownload(nextState)) return false;
  engine::log::Info("=>DeepLinker, mandatory download pending, next state[" + nextState + "]");
  engine::prefs::SetInt(keys::kBeenAskedMandatoryDownload, 1);
  engine::prefs::Save();
  RequestState(State::MandatoryDownload);
  return true;
}

void DeepLinker::StartDeepLinkToLobby() {
  LogRoute("StartDeepLinkToLobby");
  // The pending id stays as it was for the download screen.
  if (MandatoryDownloadDetour(std::string(ids::kMainMenu))) return;
  SetContentId("");
  ChangeToEverGreen();
}

void DeepLinker::StartDeepLinkToDOS() {
  LogRoute("StartDeepLinkToDOS");
  // The tile tap counts on both paths, once: the way back from the download goes on without it.
  if (Zizedarurer* tracker = Zizedarurer::Instance())
    tracker->Track(Zizedarurer::TILE_CLICKED_FROM_CAMERA_MENU_SCREEN,
                   {{"contentName", Zizedarurer::CAMERA_MENU_TILE_DOS}});
  DOSRoute();
}

void DeepLinker::ContinueDeepLinkToDOS() {
  LogRoute("ContinueDeepLinkToDOS");
  DOSRoute();
}

void DeepLinker::DOSRoute() {
  // The data manager comes back through ContinueDeepLinkToDOS once the download is done.
  if (MandatoryDownloadDetour(std::string(ids::kDosLive))) return;
  SetContentId(std::string(DOS_DEEPLINK));
  ChangeToEverGreen();
}

void DeepLinker::StartDeepLinkToMarkerDetect() {
  LogRoute("StartDeepLinkToMarkerDetect");
  SetContentId(std::string(MARKERS_DEEPLINK));
  ChangeToEverGreen();
}

void DeepLinker::StartDeepLinkToHthQrReader() {
  LogRoute("StartDeepLinkToHthQrReader");
  SetContentId(std::string(HTHQR_DEEPLINK));
  RequestState(State::HTHLoad);
}

void DeepLinker::StartDeepLinkToPacks() {
  LogRoute("StartDeepLinkToPacks");
  SetContentId(std::string(PACKS_DEEPLINK));
  ChangeToEverGreen();
}

void DeepLinker::StartDeepLinkToGames() {
  LogRoute("StartDeepLinkToGames");
  SetContentId(std::string(GAMES_DEEPLINK));
  ChangeToEverGreen();
}

void DeepLinker::StartDeepLinkToStickers() {
  LogRoute("StartDeepLinkToStickers");
  SetContentId(std::string(STICKERS_DEEPLINK));
  ChangeToEverGreen();
}

void DeepLinker::StartDeepLinkToHTHMenu() {
  LogRoute("StartDeepLinkToHTHMenu");
  SetContentId(std::string(HTHMENU_DEEPLINK));
  ChangeToEverGreen();
}

void DeepLinker::StartDeepLinkToQrCodeReader() {
  LogRoute("StartDeepLinkToQrCodeReader");
  SetContentId(std::string(QRCODE_DEEPLINK));
  RequestState(State::DayOfShow);
}

void DeepLinker::StartDeepLinkToHTH() {
  LogRoute("StartDeepLinkToHTH");
  SetContentId(std::string(HTH_DEEPLINK));
  RequestState(State::HTHQRCapture);
}

void DeepLinker::StartDeepLinkedContentWithId(const std::string& content) {
  engine::log::Info("=>DeepLinker::StartDeepLinkedContentWithId, content[" + content + "]");
  if (!CheckCameraPermissions()) return;
  // No place named (an empty, absent or non-text id): the lobby's way, as "menu".
  if (content.empty()) {
    FallBackToLobby("no content id");
    return;
  }

  if (content == ids::kScreenDos) return StartDeepLinkToDOS();
  if (content == ids::kMarkerDetect) return StartDeepLinkToMarkerDetect();
  if (content == ids::kHthQr) return StartDeepLinkToHthQrReader();
  if (content == ids::kScreenPacks) return StartDeepLinkToPacks();
  if (content == ids::kScreenMenu) return StartDeepLinkToLobby();
  if (content == ids::kScreenGames) return StartDeepLinkToGames();

  if (applicationData == nullptr) {
    FallBackToLobby("no content model for [" + content + "]");
    return;
  }

  // A pack id opens the first sticker of the pack that may be opened, shown
  // or still to download; the first matching pack with one wins.
  std::string id = content;
  bool packMatched = false;
  std::optional<std::string> sticker;
  if (const DataManager* dm = DataManager::Instance()) {
    for (std::size_t p = 0; p < dm->configsPacks.size() && !sticker; ++p) {
      if (!dm->configsPacks[p] || dm->configsPacks[p]->id != content) continue;
      packMatched = true;
      const int pack = static_cast<int>(p);
      sticker = FirstUsableSticker(ApplicationData::PackList(applicationData->stickersList, pack));
      if (!sticker) sticker = FirstUsableSticker(ApplicationData::PackList(applicationData->stickersToBeDownloaded, pack));
    }
  }
  if (packMatched) {
    if (!sticker) {
      engine::log::Warning("=>DeepLinker::StartDeepLinkedContentWithId, pack[" + content +
                           "] has no unlocked or collectable sticker");
      StartDeepLinkToPacks();
      return;
    }
    id = *sticker;
  }

  // Known content starts at once, without passing the lobby.
  if (applicationData->GetBundleMetaFromId(id)) {
    SetContentId(id);
    StartDeepLinkedContent();
    return;
  }

  // Anything else is taken as a sticker whose files must be fetched first.
  engine::log::Info("=>Need to Download the Sticker first");
  const int pack = PackWithListsOfSticker(id);
  if (pack < 0) {
    FallBackToLobby("no sticker lists for the pack of [" + id + "]");
    return;
  }
  SetContentId(id);
  applicationData->currentPackId = pack;
  deep_link_data_manager::GoToDownload();
  SetDeepLink(id);
}

}  // namespace com::kelvane::glowtide
