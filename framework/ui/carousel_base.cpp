/*
 * Lays cells out in a row and converts between a cell's index and the scroll view's normalised
 * position, where 0 and 1 are the two ends. Cells are the children of content and are matched to
 * the records in items by index, so both must keep the same order. Slot gives a cell's distance
 * along the row and FindNearestTo goes the other way; layout, scrolling and selection rest on
 * these two. Scrolls are tweens on the carousel's object, and isTweening is shared between
 * carousels while one runs.
 */
#include "framework/ui/carousel_base.hpp"

#include <cmath>
#include <limits>

#include "engine/tween.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/world.hpp"
#include "framework/ui/carousel_item.hpp"

namespace com::kelvane::ui {

using engine::Vec2;

void CarouselBase::Awake() {
  if (applicationData == nullptr) return;
  unlocked_ = applicationData->OnContentUnlocked.Connect(Life(), [this](BundleMetaRef m) { OnContentUnlocked(m); });
  unlockedSilently_ =
      applicationData->OnContentUnlockedSilently.Connect(Life(), [this](BundleMetaRef m) { OnContentUnlocked(m); });
}

// The shared flag is cleared only if a tween of this object was ended, so a scroll running in
// another carousel keeps it set.
void CarouselBase::OnDestroy() {
  unlocked_.Reset();
  unlockedSilently_.Reset();
  // A scroll tween ended by its carousel going away never completes: left set, the shared flag would keep
  // every games menu's Start from starting a game for the rest of the run.
  if (engine::tween::Kill(gameObject()) > 0) isTweening = false;
}

bool CarouselBase::ItemBeingDragged() {
  bool dragging = false;
  if (!content) return false;
  for (engine::Transform* child : content->transform().children())
    if (auto* item = child->gameObject().GetComponent<CarouselItem>(); item != nullptr && item->isDragging())
      dragging = true;
  return dragging;
}

void CarouselBase::OnContentUnlocked(BundleMetaRef meta) { AppendItem(meta); }

// Makes a cell only when the records outnumber the cells, then brings the record's cell to the
// centre: by a delayed scroll when the object is active, by a jump when it is not.
void CarouselBase::AppendItem(BundleMetaRef meta) {
  if (GetItemsCount() < static_cast<int>(items.size())) {
    // Laying out the new cell returns the row to 0, so the selected cell is remembered and put
    // back, and the scroll sets out from where the user was. It is -1 for an empty row.
    const int selected = GetSelectedId();
    AddItem(meta);
    if (selected >= 0) MoveToItem(selected);
  }
  if (gameObject().activeInHierarchy())
    StartRoutine(ScrollToItemDelayed(meta), "ScrollToItemDelayed");
  else if (GetItemsCount() > 0)
    MoveToItem(GetIdForItem(meta));
}

engine::Routine CarouselBase::ScrollToItemDelayed(BundleMetaRef meta) {
  // The row can change during the wait, so the cell count and the record's index are read
  // afterwards.
  co_await engine::WaitForSeconds(0.3);
  if (GetItemsCount() > 0) ScrollToItem(GetIdForItem(meta), true);
}

void CarouselBase::AddItem(BundleMetaRef) {}

// The row is laid out once, after the whole batch. An empty list leaves the layout and the scroll
// position alone.
void CarouselBase::AddItems(const BundleMetaList& metas) {
  const int before = GetItemsCount();
  addingCells_ = true;
  for (const BundleMetaRef& meta : metas) AddItem(meta);
  addingCells_ = false;
  // As AddItem does: laid out when a cell was made, even one without its component.
  if (GetItemsCount() != before) UpdateDimensions();
}

void CarouselBase::ScrollToItem(int i, bool) {
  AnimateToItem(i, [this] { OnScrollTweenComplete(); });
}

void CarouselBase::AnimateToItem(int i, std::function<void()> onComplete) {
  const Vec2 from = NormalizedPosition();
  const int n = GetItemsCount();
  const float total = GetTotalSize();
  // A single cell has no extent to scroll over: it stays centred and the scroll completes at once.
  const Vec2 to(total > 0.0f ? Slot(i) / total : from.x, from.y);
  // Time grows with the distance. With 5 cells, going from cell 0 to cell 2 covers 0.5 of the row
  // and takes 0.5 * 5 = 2.5 times speedPerItem.
  const float duration = speedPerItem * std::fabs(from.x - to.x) * static_cast<float>(n);
  isTweening = true;
  scrollTween_ = engine::tween::Value(from, to, duration, [this](Vec2 v) { OnScrollTweenUpdate(v); })
      .SetEase(engine::Ease::InOutSine)
      .SetTarget(gameObject())
      .OnComplete([done = std::move(onComplete)] {
        // Cleared before the callback: a scroll started by the callback sets the flag again, and
        // that must last.
        isTweening = false;
        if (done) done();
      });
}

// Jumps without a tween. The cells are restyled here and the callback runs before this returns.
void CarouselBase::MoveToItem(int i, std::function<void()> onComplete) {
  const float total = GetTotalSize();
  const Vec2 current = NormalizedPosition();
  SetNormalizedPosition(Vec2(total > 0.0f ? Slot(i) / total : current.x, current.y));
  UpdateItemsForPosition(NormalizedPosition());
  if (onComplete) onComplete();
}

void CarouselBase::OnScrollTweenUpdate(Vec2 newPos) { SetNormalizedPosition(newPos); }

// Scale and alpha fall off linearly from 1 at the centre to their minimum half an itemSize away.
// With itemSize 200 and scaleMin 0.8, a cell 50 from the centre has t = 0.5 and scale 0.9; from
// 100 on it has 0.8.
void CarouselBase::UpdateItemsForPosition(Vec2 position) {
  if (GetItemsCount() == 0) return;
  const float total = GetTotalSize();
  const float centre = position.x * total - total / 2.0f;
  const float half = itemSize * 0.5f;
  for (engine::Transform* child : content->transform().children()) {
    auto* rt = child->gameObject().GetComponent<engine::ui::RectTransform>();
    auto* item = child->gameObject().GetComponent<CarouselItem>();
    if (rt == nullptr || item == nullptr) continue;
    const float c = rt->anchoredPosition().x;
    float scale = 1.0f, alpha = 1.0f;
    if (c <= centre - half || c >= centre + half) {
      scale = scaleMin;
      alpha = alphaMin;
    } else if (c != centre) {
      const float t = c < centre ? (c - (centre - half)) / half : ((centre + half) - c) / half;
      scale = scaleMin + scaleMinDif * t;
      alpha = alphaMin + alphaMinDif * t;
    }
    item->UpdateStyle(scale, alpha);
  }
}

// Spreads the cells evenly about the middle of the content: 5 cells with a step of 200 give a
// total of 800 and x from -400 to 400. The row ends at position 0, so a caller that wants another
// place must set it afterwards.
void CarouselBase::UpdateDimensions() {
  if (!content) return;
  SetNormalizedPosition(Vec2(0.0f, NormalizedPosition().y));
  const float total = GetTotalSize();
  content->SetOffsetMax(Vec2(total, content->offsetMax().y));
  int i = 0;
  for (engine::Transform* child : content->transform().children()) {
    auto& rt = engine::ui::RectTransform::Ensure(child->gameObject());
    rt.SetAnchoredPosition(Vec2(Slot(i) - total / 2.0f, rt.anchoredPosition().y));
    rt.sizeDelta = Vec2(itemSize, itemSize);
    ++i;
  }
  // The position is a fraction of the scrollable extent, which has just changed, so it is set
  // again.
  SetNormalizedPosition(Vec2(0.0f, NormalizedPosition().y));
}

int CarouselBase::GetSelectedId() const { return FindNearestTo(NormalizedPosition()); }

BundleMetaRef CarouselBase::GetFirstItem() const { return items.empty() ? nullptr : items.front(); }

BundleMetaRef CarouselBase::GetSelectedItem() const {
  const int i = GetSelectedId();
  // The index comes from the cells, which can differ in number from the records, and is -1 without
  // cells.
  if (i < 0 || i >= static_cast<int>(items.size())) return nullptr;
  return items[static_cast<std::size_t>(i)];
}

// Compares objects, not ids. A record that is not in the list gives 0, the first cell.
int CarouselBase::GetIdForItem(const BundleMetaRef& meta) const {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == meta) return static_cast<int>(i);
  return 0;
}

bool CarouselBase::IsItemSelected(int i) const {
  const int n = GetItemsCount();
  if (n == 1) return true;
  if (n == 0) return false;
  // The tolerance is the smallest positive float, so in effect the position must match exactly; a
  // row resting between two cells has none selected.
  return std::fabs(NormalizedPosition().x - GetPositionToItem(i)) <= std::numeric_limits<float>::denorm_min();
}

int CarouselBase::GetItemsCount() const { return content ? content->transform().childCount() : 0; }

float CarouselBase::GetTotalSize() const {
  const int n = GetItemsCount();
  // Counts the gaps, not the cells: 5 cells span 4 steps. One cell or none gives 0, which callers
  // must check before dividing by it.
  return n > 0 ? Step() * static_cast<float>(n - 1) : 0.0f;
}

float CarouselBase::Slot(int i) const {
  const float slot = Step() * static_cast<float>(i);
  // Reversed, 5 cells with a step of 200 put cell 1 at 800 - 200 = 600.
  return reverseOrder ? GetTotalSize() - slot : slot;
}

// With 5 cells and a step of 200, position 0.6 is 480 along the row, or 2.4 steps, so cell 2. A
// row pulled past its ends is clamped to the first or last cell; no cells give -1.
int CarouselBase::FindNearestTo(Vec2 position) const {
  const int n = GetItemsCount();
  if (n == 0) return -1;
  const float total = GetTotalSize();
  const float d = position.x * total;
  const float k = (reverseOrder ? total - d : d) / Step();
  const int nearest = static_cast<int>(std::nearbyint(k));  // halfway goes to the even index
  if (nearest >= n) return n - 1;
  return nearest < 0 ? 0 : nearest;
}

// Measured from the middle of the content, like the cells' anchored x.
float CarouselBase::GetRelativeToPosition(Vec2 position) const {
  const float total = GetTotalSize();
  return position.x * total - total / 2.0f;
}

float CarouselBase::GetPositionToItem(int i) const {
  const float total = GetTotalSize();
  return total > 0.0f ? Slot(i) / total : 0.0f;
}

// Without cells, an index of 0 or more gives -1.
int CarouselBase::ValidateNearest(int n) const {
  const int count = GetItemsCount();
  if (n > count - 1) return count - 1;
  return n < 0 ? 0 : n;
}

// Only the cells go; the records stay in items for a rebuild.
void CarouselBase::RemoveAll() {
  if (!content) return;
  for (engine::Transform* child : content->transform().children()) engine::World::Destroy(&child->gameObject());
}

// Without a scroll view the position reads as 0 and writes are dropped.
Vec2 CarouselBase::NormalizedPosition() const { return scrollRect ? scrollRect->normalizedPosition() : Vec2(0.0f); }

void CarouselBase::SetNormalizedPosition(Vec2 p) {
  if (scrollRect) scrollRect->SetNormalizedPosition(p);
}

}  // namespace com::kelvane::ui
