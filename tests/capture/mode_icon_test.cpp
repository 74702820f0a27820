// The mode icon over the selected rail cell: shown when the cell's thumbnail has faded out, in the shutter's
// mode, and gone again after its hold, when the rail hears that it may show its thumbnail.
#include <gtest/gtest.h>

#include <string>

#include "capture/picture_ui.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/world.hpp"
#include "screens/stickers_carousel.hpp"
#include "tests/capture/capture_fixture.hpp"

namespace {

using com::kelvane::glowtide::PictureUI;
using com::kelvane::glowtide::StickersCarouselItem;

class ModeIcon : public capture_test::CaptureScene {
 protected:
  static engine::GameObject* Icon() { return engine::World::FindIncludingInactive("CaptureModeIcon"); }
  static float Alpha() { return Icon()->GetComponent<engine::ui::CanvasGroup>()->alpha; }
  static std::string Sprite() { return Icon()->GetComponent<engine::ui::Image>()->sprite->name; }

  int hidden = 0;
  engine::Connection listen = PictureUI::OnPictureIconHidden.Connect([this] { ++hidden; });
};

TEST_F(ModeIcon, FadesInInTheShuttersModeHoldsHalfASecondThenFadesOutAndTellsTheRail) {
  for (const char* mode : {"Video", "Photo"}) {
    SCOPED_TRACE(mode);
    Lines({std::string("@press ") + mode + "Mode", "@seconds 0.5"});
    hidden = 0;
    StickersCarouselItem::OnCarouselThumbHidden.Raise();
    Lines({"@seconds 0.15"});
    EXPECT_TRUE(Icon()->activeSelf());
    EXPECT_EQ(Sprite(), std::string(mode) + "Icon");
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    Lines({"@seconds 0.4"});
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_EQ(hidden, 0);
    Lines({"@seconds 0.3"});
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_EQ(hidden, 1);
  }
}

}  // namespace
