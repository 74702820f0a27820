#pragma once
// The idle scene's component: the camera view is asleep; the host hears "sleep" when the scene starts and
// "ready" again each time the app regains focus.
#include "engine/object.hpp"

namespace com::kelvane::glowtide {

class IdleMode : public engine::Component {
 public:
  static constexpr double kReadyAfterFocusSeconds = 0.25;

  // Told by an object kept across loads of each focus change: a regain once the app is idle but before its
  // scene has loaded and started an IdleMode is answered by that one when it starts, after "sleep", so the
  // host that brought the view back still hears "ready". A loss clears it; the bridge clears it as it boots.
  static void FocusOutsideTheIdleScene(bool focus);

 protected:
  void Awake() override;
  void Start() override;
  void OnApplicationFocus(bool focus) override;

 private:
  static inline bool regainedWhileLoading_ = false;
};

}  // namespace com::kelvane::glowtide
