#pragma once
// The one vocabulary the scene builders make their UI with, and the palette a screen is read by.
// Its defaults are a UI toolkit's: a label or a decorative picture takes no touches; a panel draws behind
// its content in its own colour (a clear panel draws nothing, so a screen that frames the camera shows the
// camera); a sheet is an opaque panel that also takes the touches that land on it, so nothing under a popup
// is pressed through it; a list lays out its items; a screen starts hidden until its state shows it.
#include <string>
#include <string_view>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/list_layout.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "framework/copy/application_copy_text.hpp"
#include "framework/copy/copy_text_lookup.hpp"
#include "framework/ui/button_animator.hpp"
#include "framework/ui/scale_animator.hpp"
#include "framework/ui/sideways_zoom.hpp"
#include "framework/ui/small_screen_sizes.hpp"

namespace com::kelvane::glowtide::ui_building {

// A few colours, each with one meaning, so that screens can be told apart and read at a glance.
namespace palette {
inline constexpr engine::Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
// Popups and full-screen sheets: deep blue, opaque, so that the words of the screen beneath do not show
// through as a ghost among the popup's own.
inline constexpr engine::Color kSheet{0.12f, 0.18f, 0.36f, 1.0f};
// Plates and boxes inside a screen: a lighter blue.
inline constexpr engine::Color kPanel{0.22f, 0.34f, 0.58f, 1.0f};
// A bar along a screen's edge over the camera: translucent, so the feed shows through, and no clearer than
// white words on it need over a white picture (4.5:1).
inline constexpr engine::Color kBar{0.08f, 0.10f, 0.20f, 0.60f};
// Under words and marks that stand on the camera picture (a game's instructions, score line, page dots):
// dark enough for white words to read over a white table, the camera still faintly behind.
inline constexpr engine::Color kPlate{0.08f, 0.10f, 0.20f, 0.75f};
// What a finger presses: a deep orange, dark enough for the white words that are often a button's only
// label to read on it (4.5:1).
inline constexpr engine::Color kButton{0.74f, 0.35f, 0.03f, 1.0f};
// What leaves a screen (back, close, cancel): red, deep enough for its white words (4.5:1).
inline constexpr engine::Color kLeave{0.82f, 0.24f, 0.30f, 1.0f};
// The lobby's and the menus' big tiles: a deep teal, for their white words to read on it (4.5:1).
inline constexpr engine::Color kTile{0.12f, 0.50f, 0.56f, 1.0f};
// A picture: white, so the image it shows is not tinted.
inline constexpr engine::Color kPicture{1.0f, 1.0f, 1.0f, 1.0f};
// A success mark (a tick, a found spot): green.
inline constexpr engine::Color kGood{0.28f, 0.78f, 0.36f, 1.0f};
// Badges, icons and markers: yellow.
inline constexpr engine::Color kMark{0.99f, 0.84f, 0.22f, 1.0f};
// Texts, on the dark colours above.
inline constexpr engine::Color kText{1.0f, 1.0f, 1.0f, 1.0f};
// Texts on the light colours (badges, marks).
inline constexpr engine::Color kInk{0.10f, 0.12f, 0.22f, 1.0f};
}  // namespace palette

// The scaler of a canvas whose screens are laid out on the 1080 x 1920 portrait reference. On any other
// screen shape it holds that whole reference, so that the layout, its corner buttons included, stays on
// the screen, with the camera or the screen's backdrop beside it.
inline engine::ui::CanvasScaler* PortraitScaler(engine::GameObject* canvas) {
  auto* scaler = canvas->AddComponent<engine::ui::CanvasScaler>();
  scaler->uiScaleMode = engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = engine::Vec2(1080.0f, 1920.0f);
  scaler->screenMatchMode = engine::ui::CanvasScaler::ScreenMatchMode::Expand;
  return scaler;
}

// A rectangle stretched over its parent, drawing nothing.
inline engine::GameObject* Stretched(std::string_view name, engine::GameObject* parent) {
  engine::GameObject* go = engine::World::Create(std::string(name), parent);
  engine::ui::RectTransform::Ensure(*go).Stretch();
  return go;
}

// How much larger the capture controls along the screen's foot (the sticker rail, its touch blocker, the
// shutter, its mode switch and icon) are drawn sideways than the portrait reference's fit would draw them:
// at its 0.56 the rail's titles stood 10 to 12 pixels high, too small for a child to read; at this they
// stand some 17 (24 to the em), and the controls keep to the screen's lower third, the camera's picture
// clear above them.
inline constexpr float kSidewaysFootScale = 1.5f;

// The sticker screen's photo/video switch, upright: its size and its centre's height above the middle of the
// screen's foot. The rail's top meets its foot, and the "what's new" bubble and the photo's thumbnail are
// placed by it.
inline constexpr float kModeSwitchWidth = 400.0f, kModeSwitchHeight = 120.0f, kModeSwitchCentreY = 340.0f;
inline constexpr float kModeSwitchFoot = kModeSwitchCentreY - kModeSwitchHeight / 2.0f;

// A box over `parent` whose content, sideways, is drawn kSidewaysFootScale larger about the middle of the
// parent's foot; upright it is the parent.
inline engine::GameObject* FootZoom(std::string_view name, engine::GameObject* parent) {
  engine::GameObject* go = Stretched(name, parent);
  go->AddComponent<com::kelvane::ui::SidewaysZoom>()->sidewaysScale = kSidewaysFootScale;
  return go;
}

// A corner button's holder, anchored in a corner of the screen, drawn `scale` times larger on a sideways
// screen about that corner rather than its own middle: it grows inwards and keeps its gap from both edges,
// where a thumb reaches it, instead of spreading out to the screen's very edge. Its rectangle upright stays.
inline void GrowsSidewaysFromItsCorner(engine::GameObject* go, float scale) {
  auto& rect = engine::ui::RectTransform::Ensure(*go);
  const engine::Vec2 corner = rect.anchorMin, size = rect.sizeDelta, was = rect.pivot;
  rect.pivot = corner;
  rect.SetAnchoredPosition(rect.anchoredPosition() + (corner - was) * size);
  go->AddComponent<com::kelvane::ui::SidewaysScale>()->sidewaysScale = scale;
}

// A button in the middle of such a corner holder, grown for a fingertip on a small sideways phone: about its
// middle only as far as the holder's own edges on the screen's side, and inwards past them, as the holder
// grows, so that it keeps the holder's gap from the screen's edges where about its middle it reached to
// within a pixel of the corner. Upright, where the holder keeps its size, it grows about its middle.
inline void GrowsAwayFromItsHoldersCorner(engine::GameObject* button) {
  const auto& rect = engine::ui::RectTransform::Ensure(*button);
  const auto& holder = engine::ui::RectTransform::Ensure(button->transform().parent()->gameObject());
  const engine::Vec2 gap = (engine::Vec2(holder.rect().width, holder.rect().height) -
                            engine::Vec2(rect.rect().width, rect.rect().height)) * 0.5f;
  auto* size = button->GetComponent<com::kelvane::ui::FingertipSize>();
  (holder.pivot.x > 0.5f ? size->roomRight : size->roomLeft) = gap.x;
  (holder.pivot.y > 0.5f ? size->roomAbove : size->roomBelow) = gap.y;
  size->roomsSidewaysOnly = true;
}

// A rectangle of `size` at `position` from its parent's centre, drawing nothing.
inline engine::GameObject* Box(std::string_view name, engine::GameObject* parent, engine::Vec2 position,
                               engine::Vec2 size) {
  engine::GameObject* go = engine::World::Create(std::string(name), parent);
  auto& rect = engine::ui::RectTransform::Ensure(*go);
  rect.sizeDelta = size;
  rect.SetAnchoredPosition(position);
  return go;
}

// Colours `go` as a panel: its image is drawn before its children, so behind its content. A clear panel
// gets no image. Takes no touches.
inline engine::GameObject* Backdrop(engine::GameObject* go, engine::Color colour) {
  if (colour.a <= 0.0f) return go;
  auto* image = go->AddComponent<engine::ui::Image>();
  image->color = colour;
  image->raycastTarget = false;
  return go;
}

// A panel over its whole parent, in `colour`.
inline engine::GameObject* Panel(std::string_view name, engine::GameObject* parent,
                                 engine::Color colour = palette::kClear) {
  return Backdrop(Stretched(name, parent), colour);
}

// A panel of `size` at `position`, in `colour`.
inline engine::GameObject* Panel(std::string_view name, engine::GameObject* parent, engine::Vec2 position,
                                 engine::Vec2 size, engine::Color colour = palette::kPanel) {
  return Backdrop(Box(name, parent, position, size), colour);
}

// Where a game's instruction page stands on its one plate, in the portrait reference's units from the
// canvas's centre: the page's words along the plate's top, a row of its two arrows and its page dots along
// its foot, each standing `inset` in from the plate's edges, so that none touches or leaves the plate.
struct PagePlate {
  engine::Vec2 size;
  float foot;  // the plate's lower edge
  engine::Vec2 arrow;
  float wordsHeight;
  float inset = 24.0f;

  engine::Vec2 Centre() const { return {0.0f, foot + size.y / 2}; }
  engine::Vec2 WordsAt() const { return {0.0f, foot + size.y - inset - wordsHeight / 2}; }
  engine::Vec2 WordsSize() const { return {size.x - 60.0f, wordsHeight}; }
  float RowY() const { return foot + inset + arrow.y / 2; }
  // The previous arrow at side -1, the next at +1.
  engine::Vec2 ArrowAt(float side) const { return {side * (size.x / 2 - inset - arrow.x / 2), RowY()}; }
  engine::Vec2 DotsAt() const { return {0.0f, RowY()}; }
};

// A dark see-through band, `height` high, along the top of `screen`, behind the screen's other pieces: the
// white title and the corner buttons on it stay readable over a light camera picture or light buttons
// going under it. It takes the touches that land on it, so a button that has gone under it is not pressed
// there.
inline engine::GameObject* HeaderBand(engine::GameObject* screen, std::string_view name, float height) {
  engine::GameObject* band = engine::World::Create(std::string(name), screen);
  auto& rect = engine::ui::RectTransform::Ensure(*band);
  rect.anchorMin = engine::Vec2(0.0f, 1.0f);
  rect.anchorMax = engine::Vec2(1.0f, 1.0f);
  rect.pivot = engine::Vec2(0.5f, 1.0f);
  rect.sizeDelta = engine::Vec2(0.0f, height);
  rect.SetAnchoredPosition(engine::Vec2(0.0f));
  band->AddComponent<engine::ui::Image>()->color = palette::kBar;
  band->transform().SetAsFirstSibling();
  return band;
}

// An opaque panel that takes the touches landing on it: what is under it is not pressed through it.
inline engine::GameObject* Sheet(engine::GameObject* go, engine::Color colour = palette::kSheet) {
  Backdrop(go, colour);
  if (auto* image = go->GetComponent<engine::ui::Image>()) image->raycastTarget = true;
  return go;
}

// A screen over its whole parent, shown and hidden by scaling; hidden from its first frame until its state
// shows it. Clear unless given a colour.
inline engine::GameObject* Screen(std::string_view name, engine::GameObject* parent,
                                  engine::Color colour = palette::kClear) {
  engine::GameObject* go = Panel(name, parent, colour);
  go->AddComponent<animation::ScaleAnimator>()->resetOnInit = true;
  return go;
}

// The older name of a clear screen.
inline engine::GameObject* AnimatedPanel(std::string_view name, engine::GameObject* parent) {
  return Screen(name, parent);
}

// A label: a text that takes no touches.
template <typename TextKind = engine::ui::Text>
TextKind* Label(engine::GameObject* go, std::string_view text = {}) {
  auto* label = go->AddComponent<TextKind>();
  label->raycastTarget = false;
  label->color = palette::kText;
  label->text = std::string(text);
  return label;
}
template <typename TextKind = engine::ui::Text>
TextKind* Label(std::string_view name, engine::GameObject* parent, engine::Vec2 position, engine::Vec2 size,
                std::string_view text = {}) {
  return Label<TextKind>(Box(name, parent, position, size), text);
}
// A label over its whole parent.
template <typename TextKind = engine::ui::Text>
TextKind* Label(std::string_view name, engine::GameObject* parent, std::string_view text = {}) {
  return Label<TextKind>(Stretched(name, parent), text);
}

// Text sizes, in reference pixels of the 1080 x 1920 canvas, that read at arm's length.
namespace text_size {
inline constexpr int kTitle = 64;
inline constexpr int kCaption = 44;
inline constexpr int kBody = 38;
inline constexpr int kSmall = 30;
}  // namespace text_size

// The one caption: a label in `fontSize`, aligned (centred unless told) and wrapping inside its rectangle.
// Every screen's captions are made here; each keeps the object name its screen gives it, which is how
// sessions and tests find them. A small phone's screen draws them 14 pixels to the em at least.
template <typename TextKind>
TextKind* Captioned(TextKind* label, int fontSize,
                    engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleCenter) {
  label->fontSize = fontSize;
  label->alignment = alignment;
  label->gameObject().template AddComponent<com::kelvane::ui::ReadableSize>();
  return label;
}
// A caption named `name` of `size` at `position` from its parent's centre.
inline engine::ui::Text* Caption(std::string_view name, engine::GameObject* parent, engine::Vec2 position,
                                 engine::Vec2 size, std::string_view text = {}, int fontSize = text_size::kCaption,
                                 engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleCenter) {
  return Captioned(Label(name, parent, position, size, text), fontSize, alignment);
}
// A caption named `name` over the whole of `parent` (a button, a tile, a badge).
inline engine::ui::Text* Caption(std::string_view name, engine::GameObject* parent, std::string_view text,
                                 int fontSize = text_size::kCaption) {
  return Captioned(Label(name, parent, text), fontSize);
}
// A caption over the whole of `go`, named after it ("<name>Caption").
inline engine::ui::Text* Caption(engine::GameObject* go, std::string_view text, int fontSize = text_size::kCaption) {
  return Caption(std::string(go->name) + "Caption", go, text, fontSize);
}

// Makes `caption`, whose words are a name the host gives, take a smaller size down to `least` and more
// lines when the name is long, rather than lose its last words; at `least`, a word wider than the box breaks
// over lines with a hyphen, and a name needing more lines than the box holds ends in an ellipsis where its
// words stop showing.
inline engine::ui::Text* FitsItsName(engine::ui::Text* caption, int least = text_size::kSmall) {
  caption->resizeTextForBestFit = true;
  caption->resizeTextMinSize = least;
  caption->ellipsis = true;
  return caption;
}

// Makes `caption` show the built-in copy of `key`, written by the copy-text component as scene texts are.
template <typename TextKind>
TextKind* ShowsCopy(TextKind* caption, std::string_view key) {
  caption->gameObject().template AddComponent<com::kelvane::utils::ApplicationCopyText>(std::string(key));
  return caption;
}
// A caption in the copy of `key` over the whole of `go`; a second key's copy, when given, is the caption's
// second line (the table splits two-line labels in two keys).
inline engine::ui::Text* CopyCaption(engine::GameObject* go, std::string_view key, int fontSize = text_size::kCaption,
                                     std::string_view secondLineKey = {}) {
  using com::kelvane::utils::CopyTextFor;
  if (!secondLineKey.empty())
    return Caption(go, CopyTextFor(key, false).value_or("") + "\n" + CopyTextFor(secondLineKey, false).value_or(""),
                   fontSize);
  return ShowsCopy(Caption(go, {}, fontSize), key);
}
// A caption named `name` of `size` at `position`, in the copy of `key`.
inline engine::ui::Text* CopyCaption(std::string_view name, engine::GameObject* parent, engine::Vec2 position,
                                     engine::Vec2 size, std::string_view key, int fontSize = text_size::kCaption) {
  return ShowsCopy(Caption(name, parent, position, size, {}, fontSize), key);
}

// A decorative picture, which takes no touches; drawn in `colour` while it has no image, its image tinted by
// it once it has one.
inline engine::ui::Image* Picture(engine::GameObject* go, engine::Color colour = palette::kPicture) {
  auto* image = go->AddComponent<engine::ui::Image>();
  image->color = colour;
  image->raycastTarget = false;
  return image;
}
inline engine::ui::Image* Picture(std::string_view name, engine::GameObject* parent, engine::Vec2 position,
                                  engine::Vec2 size, engine::Color colour = palette::kPicture) {
  return Picture(Box(name, parent, position, size), colour);
}
// A picture over its whole parent.
inline engine::ui::Image* Picture(std::string_view name, engine::GameObject* parent,
                                  engine::Color colour = palette::kPicture) {
  return Picture(Stretched(name, parent), colour);
}

// A pressable object: its image, in `colour`, takes the touches; no press feedback. A small phone's
// screen draws it a fingertip across at least.
inline engine::ui::Button* PlainButton(engine::GameObject* go, engine::Color colour = palette::kButton) {
  auto* image = go->AddComponent<engine::ui::Image>();
  image->color = colour;
  go->AddComponent<com::kelvane::ui::FingertipSize>();
  return go->AddComponent<engine::ui::Button>();
}
inline engine::ui::Button* PlainButton(std::string_view name, engine::GameObject* parent, engine::Vec2 position,
                                       engine::Vec2 size, engine::Color colour = palette::kButton) {
  return PlainButton(Box(name, parent, position, size), colour);
}

// A button with press feedback; its click, after the feedback, is OnClickFinished.
inline animation::ButtonAnimator* PressButton(engine::GameObject* go, engine::Color colour = palette::kButton) {
  PlainButton(go, colour);
  return go->AddComponent<animation::ButtonAnimator>();
}
inline animation::ButtonAnimator* PressButton(std::string_view name, engine::GameObject* parent,
                                              engine::Vec2 position, engine::Vec2 size,
                                              engine::Color colour = palette::kButton) {
  return PressButton(Box(name, parent, position, size), colour);
}

// How a list places its items: equal cells filled row by row (`columns` 0: one row), or a row or a column
// of items at their own sizes, `spacing` apart.
struct Layout {
  engine::ui::ListLayout::Kind kind = engine::ui::ListLayout::Kind::Grid;
  engine::Vec2 cell{100.0f, 100.0f};
  engine::Vec2 spacing{0.0f, 0.0f};
  int columns = 0;
};
inline constexpr Layout kRow{engine::ui::ListLayout::Kind::Row, {0.0f, 0.0f}, {20.0f, 20.0f}, 0};
inline constexpr Layout kColumn{engine::ui::ListLayout::Kind::Column, {0.0f, 0.0f}, {20.0f, 20.0f}, 0};
inline Layout Grid(engine::Vec2 cell, engine::Vec2 spacing, int columns = 0) {
  return Layout{engine::ui::ListLayout::Kind::Grid, cell, spacing, columns};
}

// Makes `go` a list that lays out its items, those added later included.
inline engine::GameObject* LaidOut(engine::GameObject* go, const Layout& layout) {
  auto* list = go->AddComponent<engine::ui::ListLayout>();
  list->kind = layout.kind;
  list->cellSize = layout.cell;
  list->spacing = layout.spacing;
  list->columns = layout.columns;
  return go;
}

// A list of `size` at `position`.
inline engine::GameObject* List(std::string_view name, engine::GameObject* parent, engine::Vec2 position,
                                engine::Vec2 size, const Layout& layout) {
  return LaidOut(Box(name, parent, position, size), layout);
}
// A list over its whole parent.
inline engine::GameObject* List(std::string_view name, engine::GameObject* parent, const Layout& layout) {
  return LaidOut(Stretched(name, parent), layout);
}

// The screen may go before its button: the click then does nothing.
template <typename Owner>
void OnClick(animation::ButtonAnimator* button, Owner* screen, void (Owner::*action)()) {
  button->OnClickFinished.Subscribe([target = engine::Weak<Owner>(screen), action] {
    if (Owner* s = target.get()) (s->*action)();
  });
}

}  // namespace com::kelvane::glowtide::ui_building
