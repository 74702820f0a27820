#include "framework/permissions/allow_save_ui.hpp"

#include <optional>
#include <string>

#include "engine/log.hpp"
#include "engine/media/media_work.hpp"
#include "engine/runtime.hpp"
#include "engine/time.hpp"
#include "framework/permissions/allow_storage_plugin.hpp"
#include "framework/permissions/open_settings_plugin.hpp"
#include "framework/settings/settings.hpp"

namespace com::kelvane::glowtide {

using com::kelvane::nativepermissions::AllowStoragePlugin;
using com::kelvane::nativepermissions::OpenSettingsPlugin;
using com::kelvane::utils::Settings;
using com::kelvane::utils::StateMachine;

void AllowSaveUI::Awake() {
  stateChange_ = StateMachine::OnStateChange.Connect(Life(), [this](State s) { OnStateChange(s); });
  if (!PartsPending()) ConnectAnswers();
}

void AllowSaveUI::ConnectAnswers() {
  // A cancel that lands after the continue (two fingers, or a second tap within the click's delay) comes
  // too late: the OS question is up, and its answer decides where the flow goes. One that lands in the frame
  // the settings page opened is lost with the user's leaving: back from there, the error screen still waits.
  ConnectButtons([this] { AskStoragePermission(); },
                 [this] {
                   if (!RequestPending() && settingsOpenedFrame_ != engine::time::FrameCount())
                     State_GoBackToStickers();
                 },
                 [this] {
                   settingsOpenedFrame_ = engine::time::FrameCount();
                   OpenSettingsPlugin::OpenSettings();
                 });
}

void AllowSaveUI::OnDestroy() {
  stateChange_.Reset();
  DisconnectButtons();
  permissionAnswer_.Reset();
}

void AllowSaveUI::OnStateChange(State state) {
  switch (state) {
    case State::AllowSaveCheck:
    case State::AllowSaveCheckForVideo:
      EnsureParts();  // only if no sticker screen came first
      isAskingForVideoSave = state == State::AllowSaveCheckForVideo;
      StartRoutine(CheckStoragePermission(), "CheckStoragePermission");
      break;
    case State::AllowSaveAsk:
      ShowAllow();
      break;
    case State::AllowSaveError:
      ShowError();
      break;
    case State::Stickers:
    case State::Sticker:
      // The shutter shows only on the sticker screen: its parts are ready, and started, a frame before any
      // tap can ask for a save.
      if (PartsPending() && !partsPosted_) {
        partsPosted_ = true;
        engine::MainThread::Post([self = engine::Weak<AllowSaveUI>(this)] {
          if (self) self->EnsureParts();
        });
      }
      Hide();
      break;
    default:
      Hide();
      break;
  }
}

namespace {
// False once the user is on the way to another screen (the host's link, say) while the check or the OS's
// answer was on its way: the photo's or video's flow is over, and nothing of it follows them there.
bool StillHeadedFor(com::kelvane::utils::State state) {
  if (StateMachine::Headed() == state) return true;
  engine::log::Info("===>AllowSaveUI: the save's screen was left meanwhile; the question goes no further");
  return false;
}
}  // namespace

engine::Routine AllowSaveUI::CheckStoragePermission() {
  Hide();
  const State checking = isAskingForVideoSave ? State::AllowSaveCheckForVideo : State::AllowSaveCheck;
  co_await engine::EndOfFrame{};
  if (!StillHeadedFor(checking)) co_return;
  AllowStoragePlugin* plugin = AllowStoragePlugin::Instance();
  const bool allowed = plugin != nullptr && plugin->HasStoragePermissions();
  engine::log::Info(std::string("===>AllowSaveUI::CheckStoragePermission allowed[") + TrueFalse(allowed) + "]");
  Settings* settings = Settings::Instance();
  if (allowed)
    State_SaveIsAllowed();
  else if (settings != nullptr && settings->HasAskedSavePermission())
    State_AllowSaveError();
  else
    State_AskForPermissions();
}

void AllowSaveUI::AskStoragePermission() {
  engine::log::Info("===>AllowSaveUI::AskStoragePermission()");
  if (!BeginRequest("AllowSaveUI::AskStoragePermission")) return;
  // Subscribing comes before asking because the editor and an already granted permission answer
  // inside the call; a later subscription would miss that answer.
  permissionAnswer_ = AllowStoragePlugin::OnStoragePermissionFinished.Connect(
      [this](bool allowed) { OnStoragePermissionFinished(allowed); });
  if (AllowStoragePlugin* plugin = AllowStoragePlugin::Instance()) plugin->AskStoragePermissions();
}

void AllowSaveUI::OnStoragePermissionFinished(bool allowed) {
  permissionAnswer_.Reset();
  // Posted apart from the routine below and without this component, so the flag is stored even if
  // the screen is destroyed before the post runs.
  engine::MainThread::Post([] {
    if (Settings* settings = Settings::Instance()) settings->SetHasAskedSavePermission(true);
  });
  // The weak handle drops the answer if the screen is gone by then, instead of starting a routine
  // on a destroyed object.
  engine::MainThread::Post([self = engine::Weak<AllowSaveUI>(this), allowed] {
    if (self) self->StartRoutine(self->HandleOnStoragePermissionFinished(allowed), "HandleOnStoragePermissionFinished");
  });
}

engine::Routine AllowSaveUI::HandleOnStoragePermissionFinished(bool allowed) {
  // Granted, the photo taken before the question is the user's: a quit before it reaches the save waits
  // for it (the save state takes the work over as it begins).
  std::optional<engine::media::MediaWork> granted;
  if (allowed) granted.emplace();
  co_await engine::EndOfFrame{};
  if (!StillHeadedFor(State::AllowSaveAsk)) co_return;
  if (!allowed) {
    State_GoBackToStickers();
    co_return;
  }
  co_await engine::WaitForSeconds(kGrantSettleSeconds);
  if (StillHeadedFor(State::AllowSaveAsk)) State_SaveIsAllowed();
}

void AllowSaveUI::State_SaveIsAllowed() {
  // AllowSaveCheckForVideo leads to VideoConfirmSave and AllowSaveCheck to PictureStart, both
  // straight from the check and after a grant.
  RequestState(isAskingForVideoSave ? State::VideoConfirmSave : State::PictureStart);
}

// Does not show the question itself: the request screen appears only once AllowSaveAsk is
// announced.
void AllowSaveUI::State_AskForPermissions() { RequestState(State::PicturePreCache); }

void AllowSaveUI::State_AllowSaveError() { RequestState(State::AllowSaveError); }

void AllowSaveUI::State_GoBackToStickers() { RequestState(State::Sticker); }

}  // namespace com::kelvane::glowtide
