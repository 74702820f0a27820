/*
 * Recomputes the texture offset each frame: a controller at (0.1, 0.3) with scale 2 gives (-0.2,
 * 0.6). Without controller or renderer the last offset stays.
 */
#include "ar/mouth_shapes_driver.hpp"

void MouthShapesDriver::Update() {
  if (!OrvexCTRL || !m_Renderer) return;
  const engine::Vec3 local = OrvexCTRL->transform().localPosition;
  x = -static_cast<double>(local.x);
  y = static_cast<double>(local.y);
  s = static_cast<double>(scale);
  x = x * s;
  y = y * s;
  currentOffset = {static_cast<float>(x), static_cast<float>(y)};
  m_Renderer->material().SetTextureOffset("_MainTex", currentOffset);
}
