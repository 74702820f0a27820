/*
 * Places the active children of an object in a grid, a row or a column. LateUpdate compares them
 * with the list kept from the last arrangement and lays them out again when the set or its order
 * differs. Changed sizes, spacing or columns don't trigger this by themselves; they need a call to
 * Arrange.
 */
#include "engine/ui/list_layout.hpp"

#include <algorithm>

#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

namespace {
bool IsItem(const GameObject& go) { return go.activeSelf() && !go.IsDestroyed(); }
}  // namespace

void ListLayout::Arrange() {
  placed_.clear();
  for (Transform* child : transform().children())
    if (IsItem(child->gameObject())) placed_.emplace_back(&child->gameObject());
  // An empty grid would have zero items across and divide by zero.
  if (placed_.empty()) return;
  if (kind == Kind::Grid)
    ArrangeGrid();
  else
    ArrangeLine();
}

void ListLayout::ArrangeGrid() {
  const int count = static_cast<int>(placed_.size());
  const int across = columns > 0 ? std::min(columns, count) : count;
  // Rounds up: 7 items in 3 columns make (7 + 2) / 3 = 3 rows.
  const int rows = (count + across - 1) / across;
  const Vec2 step = cellSize + spacing;
  for (int i = 0; i < count; ++i) {
    const int row = i / across, column = i % across;
    // A short last row is centred on its own.
    const int inRow = row == rows - 1 ? count - row * across : across;
    // Offsets are taken from the row's middle: the lone seventh item has column 0 and inRow 1, so
    // x is 0.
    const float x = (static_cast<float>(column) - static_cast<float>(inRow - 1) * 0.5f) * step.x;
    const float y = (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * step.y;
    RectTransform& rect = RectTransform::Ensure(*placed_[static_cast<std::size_t>(i)].get());
    rect.anchorMin = rect.anchorMax = Vec2(0.5f);
    rect.sizeDelta = cellSize;
    rect.SetAnchoredPosition(Vec2(x, y));
  }
}

void ListLayout::ArrangeLine() {
  const bool row = kind == Kind::Row;
  std::vector<RectTransform*> items;
  for (const auto& item : placed_)
    if (auto* rect = RectTransform::Of(*item.get())) items.push_back(rect);
  const float gap = row ? spacing.x : spacing.y;
  float total = 0.0f;
  for (const RectTransform* rect : items) total += (row ? rect->sizeDelta.x : rect->sizeDelta.y) + gap;
  const auto* own = RectTransform::Of(gameObject());
  // The total holds one gap too many. Widths 100 and 50 with gap 10 sum to 170, so the row starts
  // at -80 and the centres fall at -30 and 55. A column starts at half its own height and goes
  // down.
  float at = row ? -(total - gap) / 2.0f : (own != nullptr ? own->rect().height / 2.0f : 0.0f);
  for (RectTransform* rect : items) {
    const float extent = row ? rect->sizeDelta.x : rect->sizeDelta.y;
    rect->SetAnchoredPosition(row ? Vec2(at + extent / 2.0f, 0.0f) : Vec2(0.0f, at - extent / 2.0f));
    at += row ? extent + gap : -(extent + gap);
  }
}

void ListLayout::LateUpdate() {
  // A look at a handful of children; the layout is redone only when they change.
  std::size_t active = 0;
  bool same = true;
  for (Transform* child : transform().children()) {
    if (!IsItem(child->gameObject())) continue;
    same = same && active < placed_.size() && placed_[active].get() == &child->gameObject();
    ++active;
  }
  // The count check catches children gone from the end, which the pairwise comparison can't
  // notice.
  if (!same || active != placed_.size()) Arrange();
}

}  // namespace engine::ui
