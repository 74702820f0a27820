#pragma once
// The core of every horizontal, snapping carousel: equally spaced cells under a scroll view's content,
// the one nearest the centre selected, the others shrinking and fading with their distance from it.
// Every programmatic move is a tweened scroll. The selection is always derived from the scroll position.
#include <functional>
#include <string>

#include "content/application_data.hpp"
#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/tween.hpp"

namespace engine::ui {
class RectTransform;
class ScrollRect;
}  // namespace engine::ui

namespace com::kelvane::ui {

using glowtide::BundleMetaList;
using glowtide::BundleMetaRef;

class CarouselBase : public engine::Component {
 public:
  // Set from the start of any carousel's scroll tween to its completion; shared by all carousels.
  inline static bool isTweening = false;

  glowtide::ApplicationData* applicationData = &glowtide::ApplicationData::Shared();
  engine::Weak<engine::ui::RectTransform> content;
  std::string itemTemplate;
  bool reverseOrder = false;
  BundleMetaList items;
  float itemSize = 100.0f;
  float itemPadding = 0.0f;
  float scaleMin = 0.7f;
  float alphaMin = 0.5f;
  float speedPerItem = 0.2f;
  engine::Weak<engine::ui::ScrollRect> scrollRect;
  float scaleMinDif = 0.0f;
  float alphaMinDif = 0.0f;

  virtual bool ItemBeingDragged();
  virtual void OnContentUnlocked(BundleMetaRef meta);
  virtual void AppendItem(BundleMetaRef meta);
  virtual void AddItem(BundleMetaRef meta);
  virtual void ScrollToItem(int i, bool anim);
  virtual void AnimateToItem(int i, std::function<void()> onComplete);
  virtual void MoveToItem(int i, std::function<void()> onComplete = {});
  virtual void OnScrollTweenUpdate(engine::Vec2 newPos);
  virtual void OnScrollTweenComplete() {}
  virtual void UpdateItemsForPosition(engine::Vec2 position);
  virtual void UpdateDimensions();

  int GetSelectedId() const;
  BundleMetaRef GetFirstItem() const;
  // None when the selected cell has no record (the list changed under the cells).
  BundleMetaRef GetSelectedItem() const;
  int GetIdForItem(const BundleMetaRef& meta) const;
  bool IsItemSelected(int i) const;
  int GetItemsCount() const;
  float GetTotalSize() const;
  // -1 when there are no cells.
  int FindNearestTo(engine::Vec2 position) const;
  float GetRelativeToPosition(engine::Vec2 position) const;
  float GetPositionToItem(int i) const;
  float GetOffsetForSize(float size) const { return size * 0.5f; }
  int ValidateNearest(int n) const;
  void RemoveAll();

 protected:
  void Awake() override;
  void OnDestroy() override;

  // A cell per record, then one layout of them all: AddItem on its own lays the cells out after each one.
  void AddItems(const BundleMetaList& metas);
  // False while AddItems adds its cells, which it lays out once after the last.
  bool LaysOutEachCell() const { return !addingCells_; }
  float Step() const { return itemSize + itemPadding; }
  float Slot(int i) const;
  engine::Vec2 NormalizedPosition() const;
  void SetNormalizedPosition(engine::Vec2 p);

  // The scroll tween last started by AnimateToItem; done or killed once it no longer moves the row.
  engine::tween::Handle scrollTween_;

 private:
  engine::Routine ScrollToItemDelayed(BundleMetaRef meta);
  bool addingCells_ = false;
  engine::Connection unlocked_;
  engine::Connection unlockedSilently_;
};

}  // namespace com::kelvane::ui
