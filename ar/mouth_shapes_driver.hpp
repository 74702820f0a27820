#pragma once
// Moves a mouth texture with a controller object: the controller's local x (mirrored) and y, times
// `scale`, become the main texture's offset.
#include "engine/object.hpp"
#include "engine/render/renderer.hpp"

class MouthShapesDriver : public engine::Component {
 public:
  engine::Weak<engine::GameObject> OrvexCTRL;
  engine::Weak<engine::render::Renderer> m_Renderer;
  // Working values in double precision, so that 0.1 times 2 gives 0.2 as a decimal would.
  double x = 0;
  double y = 0;
  double s = 0;
  float scale = 1.0f;
  engine::Vec2 currentOffset{0.0f};

 protected:
  void Update() override;
};
