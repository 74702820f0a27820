#include "bridge/native_bridge.hpp"

#include "content/config_parser.hpp"
#include "framework/permissions/allow_camera_plugin.hpp"

#include <malloc.h>

#include <exception>

#include "bridge/bridge_keys.hpp"
#include "bridge/deep_linker.hpp"
#include "bridge/deep_linker_keys.hpp"
#include "bridge/instance_or_log.hpp"
#include "engine/host.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/world.hpp"
#include "framework/boot/idle_mode.hpp"
#include "screens/lobby_keys.hpp"

using com::kelvane::glowtide::DeepLinker;
using com::kelvane::glowtide::InstanceOrLog;
namespace keys = com::kelvane::glowtide::bridge_keys;
namespace lobby_keys = com::kelvane::glowtide::lobby_keys;

void NativeBridge::Awake() {
  // The host app does its own analytics.
  auto& analytics = engine::host::Analytics();
  analytics.limitUserTracking = true;
  analytics.deviceStatsEnabled = false;
  analytics.enabled = false;
  engine::World::DontDestroyOnLoad(&gameObject());
  com::kelvane::glowtide::IdleMode::FocusOutsideTheIdleScene(false);
  // The way back from the clue-hunt scanner hides the lobby it passes through once. A run that ended on
  // that way (killed or quit before the lobby came up) has not passed through: were the flag left, this
  // run's first lobby would stay hidden, the camera with no button to press.
  if (engine::prefs::GetInt(lobby_keys::kReturnFromHTHQRCapture) != 0) {
    engine::prefs::SetInt(lobby_keys::kReturnFromHTHQRCapture, 0);
    engine::prefs::Save();
  }
}

void NativeBridge::Start() {
  started_ = true;
  if (!engine::host::IsEditor() && !debugMenuSetBeforeStart_) HideDebugMenu();
}

namespace {
// About two seconds of frames: configurations sent back to back share the
// parser's buffers; one alone does not keep them for the rest of the session.
constexpr int kFramesKeepingReader = 120;
// A message this long (a configuration of thousands of stickers) has the heap
// grow and leaves much of it free once handled and its settings committed.
constexpr std::size_t kLargeMessage = std::size_t{1} << 20;
}  // namespace

void NativeBridge::Update() {
  UpdateDebugGesture();
  if (framesUntilReaderRelease_ > 0 && --framesUntilReaderRelease_ == 0) reader_.ReleaseMemory();
  // The heap's free pages after a large message (the settings it stored, handed to the store and let go
  // of once committed, lie among the records it made) go back to the system rather than stay resident
  // beside those records for the rest of the session.
  if (heapTrimDue_ && engine::prefs::Saved()) {
    heapTrimDue_ = false;
    ::malloc_trim(0);
  }
}

void NativeBridge::OnApplicationFocus(bool focus) {
  com::kelvane::glowtide::IdleMode::FocusOutsideTheIdleScene(focus);
}

void NativeBridge::OnNativeMessage(const std::string& jsonString) {
  heapTrimDue_ = heapTrimDue_ || jsonString.size() >= kLargeMessage;
  HandleNativeMessage(reader_.Parse(jsonString), jsonString);
}

void NativeBridge::OnNativeMessage(std::string&& jsonString) {
  heapTrimDue_ = heapTrimDue_ || jsonString.size() >= kLargeMessage;
  // The document keeps its own copy of every text, so a configuration's
  // megabytes are let go of as they are read, not held beside the document
  // or while its records are built. A refused text is kept for the log where
  // the reader still has it.
  auto document = reader_.Parse(std::move(jsonString));
  if (document) std::string().swap(jsonString);
  HandleNativeMessage(std::move(document), jsonString);
}

void NativeBridge::HandleNativeMessage(std::optional<engine::json::Document> document,
                                       const std::string& jsonString) {
  framesUntilReaderRelease_ = kFramesKeepingReader;
  if (!document) {
    engine::log::Error("ORVEX-STICKERS Error while parsing the json file! - file dump: /n" + jsonString);
    return;
  }
  engine::log::Info("ORVEX-STICKERS Received json data");
  const engine::json::Node root = document->Root();
  const std::string action = root["action"].AsText();
  try {
    Dispatch(action, root["data"]);
  } catch (const std::exception& e) {
    // The host still learns that its message arrived.
    engine::log::Error("ORVEX-STICKERS Failed to handle action " + action + ": " + e.what());
  }
  SendMessageToNative(keys::kLog, {std::string(keys::kActionReceived), action});
}

void NativeBridge::Dispatch(const std::string& action, const engine::json::Node& data) {
  if (action == ORIENT_PORTRAIT) {
    SetOrientationToPortrait();
  } else if (action == ORIENT_LANDSCAPE_LEFT) {
    SetOrientationToLandscapeLeft();
  } else if (action == ORIENT_LANDSCAPE_RIGHT) {
    SetOrientationToLandscapeRight();
  } else if (action == CONFIG) {
    engine::log::Info("ORVEX-STICKERS Json data is a config message");
    ParseConfig(data);
  } else if (action == DEBUG_ON) {
    ShowDebugMenu();
  } else if (action == DEBUG_OFF) {
    HideDebugMenu();
  } else if (action == DISABLE_DEBUG_MENU_SHORTCUT) {
    debugIsEnabled = false;
  } else if (action == CHANGE_STATE) {
    RouteStateId(data["id"]);
    SetMode(data["mode"].ToJsonText());
  } else if (action == TILE_PUBLISH) {
    SetMode(data["mode"].ToJsonText());
    PopNotificationIfRequired(data["id"].AsText());
  } else {
    engine::log::Info("Unknown action ");
  }
}

void NativeBridge::RouteStateId(const engine::json::Node& idNode) {
  namespace ids = com::kelvane::glowtide::deep_link_ids;
  const std::string id = idNode.AsText();
  if (id == ids::kHth) {
    DeepLinkToHTHMenu();
  } else if (id == ids::kGames) {
    DeepLinkToGames();
  } else if (id == ids::kStickers) {
    DeepLinkToStickers();
  } else if (id == ids::kMenu) {
    if (DeepLinker* linker = InstanceOrLog<DeepLinker>("the lobby route")) linker->StartDeepLinkToLobby();
  } else {
    DeepLinkTo(id);
  }
}

void NativeBridge::DeepLinkToHTHMenu() {
  if (DeepLinker* linker = InstanceOrLog<DeepLinker>("the clue-hunt menu route")) linker->StartDeepLinkToHTHMenu();
}

void NativeBridge::DeepLinkToGames() {
  if (DeepLinker* linker = InstanceOrLog<DeepLinker>("the games route")) linker->StartDeepLinkToGames();
}

void NativeBridge::DeepLinkToStickers() {
  if (DeepLinker* linker = InstanceOrLog<DeepLinker>("the stickers route")) linker->StartDeepLinkToStickers();
}

void NativeBridge::DeepLinkTo(const std::string& id) {
  if (DeepLinker* linker = InstanceOrLog<DeepLinker>("the route to \"" + id + "\""))
    linker->StartDeepLinkedContentWithId(id);
}

void NativeBridge::ParseConfig(const engine::json::Node& data) {
  auto* camera = com::kelvane::nativepermissions::AllowCameraPlugin::Instance();
  const bool hasCamera = camera != nullptr && camera->HasCameraPermissions();
  // A host's developer reading the log learns why nothing was configured and what the app waits for.
  if (!hasCamera)
    engine::log::Warning(
        "ORVEX-STICKERS config message ignored: no camera permission yet. Nothing of it is kept; the "
        "configuration sent after the next \"ready\" (once the permission is granted) is used");
  com::kelvane::glowtide::ParseConfig(
      data, hasCamera, {gameConfigList, isHTHLive, mandatoryDownloadCheck, gamesUI.get(), hthMainMenuUI.get()});
}
