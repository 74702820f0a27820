#pragma once
// One clue-hunt tile. Only its background picture is here so far: loaded once
// from the cache or from the path saved in this run.
#include <optional>

#include "engine/object.hpp"
#include "engine/ui/graphic.hpp"
#include "hunt/button_ui_config.hpp"

class HTHButtonSetup : public engine::Component {
 public:
  // A copy: the configuration rebuilds its tile records every time.
  std::optional<ButtonUIConfig> meta;
  engine::Weak<engine::ui::Image> image;
  bool isLoaded = false;

  void Show();
};
