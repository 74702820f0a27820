#pragma once
// The save-permission screens, between the shutter and the save: the flow goes on at once with the
// permission, shows the error screen after an earlier refusal, or lets the capture screen grab the photo
// first and then shows the request screen. A refusal or a cancel returns to the sticker screen.
#include <utility>

#include "engine/event.hpp"
#include "engine/routine.hpp"
#include "framework/permissions/permission_screen.hpp"
#include "framework/state/state_machine.hpp"

namespace com::kelvane::glowtide {

class AllowSaveUI : public PermissionScreen {
 public:
  using State = com::kelvane::utils::State;

  static constexpr double kGrantSettleSeconds = 0.1;

  // Set by the two check states and kept until the next check.
  bool isAskingForVideoSave = false;

  explicit AllowSaveUI(const Fields& fields = {}) : PermissionScreen(fields) {}
  // Its parts built the frame after the sticker screen first comes, from which on a save can be asked.
  explicit AllowSaveUI(Parts parts) : PermissionScreen(std::move(parts)) {}

  void OnStateChange(State state);
  engine::Routine CheckStoragePermission();
  void AskStoragePermission();
  // May come on another thread: only unsubscribes there, the rest is posted to the main thread.
  void OnStoragePermissionFinished(bool allowed);
  engine::Routine HandleOnStoragePermissionFinished(bool allowed);

  void State_SaveIsAllowed();
  void State_AskForPermissions();
  void State_AllowSaveError();
  void State_GoBackToStickers();

 protected:
  void Awake() override;
  void Start() override { HideContent(); }
  void OnDestroy() override;
  void OnPartsBuilt() override { ConnectAnswers(); }

 private:
  void ConnectAnswers();
  engine::Connection stateChange_;
  engine::Connection permissionAnswer_;
  long settingsOpenedFrame_ = -1;  // the frame the settings button last opened the app's settings page
  bool partsPosted_ = false;
};

}  // namespace com::kelvane::glowtide
