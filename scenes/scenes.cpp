#include "scenes/scenes.hpp"

namespace com::kelvane::glowtide {

void RegisterScenes() { RegisterBootScene(); }

}  // namespace com::kelvane::glowtide
