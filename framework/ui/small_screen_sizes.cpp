#include "framework/ui/small_screen_sizes.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/render/fonts.hpp"
#include "engine/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "framework/ui/sideways_zoom.hpp"

namespace com::kelvane::ui {

namespace {
// A 4:3 tablet of 1024x768 has no more pixels for a finger than a 1280x720 phone, and the canvas draws
// the design smaller there: it counts as small.
constexpr int kSmallScreenSide = 768;
bool Grown(engine::Vec2 v) { return v.x != 0.0f || v.y != 0.0f; }
}  // namespace

float PixelsPerUnit(engine::GameObject& go) {
  auto* canvas = engine::ui::Canvas::Of(go);
  if (canvas == nullptr) return 0.0f;
  float scale = canvas->scaleFactor();
  const bool sideways = com::kelvane::utils::ScreenUtils::IsLandscape();
  for (engine::Transform* t = &go.transform(); t != nullptr && &t->gameObject() != &canvas->gameObject(); t = t->parent()) {
    if (const auto* row = t->gameObject().GetComponent<RowKeepsOffTheSides>()) scale *= row->Scale();
    if (!sideways) continue;
    if (const auto* zoom = t->gameObject().GetComponent<SidewaysZoom>()) scale *= zoom->sidewaysScale;
    if (const auto* zoom = t->gameObject().GetComponent<SidewaysScale>()) scale *= zoom->sidewaysScale;
  }
  return scale;
}

float RowKeepsOffTheSides::Width() const {
  float width = 0.0f;
  int items = 0;
  for (const engine::Transform* child : transform().children())
    if (const auto* rect = child->gameObject().activeSelf() ? engine::ui::RectTransform::Of(child->gameObject()) : nullptr) {
      width += rect->rect().width;
      ++items;
    }
  return items > 0 ? width + spacing * static_cast<float>(items - 1) : 0.0f;
}

void RowKeepsOffTheSides::Apply() {
  Seen();
  width_ = Width();
  float scale = 1.0f;
  engine::Transform* parent = transform().parent();
  const auto* canvas = engine::ui::Canvas::Of(gameObject());
  // The screen's width less the margins, in units of the row's parent.
  const float perUnit = parent != nullptr ? PixelsPerUnit(parent->gameObject()) : 0.0f;
  if (canvas != nullptr && perUnit > 0.0f && width_ > 0.0f) {
    const float room = (static_cast<float>(engine::screen::Width()) - 2.0f * margin * canvas->scaleFactor()) / perUnit;
    // Half a unit of slack, so that a row that just keeps its margins is drawn at exactly its own size.
    if (room < width_ - 0.5f) scale = std::max(room, 0.0f) / width_;
  }
  scale_ = scale;
  transform().localScale = engine::Vec3(scale, scale, 1.0f);
}

bool SmallScreen() { return std::min(engine::screen::Width(), engine::screen::Height()) <= kSmallScreenSide; }

// A layout that sized or placed the button again has taken away what was added.
bool FingertipSize::Stale() const {
  if (!Grown(grown_)) return false;
  const auto* rect = engine::ui::RectTransform::Of(gameObject());
  return rect != nullptr && (rect->sizeDelta != sizeSet_ || rect->anchoredPosition() != placeSet_);
}

void FingertipSize::Apply() {
  Seen();
  auto& rect = engine::ui::RectTransform::Ensure(gameObject());
  // The button as its screen built it, without what was added here before.
  engine::Vec2 size = rect.sizeDelta, place = rect.anchoredPosition();
  engine::Vec2 across(rect.rect().width, rect.rect().height);
  if (Grown(grown_) && size == sizeSet_ && place == placeSet_) {
    size -= grown_;
    place -= shifted_;
    across -= grown_;
  }
  engine::Vec2 grow(0.0f);
  if (const float perUnit = SmallScreen() || anyScreen ? PixelsPerUnit(gameObject()) : 0.0f; perUnit > 0.0f) {
    const float units = fingertip / perUnit;
    grow = engine::Vec2(grows == Grows::HeightOnly ? 0.0f : std::max(0.0f, units - across.x),
                        grows == Grows::WidthOnly ? 0.0f : std::max(0.0f, units - across.y));
    if (keepShape && Grown(grow) && across.x > 0.0f && across.y > 0.0f)
      grow = across * (units / std::min(across.x, across.y) - 1.0f);
  }
  if (!Grown(grow) && !Grown(grown_)) return;
  // Grown about its middle, wherever its pivot is; but one held to an edge of its parent (a corner button,
  // the sponsor logo) grows away from that edge, keeping its gap there rather than spreading to the edge.
  engine::Vec2 shift = (engine::Vec2(rect.pivot) - engine::Vec2(0.5f)) * grow;
  const bool rooms = !roomsSidewaysOnly || com::kelvane::utils::ScreenUtils::IsLandscape();
  constexpr float kAny = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 2; ++i)
    if (rect.anchorMin[i] == rect.anchorMax[i] && (rect.anchorMin[i] == 0.0f || rect.anchorMin[i] == 1.0f))
      shift[i] += (0.5f - rect.anchorMin[i]) * grow[i];
    else
      shift[i] += std::max(0.0f, grow[i] * 0.5f - (!rooms ? kAny : i == 0 ? roomLeft : roomBelow)) -
                  std::max(0.0f, grow[i] * 0.5f - (!rooms ? kAny : i == 0 ? roomRight : roomAbove));
  rect.sizeDelta = size + grow;
  rect.SetAnchoredPosition(place + shift);
  grown_ = grow;
  shifted_ = shift;
  sizeSet_ = rect.sizeDelta;
  placeSet_ = rect.anchoredPosition();
}

namespace {
// The size the text's words are drawn at and the least a best fit takes them down to, as numbers.
struct Sizes {
  float size, least;
};
std::optional<Sizes> SizesOf(const engine::GameObject& go) {
  if (auto* text = go.GetComponent<engine::ui::Text>())
    return Sizes{static_cast<float>(text->fontSize), static_cast<float>(text->resizeTextMinSize)};
  if (auto* text = go.GetComponent<engine::ui::TextPro>()) return Sizes{text->fontSize, text->fontSize};
  return std::nullopt;
}
void SetSizes(engine::GameObject& go, Sizes sizes) {
  if (auto* text = go.GetComponent<engine::ui::Text>()) {
    text->fontSize = static_cast<int>(std::lround(sizes.size));
    text->resizeTextMinSize = static_cast<int>(std::lround(sizes.least));
  } else if (auto* text = go.GetComponent<engine::ui::TextPro>()) {
    text->fontSize = sizes.size;
  }
}
}  // namespace

bool ReadableSize::Stale() const {
  if (wholeDownTo > 0) {
    // New words, or a box another layout resized since: fitted again.
    const auto* text = gameObject().GetComponent<engine::ui::Text>();
    const auto* rect = engine::ui::RectTransform::Of(gameObject());
    if (text != nullptr && rect != nullptr &&
        (text->text != fittedText_ || engine::Vec2(rect->rect().width, rect->rect().height) != fittedBox_))
      return true;
  }
  if (!raised_) return false;
  const auto now = SizesOf(gameObject());
  return now && (now->size != sizeSet_ || now->least != leastSet_);
}

namespace {
bool ShowsWhole(const engine::ui::Text& text) {
  const auto lines = engine::render::LinesOnScreen(text);
  return lines.shown >= lines.needed && lines.wordsWhole;
}
}  // namespace

void ReadableSize::Apply() {
  Seen();
  const auto now = SizesOf(gameObject());
  if (!now) return;
  Sizes built = *now;
  if (raised_ && now->size == sizeSet_ && now->least == leastSet_) built = {built_, builtLeast_};
  Sizes wanted = built;
  if (const float perUnit = SmallScreen() ? PixelsPerUnit(gameObject()) : 0.0f; perUnit > 0.0f) {
    const float least = std::ceil(static_cast<float>(em) / perUnit);
    wanted = {std::max(built.size, least), std::max(built.least, least)};
    auto* text = gameObject().GetComponent<engine::ui::Text>();
    if (wholeDownTo > 0 && text != nullptr && text->resizeTextForBestFit) {
      SetSizes(gameObject(), wanted);
      if (!ShowsWhole(*text)) {
        const Sizes lower{wanted.size,
                          std::min(wanted.least, std::max(built.least, std::ceil(static_cast<float>(wholeDownTo) / perUnit)))};
        SetSizes(gameObject(), lower);
        // One that ends in an ellipsis at both shows more of its words at the lower.
        if (ShowsWhole(*text) || text->ellipsis) wanted = lower;
      }
    }
  }
  if (wholeDownTo > 0) {
    if (const auto* text = gameObject().GetComponent<engine::ui::Text>()) fittedText_ = text->text;
    const auto& rect = engine::ui::RectTransform::Ensure(gameObject()).rect();
    fittedBox_ = engine::Vec2(rect.width, rect.height);
  }
  const bool raise = wanted.size != built.size || wanted.least != built.least;
  if (!raise && !raised_) return;
  SetSizes(gameObject(), wanted);
  raised_ = raise;
  built_ = built.size;
  builtLeast_ = built.least;
  const auto set = SizesOf(gameObject());
  sizeSet_ = set->size;
  leastSet_ = set->least;
}

void PlateFitsItsRow::Apply() {
  Seen();
  if (!plate || !words || !button) return;
  auto& plateRect = engine::ui::RectTransform::Ensure(*plate);
  auto& wordsRect = engine::ui::RectTransform::Ensure(*words);
  // The plate and the words as the screen built them, without what was added here before.
  const auto built = [this](engine::ui::RectTransform& rect, const Placed& added, const Placed& set) {
    Placed now{rect.sizeDelta, rect.anchoredPosition()};
    if (moved_ && now.size == set.size && now.place == set.place) now = {now.size - added.size, now.place - added.place};
    return now;
  };
  const Placed plateBuilt = built(plateRect, plateAdded_, plateSet_), wordsBuilt = built(wordsRect, wordsAdded_, wordsSet_);
  // Words and buttons standing on the plate itself, from its middle: measured where the plate stands.
  const bool onPlate = words->transform().parent() == &plate->transform();
  const engine::Vec2 from = onPlate ? plateBuilt.place : engine::Vec2(0.0f);
  float rise = 0.0f, drop = 0.0f, widen = 0.0f, missing = 0.0f;
  auto* text = words->GetComponent<engine::ui::Text>();
  if (const float perUnit = SmallScreen() ? PixelsPerUnit(*plate) : 0.0f; perUnit > 0.0f) {
    const auto& buttonRect = engine::ui::RectTransform::Ensure(*button);
    const engine::Vec2 half = engine::Vec2(std::max(0.0f, buttonRect.rect().width - buttonSize.x),
                                           std::max(0.0f, buttonRect.rect().height - buttonSize.y)) / 2.0f;
    const engine::Vec2 at = buttonRect.anchoredPosition() + from;
    const float wordsFoot = from.y + wordsBuilt.place.y - wordsBuilt.size.y / 2;
    const float plateFoot = plateBuilt.place.y - plateBuilt.size.y / 2;
    // Grown past the gap it was built with: it keeps that gap.
    if (half.y > wordsFoot - (at.y + buttonSize.y / 2)) rise = half.y;
    if (half.y > at.y - buttonSize.y / 2 - plateFoot) drop = half.y;
    if (half.x > plateBuilt.size.x / 2 - (std::abs(at.x - plateBuilt.place.x) + buttonSize.x / 2)) widen = half.x;
    if (text != nullptr) {
      // A pixel at a time, until every line of every page shows.
      wordsRect.sizeDelta = wordsBuilt.size;
      const std::string shown = text->text;
      const std::vector<std::string> all = pages.empty() ? std::vector<std::string>{shown} : pages;
      const float step = 1.0f / perUnit;
      for (const std::string& page : all) {
        text->text = page;
        for (int i = 0; i < 400; ++i) {
          wordsRect.sizeDelta = wordsBuilt.size + engine::Vec2(0.0f, missing);
          const auto lines = engine::render::LinesOnScreen(*text);
          if (lines.shown >= lines.needed) break;
          missing += step;
        }
      }
      text->text = shown;
    }
  }
  Placed plateAdd{{2 * widen, rise + missing + drop}, {0.0f, (rise + missing - drop) / 2}};
  // A plate that carries its buttons cannot move without them: it grows about its middle, as far each way.
  if (onPlate) plateAdd = {{2 * widen, 2 * std::max(rise + missing, drop)}, {0.0f, 0.0f}};
  const Placed wordsAdd{{0.0f, missing}, {0.0f, rise + missing / 2}};
  const bool grows = plateAdd.size.x != 0.0f || plateAdd.size.y != 0.0f;
  if (!moved_ && !grows) {
    wordsRect.sizeDelta = wordsBuilt.size;
    return;
  }
  plateRect.sizeDelta = plateBuilt.size + plateAdd.size;
  plateRect.SetAnchoredPosition(plateBuilt.place + plateAdd.place);
  wordsRect.sizeDelta = wordsBuilt.size + wordsAdd.size;
  wordsRect.SetAnchoredPosition(wordsBuilt.place + wordsAdd.place);
  plateAdded_ = plateAdd;
  wordsAdded_ = wordsAdd;
  plateSet_ = {plateRect.sizeDelta, plateRect.anchoredPosition()};
  wordsSet_ = {wordsRect.sizeDelta, wordsRect.anchoredPosition()};
  moved_ = grows;
}

}  // namespace com::kelvane::ui
