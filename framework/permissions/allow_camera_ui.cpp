/*
 * Drives the camera permission screens from state changes and starts the app once access is
 * granted. The full check either runs StartApp or requests the ask or error state, whose handlers
 * show the matching screen. Asking connects to the plugin's static event, and the answer passes
 * through main-thread posts to a routine that starts the app or closes the camera app. The
 * settings button only raises a flag, which Update polls together with the permission to notice a
 * later grant.
 */
#include "framework/permissions/allow_camera_ui.hpp"

#include <string>

#include "bridge/native_bridge.hpp"
#include "bridge/zizedarurer.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "framework/permissions/allow_camera_plugin.hpp"
#include "framework/permissions/open_settings_plugin.hpp"
#include "framework/permissions/permission_ui_keys.hpp"
#include "framework/settings/settings.hpp"

namespace com::kelvane::glowtide {

using com::kelvane::nativepermissions::AllowCameraPlugin;
using com::kelvane::nativepermissions::OpenSettingsPlugin;
using com::kelvane::utils::Settings;
using com::kelvane::utils::StateMachine;

namespace {
bool HasCameraPermission() {
  AllowCameraPlugin* plugin = AllowCameraPlugin::Instance();
  // A missing plugin counts as no permission.
  return plugin != nullptr && plugin->HasCameraPermissions();
}

bool HasAskedBefore() {
  Settings* settings = Settings::Instance();
  return settings != nullptr && settings->HasAskedAndroidCameraPermission();
}
}  // namespace

void AllowCameraUI::Awake() {
  stateChange_ = StateMachine::OnStateChange.Connect(Life(), [this](State s) { OnStateChange(s); });
  ConnectButtons([this] { AskCameraPermission(); }, [this] { OnCancel(); }, [this] { OnSettings(); });
  // Clears the stored mark each time the component wakes, so ShowAllow reports the screen to the
  // tracker once more and then stays quiet on repeat displays.
  engine::prefs::SetInt(permission_ui_keys::kShowPopup, 0);
  engine::prefs::Save();
}

void AllowCameraUI::OnDestroy() {
  stateChange_.Reset();
  DisconnectButtons();
  permissionAnswer_.Reset();
}

void AllowCameraUI::Update() {
  // The flag is tested first, so the permission is queried per frame only after the settings were
  // opened. Clearing it below keeps the next frame from starting StartApp again.
  if (openSettingsFlag && HasCameraPermission()) {
    StartRoutine(StartApp(), "StartApp");
    openSettingsFlag = false;
  }
}

void AllowCameraUI::OnStateChange(State state) {
  switch (state) {
    case State::AllowCameraCheck:
      StartRoutine(CheckCameraPermissions(), "CheckCameraPermissions");
      break;
    case State::AllowCameraAsk:
      ShowAllow();
      break;
    case State::AllowCameraError:
      ShowError();
      break;
    case State::JustCameraCheck:
      StartRoutine(JustCheckCameraPermissions(), "JustCheckCameraPermissions");
      break;
    default:
      // States not listed hide the screen, including the Iddle state that StartApp requests.
      Hide();
      break;
  }
}

void AllowCameraUI::ShowAllow() {
  if (engine::prefs::GetInt(permission_ui_keys::kShowPopup) == 0) {
    if (Zizedarurer* tracker = Zizedarurer::Instance()) tracker->CameraEnableScreen();
    engine::prefs::SetInt(permission_ui_keys::kShowPopup, 1);
    engine::prefs::Save();
  }
  PermissionScreen::ShowAllow();
}

engine::Routine AllowCameraUI::CheckCameraPermissions() {
  Hide();
  // Suspending here lets the state-change handler return before another state is requested,
  // instead of nesting one change inside the other.
  co_await engine::EndOfFrame{};
  if (HasCameraPermission()) {
    StartRoutine(StartApp(), "StartApp");
    co_return;
  }
  // StartApp, which also declares readiness, does not run on this path, so the bridge is told here
  // before a permission screen is requested.
  if (NativeBridge* bridge = NativeBridge::Instance()) bridge->DeclareReady();
  RequestState(HasAskedBefore() ? State::AllowCameraError : State::AllowCameraAsk);
}

engine::Routine AllowCameraUI::JustCheckCameraPermissions() {
  engine::log::Info("=>AllowCameraUI::JustCheckCameraPermissions");
  Hide();
  co_await engine::EndOfFrame{};
  // The permission itself is not consulted; if it was asked for before, no state is requested and
  // the screen stays hidden.
  if (!HasAskedBefore()) RequestState(State::AllowCameraAsk);
}

void AllowCameraUI::AskCameraPermission() {
  if (!BeginRequest("AllowCameraUI::AskCameraPermission")) return;
  // Connected before the request is made, so an answer raised during the call is not missed.
  permissionAnswer_ =
      AllowCameraPlugin::OnCameraPermissionFinished.Connect([this](bool allowed) { OnCameraPermissionFinished(allowed); });
  if (AllowCameraPlugin* plugin = AllowCameraPlugin::Instance()) plugin->AskCameraPermissions();
}

void AllowCameraUI::OnCameraPermissionFinished(bool allowed) {
  // The event is static and shared, so the connection is dropped after one answer; later answers
  // to other requests do not reach this screen.
  permissionAnswer_.Reset();
  engine::log::Info(std::string("=>AllowCameraUI::OnCameraPermissionFinished, allowed[") + TrueFalse(allowed) + "]");
  // Recorded for a refusal as well as a grant, and without capturing this component, so it still
  // happens if the screen is destroyed first.
  engine::MainThread::Post([] {
    if (Settings* settings = Settings::Instance()) settings->SetHasAskedCameraPermission(true);
  });
  // The component may be gone when the posted call runs, hence the weak reference and the test.
  engine::MainThread::Post([self = engine::Weak<AllowCameraUI>(this), allowed] {
    if (self) self->StartRoutine(self->HandleOnCameraPermissionFinished(allowed), "HandleOnCameraPermissionFinished");
  });
}

engine::Routine AllowCameraUI::HandleOnCameraPermissionFinished(bool allowed) {
  engine::log::Info(std::string("=>AllowCameraUI::OnCameraPermissionFinished, HandleOnCameraPermissionFinished[") +
                    TrueFalse(allowed) + "]");
  co_await engine::WaitForSeconds(kAnswerSettleSeconds);
  if (allowed) {
    StartRoutine(StartApp(), "StartApp");
  } else if (NativeBridge* bridge = NativeBridge::Instance()) {
    bridge->CloseCameraApp();
  }
}

engine::Routine AllowCameraUI::StartApp() {
  RequestState(State::Iddle);
  // The two waits add up: readiness is declared only after both have passed, while Iddle is
  // requested at once.
  co_await engine::WaitForSeconds(kStartIdleSeconds);
  co_await engine::WaitForSeconds(kStartReadySeconds);
  if (NativeBridge* bridge = NativeBridge::Instance()) bridge->DeclareReady();
}

void AllowCameraUI::StartEverGreen() { RequestState(State::EverGreen); }

void AllowCameraUI::OnCancel() {
  if (NativeBridge* bridge = NativeBridge::Instance()) bridge->CloseCameraApp();
}

void AllowCameraUI::OnSettings() {
  openSettingsFlag = true;
  OpenSettingsPlugin::OpenSettings();
}

}  // namespace com::kelvane::glowtide
