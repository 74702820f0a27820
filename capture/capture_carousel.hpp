#pragma once
// The capture-mode carousel: the content model's two capture options as carousel cells, the selected one
// highlighted. Choosing an option here does not change the capture mode; only its own cells listen.
#include "content/bundle_meta.hpp"
#include "engine/event.hpp"
#include "framework/ui/carousel.hpp"
#include "framework/ui/carousel_item.hpp"

namespace engine::ui {
class Image;
}

namespace com::kelvane::glowtide {

class CaptureCarousel : public ui::Carousel {
 public:
  using ItemSelected = engine::Event<BundleMetaRef>;
  using StateChanged = engine::Event<ui::CarouselState>;

  inline static ItemSelected OnItemSelected;
  inline static StateChanged OnStateChanged;

  void OnAssetsLoaded() override;
  void DispatchOnItemSelected() override;
  void DispatchStateChanged() override;

 protected:
  // Takes the place of the base carousel's start, so its dummy data never applies here.
  void Start() override;
};

class CaptureCarouselItem : public ui::CarouselItem {
 public:
  engine::Weak<engine::ui::Image> highlight;

  void OnStateChange(utils::State state) override;
  void OnItemClick() override;
  void showHighlight(bool shouldShow);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnItemSelected(const BundleMetaRef& m);
  engine::Connection selected_, carouselState_;
};

}  // namespace com::kelvane::glowtide
