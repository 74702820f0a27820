#pragma once
// Canvases: the root of a UI tree. A root canvas covers the screen: its rectangle is the screen size
// divided by its scale factor, centred on the screen, and scaled back up by that factor, so its
// descendants lay out in canvas units and their world positions are screen pixels.
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas : public Component {
 public:
  // Both modes cover the screen; a camera canvas is drawn below every overlay canvas.
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  float planeDistance = 100.0f;

  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // Canvas units to screen pixels (from the scaler on the root canvas, 1 without one).
  float scaleFactor() const;
  RectTransform& rectTransform() const;

  // Sizes and places a root canvas for the current screen; nested canvases follow their parents.
  void Layout();

  // The canvas a UI object draws into (its nearest enabled one up the hierarchy), if any.
  static Canvas* Of(GameObject& go);

 protected:
  void Awake() override;
  LayoutRole layoutRole() const override { return LayoutRole::Subtree; }
};

// Picks the root canvas's scale factor from the screen size.
class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  // Each change is seen by the rectangles laid out from it.
  layout::LayoutSetting<ScaleMode> uiScaleMode = ScaleMode::ConstantPixelSize;
  layout::LayoutSetting<float> scaleFactor = 1.0f;  // constant pixel size
  layout::LayoutValue<Vec2> referenceResolution{Vec2(800.0f, 600.0f)};
  // 0 follows the width, 1 the height, values between blend the two (logarithmically).
  layout::LayoutSetting<float> matchWidthOrHeight = 0.0f;
  // Expand ignores the match: the canvas grows to hold the whole reference resolution in either direction,
  // so a design made for one screen shape stays whole on any other.
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand };
  layout::LayoutSetting<ScreenMatchMode> screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;

  float ComputeScale() const;

 protected:
  LayoutRole layoutRole() const override { return LayoutRole::Subtree; }
};

}  // namespace engine::ui
