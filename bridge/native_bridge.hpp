#pragma once
// The one channel between the system and the native host app: host messages
// in (OnNativeMessage), actions out (SendMessageToNative), and the app-wide
// switches the host controls.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.hpp"
#include "engine/object.hpp"
#include "framework/kit/singleton.hpp"

class DebugMenuUI;
namespace com::kelvane::glowtide {
class GamesUI;
}
namespace com::huntthehint {
class MainMenu;
}

class NativeBridge : public KelvaneKit::Singleton<NativeBridge> {
 public:
  static constexpr std::string_view ANDROIDS_ORVEX_BRIDGE = "co.quenbury.crowdnest.ui.ar.bridge.OrvexBridge";
  static constexpr std::string_view ANDROIDS_METHOD = "onOrvexMessage";
  static constexpr std::string_view ACTION_REPOSITION_GAME = "repositionGame";
  static constexpr std::string_view CHANGE_STATE = "state";
  static constexpr std::string_view CONFIG = "config";
  static constexpr std::string_view DEBUG_ON = "showdebug";
  static constexpr std::string_view DEBUG_OFF = "hidedebug";
  static constexpr std::string_view TILE_PUBLISH = "ontilepublish";
  static constexpr std::string_view ORIENT_PORTRAIT = "orientportrait";
  static constexpr std::string_view ORIENT_LANDSCAPE_LEFT = "orientlandscapeleft";
  static constexpr std::string_view ORIENT_LANDSCAPE_RIGHT = "orientlandscaperight";
  static constexpr std::string_view DISABLE_DEBUG_MENU_SHORTCUT = "disabledebugmenushortcut";

  static constexpr int kTestStickerCount = 77;

  // One outgoing message, written as {"action":...,"data":[...]} without whitespace.
  struct NativeMessage {
    std::string action;
    std::vector<std::string> data;

    NativeMessage(std::string action, std::vector<std::string> data);
    std::string ToJson() const;
  };

  bool isHTHLive = false;
  engine::Weak<DebugMenuUI> debugMenuUI;
  std::vector<std::string> gameConfigList;
  engine::Weak<com::kelvane::glowtide::GamesUI> gamesUI;
  engine::Weak<com::huntthehint::MainMenu> hthMainMenuUI;
  // Set only between a mandatory-download check and its state request.
  bool mandatoryDownloadCheck = false;
  bool debugIsEnabled = true;
  float startHoldTime = 0.0f;
  bool debugPress = false;
  // Sample sticker records in the configuration's sticker format, for developer tooling; written on the
  // first call, as nothing in a session asks for them.
  static const std::array<std::string, kTestStickerCount>& TestStickers();

  NativeBridge() = default;

  // Incoming: one host message, on the main thread.
  void OnNativeMessage(const std::string& jsonString);
  // The same; the text is freed once it is parsed, before the message is handled.
  void OnNativeMessage(std::string&& jsonString);

  // Outgoing.
  void SendMessageToNative(std::string_view action, std::vector<std::string> arguments = {});
  void CallAndroidMethod(const std::string& jsonString);

  // Operations for the rest of the system.
  void DeclareReady();
  void DeclareSleep();
  void CloseCameraApp();
  void AddPhotoToAndroidGallery(const std::string& photoUrl);
  void AddVideoToAndroidGallery(const std::string& videoUrl);
  void SetOrientationToPortrait();
  void SetOrientationToLandscapeLeft();
  void SetOrientationToLandscapeRight();
  bool CheckForMandatoryDownload(const std::string& nState);
  void SetMode(const std::string& mode);
  void PopNotificationIfRequired(const std::string& contentId);
  void ShowDebugMenu();
  void HideDebugMenu();
  void ParseConfig(const engine::json::Node& data);

  // Routes of the "state" message's id.
  void DeepLinkToHTHMenu();
  void DeepLinkToGames();
  void DeepLinkToStickers();
  void DeepLinkTo(const std::string& id);

  // Developer operations (no caller in the system).
  void UnlockContentById(const std::string& contentId);
  void HTHToggleLive();
  void DeleteDownloadedStickers();
  // Developer test messages fed through OnNativeMessage.
  void TestDeepLinkToLobbyInDosMode();
  void TestDisableDebugMenuShortcut();
  void TestTilePublishDayOfShow();
  void TestTilePublishSticker();
  void TestUnlockMessage();
  void TestShowDebug();
  void TestConfig1();
  void TestConfig2();
  void TestConfig3();
  void TestConfig4();
  void TestConfig5();
  void TestNothing1();
  void TestNothing2();
  void TestLog();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool focus) override;

 private:
  void HandleNativeMessage(std::optional<engine::json::Document> document, const std::string& jsonString);
  void Dispatch(const std::string& action, const engine::json::Node& data);
  void RouteStateId(const engine::json::Node& id);
  void UpdateDebugGesture();

  // One parser for every host message, so a large configuration does not
  // allocate its buffers anew each time. Once no message has come for a
  // while, a parser grown for a large one lets its buffers go.
  engine::json::Reader reader_;
  int framesUntilReaderRelease_ = 0;
  // A large message was handled: the heap is trimmed once the settings it stored are committed.
  bool heapTrimDue_ = false;
  // The menu was shown or hidden before the start-up: a host message of the first frame, which the
  // start-up's hide must not undo.
  bool debugMenuSetBeforeStart_ = false;
  bool started_ = false;
};
