#pragma once
// Turns a content id from the host or a screen into an application state, and
// keeps the one pending content id (with its record when known) for the
// screens that finish the job: the lobby and the packs menu start it once the
// AR camera is up, the carousels scroll to it and clear it.
#include <string>
#include <string_view>

#include "content/application_data.hpp"
#include "content/bundle_meta.hpp"
#include "framework/kit/singleton.hpp"
#include "framework/state/application_states.hpp"

namespace com::kelvane::glowtide {

class DeepLinker : public KelvaneKit::Singleton<DeepLinker> {
 public:
  // Pending words, and what StartDeepLinkedContent makes of them.
  static constexpr std::string_view STICKERS_DEEPLINK = "stickers";  // StickersInstructions
  static constexpr std::string_view PACKS_DEEPLINK = "packs";        // Packs
  static constexpr std::string_view GAMES_DEEPLINK = "games";        // Games
  static constexpr std::string_view DOS_DEEPLINK = "dos";            // DayOfShowIntro
  static constexpr std::string_view QRCODE_DEEPLINK = "qrcode";      // DayOfShow
  static constexpr std::string_view HTHQR_DEEPLINK = "hth-qr";       // HTHLoad
  static constexpr std::string_view HTH_DEEPLINK = "hth";            // HTHLoad
  static constexpr std::string_view HTHMENU_DEEPLINK = "hthmenu";    // HuntTheHint
  static constexpr std::string_view MARKERS_DEEPLINK = "markers";    // MarkersShowIntro

  // The content model the ids are looked up in: the data manager's.
  ApplicationData* applicationData = &ApplicationData::Shared();
  // Empty when nothing is pending.
  std::string contentId;
  // Record of the pending id when known.
  BundleMetaRef contentMeta;

  // Pending id.
  void SetContentId(const std::string& id);
  void ResetDeepLink();
  // Takes the record of a known, non-empty id as contentMeta; contentId is left alone.
  void SetDeepLink(const std::string& content);
  // None for an empty id or one that names no content.
  BundleMetaRef GetDeepLinkedBundleMetaWithId(const std::string& content);
  BundleMetaRef GetDeepLinkedBundleMeta();
  // Whether the pending id is something the lobby should start.
  bool HasDeepLinkedContent();

  // Starting.
  void StartDeepLinkedContentWithId(const std::string& content);
  void StartDeepLinkedContent();
  // True with the camera permission; otherwise requests the permission request
  // screen (never asked) or the error screen (asked before).
  bool CheckCameraPermissions();
  void ChangeToEverGreen();
  void ChangeToPacks();

  // Route starters.
  void StartDeepLinkToLobby();
  void StartDeepLinkToDOS();
  // The day-of-show route past its tile report, once its mandatory download is done.
  void ContinueDeepLinkToDOS();
  void StartDeepLinkToMarkerDetect();
  void StartDeepLinkToHthQrReader();
  void StartDeepLinkToPacks();
  void StartDeepLinkToGames();
  void StartDeepLinkToStickers();
  void StartDeepLinkToHTHMenu();
  void StartDeepLinkToQrCodeReader();
  void StartDeepLinkToHTH();

 private:
  static void RequestState(ApplicationStates::State state);
  // The mandatory-download detour or the day-of-show screen.
  void DOSRoute();
  // With a mandatory download pending: marks the question asked and requests
  // the download screen, past the camera gate. `nextState` is where the data
  // manager goes once the download is done.
  bool MandatoryDownloadDetour(const std::string& nextState);
  // For ids that cannot be routed: nothing pending, and the lobby route, with
  // its mandatory-download detour.
  void FallBackToLobby(const std::string& why);
  // The pack that holds sticker `id` (pack 0 for an unknown id), when the
  // model has that pack's lists; -1 when it has not, since the route would
  // read past them.
  int PackWithListsOfSticker(const std::string& id) const;
};

}  // namespace com::kelvane::glowtide
