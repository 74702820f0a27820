#pragma once
// Trail renderers: while emitting, the object's path is kept as points, one each time it has moved
// minVertexDistance from the last, each dropped `time` seconds (scaled) after it was laid. Stepped in the
// frame loop's animation phase. The compositor draws a trail as a strip through its points and the object,
// facing the camera, in its colours times its material's colour.
#include <vector>

#include "engine/math.hpp"
#include "engine/render/renderer.hpp"

namespace engine::render {

class TrailRenderer : public Renderer {
 public:
  // Seconds a point lasts.
  float time = 5.0f;
  bool emitting = true;
  float minVertexDistance = 0.1f;
  float startWidth = 1.0f;
  float endWidth = 1.0f;
  // Scales both widths.
  float widthMultiplier = 1.0f;
  // At the object (start) and at the oldest point (end).
  Color startColor;
  Color endColor;

  // Removes every point; the trail starts again from where the object is.
  void Clear();
  int positionCount() const { return static_cast<int>(points_.size()); }
  // Oldest first.
  Vec3 GetPosition(int index) const;
  // The width at the oldest (0) and the newest (1) end.
  float WidthAt(float along) const;
  Color ColorAt(float along) const;
  Bounds bounds() const override;

 protected:
  void Awake() override;

 private:
  void Step(double now);
  struct Point {
    Vec3 position;
    double laid;
  };
  std::vector<Point> points_;
};

}  // namespace engine::render
