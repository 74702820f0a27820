#pragma once
// Registers the scene's light, on its own object, with the application controller.
#include "engine/object.hpp"

namespace com::kelvane::ar {

class ARLightController : public engine::Component {
 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace com::kelvane::ar
