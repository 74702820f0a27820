#pragma once
// The day-of-show, clue-hunt and collection builders' defaults on the shared UI vocabulary: their screens
// show after a short delay, their buttons sit below the middle at one size, their pictures stay off until
// a picture has loaded.
#include <algorithm>
#include <string>
#include <string_view>

#include "engine/screen.hpp"
#include "engine/ui/raw_image.hpp"
#include "scenes/ui_building.hpp"

namespace com::kelvane::glowtide::dos_parts {

using ui_building::palette::kSheet;

inline engine::GameObject* Filling(std::string_view name, engine::GameObject* parent) {
  return ui_building::Stretched(name, parent);
}

inline engine::GameObject* Sized(std::string_view name, engine::GameObject* parent, engine::Vec2 size) {
  return ui_building::Box(name, parent, engine::Vec2(0.0f), size);
}

// A hidden screen that shows and hides with its scale animator; the show's delay hands its owner the
// show completion. Clear (it frames what is behind it) unless given a colour.
inline engine::GameObject* AnimatedPanel(std::string_view name, engine::GameObject* parent,
                                         engine::Color colour = ui_building::palette::kClear) {
  engine::GameObject* panel = ui_building::Screen(name, parent, colour);
  panel->GetComponent<animation::ScaleAnimator>()->delayShow = 0.1f;
  return panel;
}

// A popup's screen: an opaque sheet that takes the touches landing on it.
inline engine::GameObject* SheetPanel(std::string_view name, engine::GameObject* parent) {
  return ui_building::Sheet(AnimatedPanel(name, parent, kSheet));
}

inline animation::ButtonAnimator* Button(std::string_view name, engine::GameObject* parent,
                                         engine::Vec2 at = engine::Vec2(0.0f, -300.0f),
                                         engine::Color colour = ui_building::palette::kButton) {
  return ui_building::PressButton(name, parent, at, engine::Vec2(360.0f, 140.0f), colour);
}

// A button that leaves its screen (back, cancel).
inline animation::ButtonAnimator* LeaveButton(std::string_view name, engine::GameObject* parent, engine::Vec2 at) {
  return Button(name, parent, at, ui_building::palette::kLeave);
}

inline engine::ui::Text* Text(std::string_view name, engine::GameObject* parent) {
  return ui_building::Label(name, parent);
}

// A button's words are a caption over it named "Label".
inline constexpr std::string_view kButtonWordsName = "Label";
inline animation::ButtonAnimator* Labelled(animation::ButtonAnimator* button, std::string_view words) {
  ui_building::Caption(kButtonWordsName, &button->gameObject(), words);
  return button;
}
// A button whose words are one fixed text of the copy table.
inline animation::ButtonAnimator* CopyLabelled(animation::ButtonAnimator* button, std::string_view key) {
  ui_building::ShowsCopy(ui_building::Caption(kButtonWordsName, &button->gameObject(), {}), key);
  return button;
}

// The scanners' camera view: the raw image the QR scanner puts the rear camera's picture into, centred so
// that the scanner's square L x L cover keeps the picture's proportions. While the scanner has no picture
// (before the camera answers, or without access) it is dark instead of a white sheet.
class CameraView : public engine::Component {
 public:
  static constexpr engine::Color kDark{0.04f, 0.05f, 0.08f, 1.0f};
  engine::Weak<engine::ui::RawImage> image;

 protected:
  void LateUpdate() override { Tint(); }
  void Start() override { Tint(); }

 private:
  void Tint() {
    if (auto* raw = image.get()) raw->color = raw->texture ? ui_building::palette::kPicture : kDark;
  }
};

inline engine::ui::RawImage* AddCameraView(engine::GameObject* parent) {
  engine::GameObject* go = ui_building::Box("CameraView", parent, engine::Vec2(0.0f), engine::Vec2(0.0f));
  auto* feed = go->AddComponent<engine::ui::RawImage>();
  feed->raycastTarget = false;
  feed->color = CameraView::kDark;
  go->AddComponent<CameraView>()->image = feed;
  return feed;
}

// A border of `size` at the centre: four edges in `colour`, clear inside, so what it frames is seen through it.
// Its edges keep to its sides when it is given another size.
inline engine::GameObject* Border(std::string_view name, engine::GameObject* parent, engine::Vec2 size,
                                  engine::Color colour, float edge = 12.0f) {
  engine::GameObject* frame = ui_building::Box(name, parent, engine::Vec2(0.0f), size);
  struct Side {
    std::string_view name;
    engine::Vec2 anchorMin, anchorMax;
    engine::Vec2 size;
  };
  for (const Side& side : {Side{"Top", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, edge}},
                           Side{"Bottom", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, edge}},
                           Side{"Left", {0.0f, 0.0f}, {0.0f, 1.0f}, {edge, 0.0f}},
                           Side{"Right", {1.0f, 0.0f}, {1.0f, 1.0f}, {edge, 0.0f}}}) {
    engine::GameObject* band = ui_building::Box(side.name, frame, engine::Vec2(0.0f), side.size);
    auto& rect = engine::ui::RectTransform::Ensure(*band);
    rect.anchorMin = side.anchorMin;
    rect.anchorMax = side.anchorMax;
    // Each edge lies inside the border's rectangle, along its own side.
    rect.pivot = engine::Vec2(side.anchorMin.x == side.anchorMax.x ? side.anchorMin.x : 0.5f,
                              side.anchorMin.y == side.anchorMax.y ? side.anchorMin.y : 0.5f);
    rect.SetAnchoredPosition(engine::Vec2(0.0f));
    ui_building::Picture(band, colour);
  }
  return frame;
}

// The scanners' square viewfinder, through which the code is seen. Its edges are lined in dark on both
// sides, so the frame to fit a code in shows over a white wall as well as over a dark room.
inline engine::GameObject* Viewfinder(std::string_view name, engine::GameObject* parent, float side,
                                      engine::Color colour) {
  constexpr float kEdge = 12.0f, kRim = 4.0f;
  engine::GameObject* frame = ui_building::Box(name, parent, engine::Vec2(0.0f), engine::Vec2(side, side));
  Border("Rim", frame, engine::Vec2(side + 2.0f * kRim), ui_building::palette::kInk, kEdge + 2.0f * kRim);
  Border("Edges", frame, engine::Vec2(side), colour, kEdge);
  return frame;
}

// Where a screen over the camera keeps its back button: near the top-left corner, clear of the viewfinder,
// in either orientation.
inline constexpr engine::Vec2 kBackFromTopLeft{210.0f, -110.0f};
inline constexpr std::string_view kBackWords = "Back";
inline constexpr float kViewfinderSide = 760.0f;
inline constexpr engine::Vec2 kBarTextSize{960.0f, 200.0f};
inline constexpr int kBarFontSize = 52;

// Keeps `go` at `offset` from its parent's top-left corner, whatever the parent's size.
inline engine::GameObject* PinTopLeft(engine::GameObject* go, engine::Vec2 offset) {
  auto& rect = engine::ui::RectTransform::Ensure(*go);
  rect.anchorMin = rect.anchorMax = engine::Vec2(0.0f, 1.0f);
  rect.SetAnchoredPosition(offset);
  return go;
}

// Keeps `go` as a strip `height` high across its parent's width, `fromTop` below its top edge.
inline engine::GameObject* PinTopStrip(engine::GameObject* go, float fromTop, float height) {
  auto& rect = engine::ui::RectTransform::Ensure(*go);
  rect.anchorMin = engine::Vec2(0.0f, 1.0f);
  rect.anchorMax = engine::Vec2(1.0f, 1.0f);
  rect.pivot = engine::Vec2(0.5f, 1.0f);
  rect.sizeDelta = engine::Vec2(0.0f, height);
  rect.SetAnchoredPosition(engine::Vec2(0.0f, -fromTop));
  return go;
}

// A back button near the top-left corner.
inline animation::ButtonAnimator* BackButton(std::string_view name, engine::GameObject* parent) {
  animation::ButtonAnimator* back = LeaveButton(name, parent, engine::Vec2(0.0f));
  PinTopLeft(&back->gameObject(), kBackFromTopLeft);
  return Labelled(back, kBackWords);
}

// Lays the instructions' bar out for the screen's shape. In portrait it is a strip across the screen below
// the back button, above the viewfinder. A landscape screen has no room for a strip between the back button
// and the viewfinder, so there the bar is a column beside the viewfinder on the right, as high as it, its
// text wrapping inside it (in a smaller size when the column is narrow): the bar never lies over the
// viewfinder.
class InstructionBarLayout : public engine::Component {
 public:
  static constexpr float kFromTop = 240.0f;
  static constexpr float kHeight = 240.0f;
  static constexpr float kColumnGap = 40.0f;
  // Below the back button's foot (its centre 110 under the top, 140 high) by a gap.
  static constexpr float kBelowBack = 200.0f;
  static constexpr float kColumnPadding = 24.0f;
  // Narrower than this, the column's text takes the body size so that lines hold more than a word.
  static constexpr float kNarrowColumn = 420.0f;
  engine::Weak<engine::ui::Text> text;

 protected:
  void Start() override { LayOut(); }
  void LateUpdate() override { LayOut(); }

 private:
  int laidOutWidth_ = 0, laidOutHeight_ = 0;

  // The height the bar lays out in, in canvas units.
  float ParentHeight() {
    engine::Transform* parent = transform().parent();
    auto* rect = parent != nullptr ? parent->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
    return rect != nullptr ? rect->rect().height : static_cast<float>(engine::screen::Height());
  }

  void LayOut() {
    const int width = engine::screen::Width(), height = engine::screen::Height();
    if (width == laidOutWidth_ && height == laidOutHeight_) return;
    laidOutWidth_ = width;
    laidOutHeight_ = height;
    engine::ui::Text* words = text.get();
    if (width <= height) {
      // On a shorter screen (3:2, 4:3) the strip moves up toward the back button and, where it would reach
      // the button, gives up height, so that it keeps the column's gap from the viewfinder.
      const float foot = ParentHeight() / 2.0f - kViewfinderSide / 2.0f - kColumnGap;
      const float top = std::max(std::min(kFromTop, foot - kHeight), kBelowBack);
      PinTopStrip(&gameObject(), top, std::min(kHeight, foot - top));
      if (words == nullptr) return;
      auto& rect = words->rectTransform();
      rect.anchorMin = rect.anchorMax = engine::Vec2(0.5f);
      rect.sizeDelta = kBarTextSize;
      rect.SetAnchoredPosition(engine::Vec2(0.0f));
      words->fontSize = kBarFontSize;
      return;
    }
    auto& bar = engine::ui::RectTransform::Ensure(gameObject());
    bar.anchorMin = engine::Vec2(0.5f, 0.5f);
    bar.anchorMax = engine::Vec2(1.0f, 0.5f);
    bar.pivot = engine::Vec2(0.5f);
    bar.SetOffsetMin(engine::Vec2(kViewfinderSide / 2.0f + kColumnGap, -kViewfinderSide / 2.0f));
    bar.SetOffsetMax(engine::Vec2(-kColumnGap, kViewfinderSide / 2.0f));
    if (words == nullptr) return;
    auto& rect = words->rectTransform();
    rect.Stretch();
    rect.SetOffsetMin(engine::Vec2(kColumnPadding));
    rect.SetOffsetMax(engine::Vec2(-kColumnPadding));
    words->fontSize = bar.rect().width < kNarrowColumn ? ui_building::text_size::kBody : kBarFontSize;
  }
};

inline constexpr std::string_view kInstructionsBarName = "InstructionsBar";

// The instructions' bar over the camera with its text, named `name`, laid out for the orientation: on the
// dark plate, as the words must read over a white wall or a sheet of paper held up to the camera.
inline engine::ui::Text* InstructionBar(engine::GameObject* parent, std::string_view name) {
  engine::GameObject* bar = ui_building::Panel(kInstructionsBarName, parent, ui_building::palette::kPlate);
  PinTopStrip(bar, InstructionBarLayout::kFromTop, InstructionBarLayout::kHeight);
  engine::ui::Text* text = ui_building::Caption(name, bar, engine::Vec2(0.0f), kBarTextSize, {}, kBarFontSize);
  bar->AddComponent<InstructionBarLayout>()->text = text;
  return text;
}

// A scan line across the viewfinder.
inline engine::GameObject* ScanLine(std::string_view name, engine::GameObject* parent, float width,
                                    engine::Color colour) {
  return &ui_building::Picture(name, parent, engine::Vec2(0.0f), engine::Vec2(width, 10.0f), colour)->gameObject();
}

inline engine::ui::Image* Picture(std::string_view name, engine::GameObject* parent, engine::Vec2 size) {
  auto* image = ui_building::Picture(name, parent, engine::Vec2(0.0f), size);
  image->SetEnabled(false);
  return image;
}

}  // namespace com::kelvane::glowtide::dos_parts
