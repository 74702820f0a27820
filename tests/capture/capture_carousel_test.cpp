// The capture-mode carousel lists the content model's two capture options and highlights the cell whose
// option is announced as selected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/capture_carousel.hpp"
#include "content/application_data.hpp"
#include "content/asset_loader.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/world.hpp"
#include "tests/ar/ar_scene_fixture.hpp"

namespace {

using com::kelvane::glowtide::ApplicationData;
using com::kelvane::glowtide::CaptureCarousel;
using com::kelvane::glowtide::CaptureCarouselItem;

// Adds nothing to the AR scene fixture; the class only gives these tests their own suite name.
class CaptureCarouselTest : public ar_test::ArScene {};

TEST_F(CaptureCarouselTest, ListsPhotoAndVideoAndHighlightsOnlyTheSelectedOptionsCell) {
  auto* carousel = engine::World::Create("CaptureCarousel")->AddComponent<CaptureCarousel>();
  // The carousel fills its list when the assets are announced as loaded, so it has to exist before
  // this call.
  com::kelvane::glowtide::AssetLoader::DispatchOnAssetsLoaded();
  std::vector<std::string> titles;
  for (const auto& option : carousel->items) titles.push_back(option->title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Photo", "Video"}));

  const auto& options = ApplicationData::Shared().captureOptions;
  std::vector<CaptureCarouselItem*> cells;
  for (const auto& option : options) {
    engine::GameObject* go = engine::World::Create("CaptureCell");
    auto* cell = go->AddComponent<CaptureCarouselItem>();
    // Each cell gets the model's own option object, the same one announced below, which is how it
    // can tell that it is the selected one.
    cell->meta = option;
    cell->highlight = engine::World::Create("Highlight", go)->AddComponent<engine::ui::Image>();
    cells.push_back(cell);
  }
  // Selects every option in turn. From the second round on, the cell lit before must also go dark
  // again.
  for (std::size_t selected = 0; selected < cells.size(); ++selected) {
    CaptureCarousel::OnItemSelected.Raise(options[selected]);
    for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i]->highlight->enabled(), i == selected) << i;
  }
}

}  // namespace
