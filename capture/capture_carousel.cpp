/*
 * Fills a carousel from the capture options and passes its selection on through a static event,
 * which each cell connects to in Awake and answers by switching its own highlight. The events
 * belong to the class, not to one carousel, so a cell hears the selection of any instance.
 */
#include "capture/capture_carousel.hpp"

#include "content/application_data.hpp"
#include "engine/ui/graphic.hpp"

namespace com::kelvane::glowtide {

void CaptureCarousel::Start() { DispatchOnItemSelected(); }

void CaptureCarousel::OnAssetsLoaded() {
  items = applicationData->captureOptions;
  ui::Carousel::OnAssetsLoaded();
}

void CaptureCarousel::DispatchOnItemSelected() {
  if (!OnItemSelected.HasListeners()) return;
  // Without a selected item nothing is raised, so the cells keep the highlight they had.
  if (BundleMetaRef selected = GetSelectedItem()) OnItemSelected.Raise(selected);
}

void CaptureCarousel::DispatchStateChanged() {
  if (OnStateChanged.HasListeners()) OnStateChanged.Raise(currentState);
}

void CaptureCarouselItem::Awake() {
  ui::CarouselItem::Awake();
  carouselState_ = CaptureCarousel::OnStateChanged.Connect(Life(), [](ui::CarouselState) {});
  selected_ = CaptureCarousel::OnItemSelected.Connect(Life(), [this](const BundleMetaRef& m) { OnItemSelected(m); });
}

void CaptureCarouselItem::OnDestroy() {
  ui::CarouselItem::OnDestroy();
  carouselState_.Reset();
  selected_.Reset();
}

void CaptureCarouselItem::OnItemSelected(const BundleMetaRef& m) {
  // Titles are compared, not references: cells sharing a title light up together, and a null on
  // either side turns the highlight off.
  showHighlight(m && meta && m->title == meta->title);
}

void CaptureCarouselItem::OnStateChange(utils::State state) {
  if (state == utils::State::Stickers) Show();
}

void CaptureCarouselItem::OnItemClick() { ui::CarouselItem::OnItemClick(); }

void CaptureCarouselItem::showHighlight(bool shouldShow) {
  if (highlight) highlight->SetEnabled(shouldShow);
}

}  // namespace com::kelvane::glowtide
