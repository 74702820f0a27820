#include "scenes/scenes.hpp"

namespace com::kelvane::glowtide {

void RegisterScenes() {
  RegisterContentTemplates();
  RegisterBootScene();
  RegisterAppScenes();
}

}  // namespace com::kelvane::glowtide
