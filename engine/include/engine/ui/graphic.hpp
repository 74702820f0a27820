#pragma once
// Drawn UI elements without pixels: what they would show is plain state that tests can read.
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

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  bool preserveAspect = false;

  float fillAmount() const { return fill_amount_; }
  void SetFillAmount(float amount);  // clamped to [0, 1]
  // The rectangle's size becomes the sprite's size in pixels.
  void SetNativeSize();

 private:
  float fill_amount_ = 1.0f;
};

}  // namespace engine::ui
