#pragma once
// Keeps its object (with everything under its root) across scene loads.
#include "engine/object.hpp"
#include "engine/world.hpp"

namespace com::kelvane::utils {

class GlobalElement : public engine::Component {
 protected:
  void Awake() override { engine::World::DontDestroyOnLoad(&gameObject()); }
};

}  // namespace com::kelvane::utils
