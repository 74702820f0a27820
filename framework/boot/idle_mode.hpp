#pragma once
// The idle scene's component: the camera view is asleep; the host hears "sleep" when the scene starts and
// "ready" again each time the app regains focus.
#include "engine/object.hpp"

namespace com::kelvane::glowtide {

class IdleMode : public engine::Component {
 public:
  static constexpr double kReadyAfterFocusSeconds = 0.25;

 protected:
  void Awake() override;
  void Start() override;
  void OnApplicationFocus(bool focus) override;
};

}  // namespace com::kelvane::glowtide
