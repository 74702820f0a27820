#pragma once
// One clue-hunt tile: its picture, loaded once from the cache or from the path saved in this run; until
// then it keeps the picture it was built with.
#include <optional>
#include <string>

#include "engine/object.hpp"
#include "engine/ui/graphic.hpp"
#include "hunt/button_ui_config.hpp"

class HTHButtonSetup : public engine::Component {
 public:
  engine::Weak<engine::GameObject> genericBg;
  std::string id;
  float scaleFactorHeight = 1.0f;
  bool isThumbLoaded = false;
  // A copy: the configuration rebuilds its tile records every time.
  std::optional<ButtonUIConfig> meta;
  engine::Weak<engine::ui::Image> thumb;
  std::string packBackgroundImageName;
  float ratio = 1.0f;

  void Show();
  // The record's address.
  std::string GetThumb() const;

 protected:
  // A tile a scene load builds after the downloads have handed out the records takes its own record when
  // its picture is in the cache or was saved in this run.
  void Start() override;
};
