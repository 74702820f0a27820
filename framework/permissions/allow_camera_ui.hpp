#pragma once
// The camera-permission screens. At start-up the check either starts the app (Iddle, then "ready" to the
// host 0.6 s later) or tells the host at once that the view is ready and shows the request screen (never
// asked) or the error screen (asked before). Its routines outlive the idle scene's load, so the screen
// sits on an object kept across loads.
#include "engine/event.hpp"
#include "engine/routine.hpp"
#include "framework/permissions/permission_screen.hpp"
#include "framework/state/state_machine.hpp"

namespace com::kelvane::glowtide {

class AllowCameraUI : public PermissionScreen {
 public:
  using State = com::kelvane::utils::State;

  static constexpr double kAnswerSettleSeconds = 0.5;
  static constexpr double kStartIdleSeconds = 0.1;
  static constexpr double kStartReadySeconds = 0.5;

  // Set when the settings page was opened; watched every frame.
  bool openSettingsFlag = false;

  explicit AllowCameraUI(const Fields& fields = {}) : PermissionScreen(fields) {}

  void OnStateChange(State state);
  // The request screen, reported to the tracker the first time since this screen was created.
  void ShowAllow();
  engine::Routine CheckCameraPermissions();
  engine::Routine JustCheckCameraPermissions();
  void AskCameraPermission();
  // May come on another thread: only unsubscribes and logs there, the rest is posted to the main thread.
  void OnCameraPermissionFinished(bool allowed);
  engine::Routine HandleOnCameraPermissionFinished(bool allowed);
  engine::Routine StartApp();
  void StartEverGreen();

 protected:
  void Awake() override;
  void Start() override { HideContent(); }
  void Update() override;
  void OnDestroy() override;

 private:
  void OnCancel();
  void OnSettings();
  engine::Connection stateChange_;
  engine::Connection permissionAnswer_;
};

}  // namespace com::kelvane::glowtide
