#pragma once
// The carousel the user drives: drags with inertia through the scroll view, a snap to the nearest cell
// once a swipe slows down, wrap-around next and previous buttons, a small state (initialising, scrolling,
// selected) whose changes subclasses announce, the start of a pending deep link of its kind, and otherwise
// one announcement of its selected record as the first to preload.
#include "content/bundle_meta.hpp"
#include "engine/event.hpp"
#include "engine/ui/pointer_events.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/carousel_base.hpp"

namespace engine::ui {
class Button;
}

namespace com::kelvane::ui {

enum class CarouselState { InitAnimation = 0, Scrolling = 1, Selected = 2 };

class Carousel : public CarouselBase,
                 public engine::ui::PointerDownHandler,
                 public engine::ui::PointerUpHandler,
                 public engine::ui::BeginDragHandler {
 public:
  using FirstPreloaded = engine::Event<BundleMetaRef>;
  using ContentDeepLinked = engine::Event<BundleMetaRef>;

  engine::Weak<engine::ui::Button> nextButton;
  engine::Weak<engine::ui::Button> prevButton;
  engine::Weak<engine::ui::Button> addItemButton;
  engine::Weak<engine::GameObject> emptyMessage;
  float stoppingTreshold = 100.0f;
  bool useDummyData = false;
  int dummyDataItems = 5;
  bool isAutoSnap = false;
  bool hasInit = false;
  bool hasPreloadedFirst = false;
  CarouselState currentState = CarouselState::InitAnimation;
  CarouselState previousState = CarouselState::InitAnimation;
  int lastSelection = 0;
  glowtide::Content::ContentTypes contentType = glowtide::Content::ContentTypes::Sticker;
  inline static FirstPreloaded OnFirstPreloaded;
  ContentDeepLinked OnContentDeepLinked;

  void AddItem(BundleMetaRef meta) override;
  void ScrollToItem(int i, bool anim) override;
  void OnScrollTweenComplete() override;

  void OnPointerDown(engine::ui::PointerEventData& data) final;
  void OnPointerUp(engine::ui::PointerEventData& data) final;
  void OnBeginDrag(engine::ui::PointerEventData& data) final;

  virtual void OnAssetsLoaded();
  virtual void OnStateChange(utils::State) {}
  virtual void Init();
  virtual void DispatchOnContentDeepLinked(BundleMetaRef meta);
  virtual void DispatchOnItemSelected() {}
  virtual bool ChangeState(CarouselState s);
  virtual void DispatchStateChanged() {}

  void OnScroll(engine::Vec2 newPosition);
  float GetDiff() const;
  void ScrollToNextItem();
  void ScrollToPreviousItem();
  void SetLastSelection();
  int GetLastSelected() const { return lastSelection; }
  bool IsCurrentState(CarouselState s) const { return currentState == s; }
  CarouselState GetCurrentState() const { return currentState; }
  CarouselState GePreviousState() const { return previousState; }
  void LoadFirst();
  void DispatchOnFirstPreloaded(BundleMetaRef meta);
  bool StartDeepLinkedContent();
  void CheckForEmptyItems();
  void ShowEmptyItemsMessage();
  void HideEmptyItemsMessage();
  void LoadDummyData();
  void TestAppendItem();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void PreloadFirst() { LoadFirst(); }
  // Whether a touch while the row still scrolls joins that scroll, keeping the cell it set out from as the
  // last selection instead of the cell it passes: a rail whose last selection is what it placed.
  virtual bool TouchJoinsTheScroll() const { return false; }
  // The record a visit readies first: the selected one, unless a rail's cells say otherwise.
  virtual BundleMetaRef RecordToPreload() const { return GetSelectedItem(); }
  // The cell a deep link to `meta` scrolls to: the record's place in the list, unless a rail's cells say
  // otherwise.
  virtual int CellForLinked(const BundleMetaRef& meta) const { return GetIdForItem(meta); }
  // Every cell active or inactive, but the one at `except`, which stays active.
  void SetCellsActive(bool active, int except = -1);

 private:
  engine::Connection scrolled_;
  engine::Connection next_, prev_, add_;
  engine::Connection state_;
  engine::Connection assets_;
};

}  // namespace com::kelvane::ui
