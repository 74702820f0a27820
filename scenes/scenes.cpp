/*
 * Runs the four registration steps in turn: templates first, then scenes.
 */
#include "scenes/scenes.hpp"

namespace com::kelvane::glowtide {

void RegisterScenes() {
  RegisterContentTemplates();
  RegisterEffectTemplates();
  RegisterBootScene();
  RegisterAppScenes();
}

}  // namespace com::kelvane::glowtide
