// The pending content id, its lookups, the camera gate and the start of the
// pending id.
#include "bridge/deep_linker.hpp"

#include <array>
#include <utility>

#include "engine/log.hpp"
#include "framework/permissions/allow_camera_plugin.hpp"
#include "framework/settings/settings.hpp"
#include "framework/state/state_machine.hpp"
#include "engine/world.hpp"
#include "screens/games_ui.hpp"

namespace com::kelvane::glowtide {

namespace {
using State = ApplicationStates::State;
using Type = Content::ContentTypes;

// Matching is exact and case-sensitive, so the order of the rows does not matter while the words
// differ. The array size must equal the number of rows: a larger one would leave a
// value-initialised entry whose empty word matches an empty id.
constexpr std::array<std::pair<std::string_view, State>, 9> kPendingWords{{
    {DeepLinker::STICKERS_DEEPLINK, State::StickersInstructions},
    {DeepLinker::PACKS_DEEPLINK, State::Packs},
    {DeepLinker::GAMES_DEEPLINK, State::Games},
    {DeepLinker::DOS_DEEPLINK, State::DayOfShowIntro},
    {DeepLinker::QRCODE_DEEPLINK, State::DayOfShow},
    {DeepLinker::HTHQR_DEEPLINK, State::HTHLoad},
    {DeepLinker::HTH_DEEPLINK, State::HTHLoad},
    {DeepLinker::HTHMENU_DEEPLINK, State::HuntTheHint},
    {DeepLinker::MARKERS_DEEPLINK, State::MarkersShowIntro},
}};

const State* PendingWordState(const std::string& id) {
  // Bound by reference because the address of `state` is returned: it has to point into the static
  // table, not at a copy that dies with the loop.
  for (const auto& [word, state] : kPendingWords)
    if (id == word) return &state;
  return nullptr;
}
}  // namespace

// Callers get no result. A request dropped here is not queued, and whatever they had already
// stored in contentId or contentMeta stays.
void DeepLinker::RequestState(State state) {
  if (auto* machine = com::kelvane::utils::StateMachine::Instance()) {
    // Before the start's camera check nothing may open: a scene loaded now would flash its screens and
    // give way to the start's own road at once. The pending id waits for the lobby.
    if (machine->IsCurrentState(State::Init)) {
      engine::log::Info("=>DeepLinker, the app has not started yet; [" + std::string(ApplicationStates::Name(state)) +
                        "] is left to the start and the link stays pending");
      return;
    }
    machine->ChangeState(state);
  } else
    engine::log::Error("=>DeepLinker, no state machine for [" + std::string(ApplicationStates::Name(state)) + "]");
}

void DeepLinker::SetContentId(const std::string& id) {
  engine::log::Warning("=>DeepLinker::SetContentId, s[" + id + "]");
  contentId = id;
  // The record belonged to the previous id, and keeping it would pair the new id with another
  // item's record.
  contentMeta.reset();
}

void DeepLinker::ResetDeepLink() {
  contentId.clear();
  contentMeta.reset();
}

// An id without a record leaves the earlier contentMeta in place, so a caller that changes the id
// goes through SetContentId first, which empties it.
void DeepLinker::SetDeepLink(const std::string& content) {
  if (content.empty() || applicationData == nullptr) return;
  if (BundleMetaRef meta = applicationData->GetBundleMetaFromId(content)) contentMeta = std::move(meta);
}

BundleMetaRef DeepLinker::GetDeepLinkedBundleMetaWithId(const std::string& content) {
  if (content.empty()) return nullptr;
  BundleMetaRef meta = applicationData != nullptr ? applicationData->GetBundleMetaFromId(content) : nullptr;
  if (!meta) engine::log::Info("Meta is null");
  return meta;
}

BundleMetaRef DeepLinker::GetDeepLinkedBundleMeta() { return GetDeepLinkedBundleMetaWithId(contentId); }

// A record decides before the pending words do: an id with a record of a type not listed here
// gives false even if it is also a pending word.
bool DeepLinker::HasDeepLinkedContent() {
  if (contentId.empty()) return false;
  if (BundleMetaRef meta = applicationData != nullptr ? applicationData->GetBundleMetaFromId(contentId) : nullptr) {
    switch (static_cast<Type>(meta->contentType)) {
      case Type::Sticker:
      case Type::Interactive:
      case Type::DayOfShow:
      case Type::Packs:
        return true;
      default:
        return false;
    }
  }
  return PendingWordState(contentId) != nullptr;
}

// A missing plugin counts as no permission, and missing settings count as never asked. On false a
// screen has already been requested, so the caller must stop rather than request a state of its
// own.
bool DeepLinker::CheckCameraPermissions() {
  auto* camera = com::kelvane::nativepermissions::AllowCameraPlugin::Instance();
  if (camera != nullptr && camera->HasCameraPermissions()) return true;
  auto* settings = com::kelvane::utils::Settings::Instance();
  const bool askedBefore = settings != nullptr && settings->HasAskedAndroidCameraPermission();
  engine::log::Info(std::string("=>DeepLinker::CheckCameraPermissions, no camera permission, ") +
                    (askedBefore ? "AllowCameraError" : "AllowCameraAsk"));
  RequestState(askedBefore ? State::AllowCameraError : State::AllowCameraAsk);
  return false;
}

// Only the record is dropped. contentId survives for the lobby to start: the games route stores
// "games", comes here, and StartDeepLinkedContent later turns that word into State::Games.
void DeepLinker::ChangeToEverGreen() {
  engine::log::Info("=>DeepLinker::ChangeToEverGreen");
  contentMeta.reset();
  if (CheckCameraPermissions()) RequestState(State::EverGreen);
}

void DeepLinker::ChangeToPacks() {
  engine::log::Info("=>DeepLinker::ChangeToPacks");
  contentMeta.reset();
  if (CheckCameraPermissions()) RequestState(State::Packs);
}

int DeepLinker::PackWithListsOfSticker(const std::string& id) const {
  if (applicationData == nullptr) return -1;
  const int pack = applicationData->GetPackNumFromStickerId(id);
  // This is the list StartDeepLinkedContent dereferences, so a result of 0 or more means it
  // exists, though it may be empty.
  if (ApplicationData::PackList(applicationData->stickersToBeDownloaded, pack) == nullptr) return -1;
  return pack;
}

void DeepLinker::FallBackToLobby(const std::string& why) {
  engine::log::Error("=>DeepLinker, " + why + ", taking the lobby route");
  // Cleared before the lobby route, which can return early for a mandatory download with the
  // pending id untouched; the unroutable id would then still be waiting afterwards.
  SetContentId("");
  StartDeepLinkToLobby();
}

void DeepLinker::StartDeepLinkedContent() {
  // The camera check comes first, so without permission even an empty id leads to a camera screen.
  if (!CheckCameraPermissions() || contentId.empty()) return;
  BundleMetaRef meta = applicationData != nullptr ? applicationData->GetBundleMetaFromId(contentId) : nullptr;
  if (!meta) {
    // Words have no record and stay pending after the request. An id that is neither content nor a
    // word changes no state.
    if (const State* state = PendingWordState(contentId)) RequestState(*state);
    return;
  }
  contentMeta = meta;
  switch (static_cast<Type>(meta->contentType)) {
    case Type::Sticker: {
      const int pack = PackWithListsOfSticker(contentId);
      if (pack < 0) {
        FallBackToLobby("no sticker lists for the pack of [" + contentId + "]");
        return;
      }
      applicationData->currentPackId = pack;
      // One record still to download is enough for the download check; an empty list goes straight
      // to the instructions.
      const bool filesLeft = !ApplicationData::PackList(applicationData->stickersToBeDownloaded, pack)->empty();
      RequestState(filesLeft ? State::DownloadStickerPackCheck : State::StickersInstructions);
      return;
    }
    case Type::Interactive:
      RequestState(State::Games);
      return;
    case Type::DayOfShow:
      // An effect sequence (3D day-of-show content) and the day-of-show game are placed at the anchor the
      // way a game is; other day-of-show records open the on-site intro.
      if (meta->type == static_cast<std::int32_t>(Content::Types::Content3D) ||
          meta->type == static_cast<std::int32_t>(Content::Types::Game)) {
        if (auto* games = engine::World::FindFirst<GamesUI>(true)) {
          games->OnItemSelected(meta);
          return;
        }
        engine::log::Warning("=>DeepLinker::StartDeepLinkedContent, no games screen to place [" + contentId + "]");
      }
      RequestState(State::DayOfShowIntro);
      return;
    case Type::HTHMenu:
      RequestState(State::HuntTheHint);
      return;
    case Type::Packs:
      RequestState(State::Packs);
      return;
  }
  // Reached only by a content type without a case above, since every case returns. The id is
  // dropped so that the lobby does not find it pending again, and the camera check has already
  // passed at the top.
  contentId.clear();
  contentMeta.reset();
  RequestState(State::EverGreen);
}

}  // namespace com::kelvane::glowtide
