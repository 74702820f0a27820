#pragma once
// Switches scene objects on and off when created, on one runtime platform only.
#include <utility>
#include <vector>

#include "engine/object.hpp"

namespace Wickerfield {

// Where the app runs: a device is Android, the editor runs on the desktop.
enum class RuntimePlatform { Android, LinuxEditor };
RuntimePlatform CurrentPlatform();

class SetEnabledOnPlatform : public engine::Component {
 public:
  using Objects = std::vector<engine::Weak<engine::GameObject>>;

  // The scene's fields, needed by the creation hook.
  SetEnabledOnPlatform(RuntimePlatform platform_, Objects enable, Objects disable)
      : platform(platform_), setEnabled(std::move(enable)), setDisabled(std::move(disable)) {}

  RuntimePlatform platform;
  Objects setEnabled;
  Objects setDisabled;

 protected:
  void Awake() override;
};

}  // namespace Wickerfield
