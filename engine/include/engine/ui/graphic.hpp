#pragma once
// Drawn UI elements without pixels: what they would show is plain state that tests can read.
#include <functional>
#include <memory>
#include <string>

#include "engine/image.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"

namespace engine::ui {

class Canvas;
class RectTransform;

// A picture reference: the whole of a texture shared with whoever loaded it.
struct Sprite {
  std::string name;
  int width = 0;
  int height = 0;
  Vec2 pivot{0.5f, 0.5f};
  std::shared_ptr<const image::Texture> texture;
  // Sliced images keep these edges (pixels: left, bottom, right, top) at their size and stretch the rest.
  Vec4 border{0.0f};
  // For pictures drawn in code: made the first time the sprite is drawn, not when it is made, so a screen
  // that is built but not yet shown costs nothing to draw. Pixels() runs it once and keeps its texture.
  std::function<std::shared_ptr<const image::Texture>()> drawOnFirstUse;

  const image::Texture* Pixels();
};

// Base of everything a UI raycast can hit.
class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;

  RectTransform& rectTransform() const;
  Canvas* canvas() const;

 protected:
  void Awake() override;
};

// Drawn as its type says: Simple stretches the sprite over the rectangle, Sliced keeps the sprite's border
// at its size, Tiled repeats the sprite at its size from the lower-left corner, Filled shows fillAmount of
// it by fillMethod from fillOrigin. With no sprite the rectangle is drawn in the image's colour.
class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  bool preserveAspect = false;
  FillMethod fillMethod = FillMethod::Radial360;
  // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial90 (its centre
  // corner): 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right. Radial180 (its centre edge): 0 bottom,
  // 1 left, 2 top, 3 right. Radial360 (the side it starts towards): 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;

  float fillAmount() const { return fill_amount_; }
  void SetFillAmount(float amount);  // clamped to [0, 1]
  // The rectangle's size becomes the sprite's size in pixels.
  void SetNativeSize();

 private:
  float fill_amount_ = 1.0f;
};

}  // namespace engine::ui
