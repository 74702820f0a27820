#include "scenes/scenes.hpp"

#include "scenes/dos_effect_templates.hpp"

namespace com::kelvane::glowtide {

void RegisterScenes() {
  RegisterContentTemplates();
  RegisterEffectTemplates();
  RegisterDosEffectTemplates();
  RegisterBootScene();
  RegisterAppScenes();
}

}  // namespace com::kelvane::glowtide
