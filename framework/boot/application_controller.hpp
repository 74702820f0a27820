#pragma once
// App-wide references: the main camera, the scene light and the live AR anchor controller, and a
// notice when the screen's width or height changes (a rotation).
#include <cstdint>

#include "engine/camera.hpp"
#include "engine/event.hpp"
#include "framework/kit/singleton.hpp"

namespace com::kelvane::ar {
class ARAnchorController;
}

namespace com::kelvane::utils {

class ApplicationController : public KelvaneKit::Singleton<ApplicationController> {
 public:
  using DisplayOrientationChanged = engine::Event<>;

  // Set by the anchor controller while it lives.
  engine::Weak<com::kelvane::ar::ARAnchorController> arAnchorController;
  DisplayOrientationChanged EventOrientationChanged;
  std::int32_t lastWidth = 0;
  std::int32_t lastHeight = 0;

  // The cached camera, or else the camera tagged main, cached from then on.
  engine::Camera* cameraMain();
  void SetCameraMain(engine::Camera* camera) { _cameraMain = camera; }
  // The cached light, or else the first light of the loaded scenes.
  engine::Light* lightMain();
  void SetLightMain(engine::Light* light) { _lightMain = light; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Weak<engine::Camera> _cameraMain;
  engine::Weak<engine::Light> _lightMain;
};

}  // namespace com::kelvane::utils
