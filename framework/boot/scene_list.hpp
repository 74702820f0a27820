#pragma once
// The scenes the navigation switches between, as paths of registered scenes. Made with the scene content
// and shared by reference.
#include <string>

namespace com::kelvane::glowtide {

struct SceneList {
  std::string mainScene;
  std::string dayOfShowScene;
  std::string everGreenScene;
  std::string idleScence;
  std::string markersScene;
  std::string qrScene;
};

}  // namespace com::kelvane::glowtide
