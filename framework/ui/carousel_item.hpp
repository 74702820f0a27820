#pragma once
// One cell of a carousel: a record's label, thumb and background, the carousel's falloff applied to it,
// a tap turned into a scroll to itself and drags passed on to the carousel so a swipe that starts on a
// cell still moves the row. Locked, collectable and unlocked records get their own pictures.
#include "content/bundle_meta.hpp"
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/ui/pointer_events.hpp"
#include "framework/image_loader.hpp"
#include "framework/state/state_machine.hpp"

namespace engine::ui {
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace com::kelvane::ui {

class Carousel;

class CarouselItem : public engine::Component,
                     public engine::ui::PointerDownHandler,
                     public engine::ui::PointerUpHandler,
                     public engine::ui::InitializePotentialDragHandler,
                     public engine::ui::BeginDragHandler,
                     public engine::ui::DragHandler,
                     public engine::ui::EndDragHandler {
 public:
  engine::Weak<engine::ui::Text> label;
  engine::Weak<engine::ui::Image> thumb;
  engine::Weak<engine::ui::Image> background;
  engine::Weak<Carousel> carousel;
  glowtide::BundleMetaRef meta;
  bool isThumbLoaded = false;
  bool isBackgroundLoaded = false;
  engine::Weak<engine::ui::RectTransform> rt;

  bool isDragging() const { return isDragging_; }

  void OnPointerDown(engine::ui::PointerEventData& data) final;
  void OnPointerUp(engine::ui::PointerEventData& data) final;
  void OnBeginDrag(engine::ui::PointerEventData& data) final;
  void OnDrag(engine::ui::PointerEventData& data) final;
  void OnEndDrag(engine::ui::PointerEventData& data) final;
  void OnInitializePotentialDrag(engine::ui::PointerEventData& data) final;

  virtual void OnStateChange(utils::State) {}
  virtual void InitWithData(glowtide::BundleMetaRef m, Carousel* c);
  virtual void UpdateStyle(float scale, float alpha);
  virtual void OnItemClick();

  void Show();
  // 1-based.
  int GetIndex() const;
  void LoadThumb();
  void LoadBackground();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void SetLabel(const std::string& text);
  const engine::SharedText& GetThumb() const;
  bool Collected() const;
  bool BuiltIn() const;
  void OnThumbLoaded(utils::SpriteRef sprite);
  void SetThumb(const utils::SpriteRef& sprite);
  void OnBackgroundLoaded(utils::SpriteRef sprite);
  void SetBackground(const utils::SpriteRef& sprite);
  void OnContentUnlocked(glowtide::BundleMetaRef m);

  bool isDragging_ = false;
  engine::Connection state_;
  std::vector<engine::Connection> unlocks_;
};

}  // namespace com::kelvane::ui
