// The slime effects' screen splats land on the camera view, never on what a user presses: in every screen
// shape the green badge's splats stay off the back button, and the gold shower's stay off the end screen
// it hands over to, whose Go to Feed button still leads out; a phone turned mid-effect keeps the splats round;
// the sprinkler's splats land low on the screen, on it whatever its shape.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "tests/journeys/shapes.hpp"

namespace journeys {
namespace {

class SlimeSplatsJourney : public ShapesJourney, public ::testing::WithParamInterface<Shape> {
 protected:
  // The effect of `link` placed on the floor at the screen's centre, the way the host's link places it.
  void Place(const std::string& link) {
    const Shape shape = GetParam();
    Turn(shape.width, shape.height);
    Start(R"({"action":"config","data":{"packs":[],"games":[{"id":"evergreen_basketball"}]}})");
    Say({HostState("screen_menu"), "@seconds 1", "@ar floor found", HostState(link), "@seconds 1"});
    Press("IntroOkayButton");
    Say({"@seconds 1.1", "@tap " + std::to_string(shape.width / 2) + " " + std::to_string(shape.height / 2)});
    ASSERT_TRUE(RunUntil([&] { return State() == "GameStarted"; }, 120)) << State();
  }
  // The pixels of `box` in the frame that show the slime's own colour.
  static int SlimePixels(const engine::image::Texture& frame, const engine::Rect& box, std::array<int, 3> slime) {
    int n = 0;
    for (float y = box.y + 0.5f; y < box.yMax(); y += 1.0f)
      for (float x = box.x + 0.5f; x < box.xMax(); x += 1.0f) {
        const auto p = Pixel(frame, Vec2(x, y));
        if (std::abs(p[0] - slime[0]) < 24 && std::abs(p[1] - slime[1]) < 24 && std::abs(p[2] - slime[2]) < 24) ++n;
      }
    return n;
  }
  // Where the active object of that name under the active `screen` shows.
  // How wide against its height each patch of the slime's colour shows, largest first: each splat on the
  // screen, or a few that overlap. Patches of fewer than `least` pixels are left out.
  static std::vector<float> PatchShapes(const engine::image::Texture& frame, std::array<int, 3> slime, int least) {
    const int w = frame.width, h = frame.height;
    std::vector<char> mask(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = &frame.pixels[(static_cast<std::size_t>(y) * w + x) * 4];
        mask[static_cast<std::size_t>(y) * w + x] =
            std::abs(p[0] - slime[0]) < 24 && std::abs(p[1] - slime[1]) < 24 && std::abs(p[2] - slime[2]) < 24;
      }
    std::vector<std::pair<int, float>> patches;
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
      if (!mask[start]) continue;
      int n = 0, left = w, right = -1, top = h, bottom = -1;
      stack.assign(1, start);
      mask[start] = 0;
      while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        const int x = at % w, y = at / w;
        ++n, left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        for (const int next : {x > 0 ? at - 1 : -1, x + 1 < w ? at + 1 : -1, y > 0 ? at - w : -1, y + 1 < h ? at + w : -1})
          if (next >= 0 && mask[next]) mask[next] = 0, stack.push_back(next);
      }
      if (n >= least) patches.emplace_back(n, float(right - left + 1) / float(bottom - top + 1));
    }
    std::sort(patches.begin(), patches.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<float> shapes;
    for (const auto& [n, shape] : patches) shapes.push_back(shape);
    return shapes;
  }
  static engine::Rect RectOf(const std::string& name, const std::string& screen = "") {
    for (auto* rect : engine::World::FindAll<engine::ui::RectTransform>()) {
      if (rect->gameObject().name != name) continue;
      bool under = screen.empty();
      for (auto* t = rect->gameObject().transform().parent(); t != nullptr && !under; t = t->parent())
        under = t->gameObject().name == screen;
      if (under) return rect->ScreenRect();
    }
    ADD_FAILURE() << "no " << name << " on " << screen;
    return {};
  }
};

constexpr std::array<int, 3> kGreenSlime{89, 230, 51};
constexpr std::array<int, 3> kGoldSlime{242, 191, 38};

// All eight of the badge's splats have landed; the back button shows over them and takes the press back to
// the games menu, where no splat is left.
TEST_P(SlimeSplatsJourney, TheGreenBadgesSplatsLeaveTheBackButtonClear) {
  Place("dos_greenslime");
  Say("@seconds 11");
  const auto splatted = Frame("green-splats-" + GetParam().Name());
  ASSERT_GT(SlimePixels(splatted, engine::Rect{0, 0, float(splatted.width), float(splatted.height)}, kGreenSlime),
            1000)
      << "no splat on the screen";
  EXPECT_EQ(SlimePixels(splatted, RectOf("GamesBackButton"), kGreenSlime), 0) << "a splat lies over the back button";
  Press("GamesBackButton");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "Games");
  const auto menu = Frame("green-splats-gone-" + GetParam().Name());
  EXPECT_EQ(SlimePixels(menu, engine::Rect{0, 0, float(menu.width), float(menu.height)}, kGreenSlime), 0);
}

// The shower sprays for its 11 s and hands over to the end screen: its splats are still on the layer, under
// the end screen, whose title plate and Go to Feed button show none of them.
TEST_P(SlimeSplatsJourney, TheGoldShowersSplatsStayUnderItsEndScreen) {
  Place("dos_goldslime");
  Say("@seconds 4");
  const auto spraying = Frame("gold-splats-" + GetParam().Name());
  ASSERT_GT(SlimePixels(spraying, engine::Rect{0, 0, float(spraying.width), float(spraying.height)}, kGoldSlime), 1000)
      << "no splat on the screen";
  ASSERT_TRUE(RunUntil([&] { return State() == "DayOfShowEnd"; }, 10 * 60)) << State();
  Say("@seconds 1.5");
  const auto end = Frame("gold-end-" + GetParam().Name());
  for (const char* part : {"Plate", "Title", "DOSFeedButton"}) {
    EXPECT_EQ(SlimePixels(end, RectOf(part, "DOSEndScreenUI"), kGoldSlime), 0) << "a splat lies over the end screen's " << part;
  }
  Press("DOSFeedButton");
  Say("@seconds 1");
  EXPECT_EQ(State(), "Iddle");
}

// The phone turned the other way round once the badge's splats have landed: the layer spreads over the
// turned screen and its splats are drawn again for it, each as round as before, none squashed or stretched.
TEST_P(SlimeSplatsJourney, TheGreenBadgesSplatsStayRoundWhenThePhoneIsTurned) {
  Place("dos_greenslime");
  Say("@seconds 11");
  const auto before = PatchShapes(Frame("green-unturned-" + GetParam().Name()), kGreenSlime, 400);
  ASSERT_GE(before.size(), 4u) << "the splats have not landed";
  Turn(GetParam().height, GetParam().width);
  const auto after = PatchShapes(Frame("green-turned-" + GetParam().Name()), kGreenSlime, 400);
  ASSERT_GE(after.size(), 4u) << "the splats are gone";
  for (const float shape : after) {
    EXPECT_GT(shape, 0.5f) << "a splat stretched up";
    EXPECT_LT(shape, 2.0f) << "a splat squashed flat";
  }
}

// The sprinkler's screen splats, thrown once a second while it sprays, every shape of screen.
class SprinklerSplatsJourney : public SlimeSplatsJourney {
 protected:
  // Each splat thrown so far, where it shows: none for one off the screen.
  std::vector<std::optional<Vec2>> Splats() {
    std::vector<std::optional<Vec2>> splats;
    const std::string prefix = "@locate SlimeScreenSplat(Clone) ";
    std::istringstream lines(Say("@locate SlimeScreenSplat(Clone)"));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind(prefix, 0) != 0 || line == prefix + "none") continue;
      std::istringstream words(line.substr(prefix.size()));
      float x = 0, y = 0;
      splats.push_back(words >> x >> y ? std::optional<Vec2>(Vec2(x, y)) : std::nullopt);
    }
    return splats;
  }
};

// Every splat lands on the screen across its whole width, in its lowest fifth, or up to two fifths at the
// sides; the first shows in the frame where it landed; the back button still leads out, leaving no splat.
TEST_P(SprinklerSplatsJourney, TheSprinklersScreenSplatsLandLowOnTheScreen) {
  const Shape shape = GetParam();
  Place("dos_slimesprinkler");
  const auto unsplatted = Screen();
  ASSERT_TRUE(Splats().empty()) << "splats thrown as the sprinkler was placed";
  std::size_t thrown = 0;
  engine::Rect first{};
  int shown = 0;
  for (int splat = 0; splat < 8; ++splat) {
    ASSERT_TRUE(RunUntil([&] { return Splats().size() > thrown; }, 600)) << "no splat thrown after " << thrown;
    Say("@frames 1");  // laid out and drawn
    const auto splats = Splats();
    thrown = splats.size();
    ASSERT_TRUE(splats.back().has_value()) << "splat " << splat << " was thrown off the screen";
    const Vec2 at = *splats.back();
    const bool side = at.x <= 0.15f * shape.width || at.x >= 0.85f * shape.width;
    EXPECT_GE(at.x, 0.0f);
    EXPECT_LE(at.x, float(shape.width));
    EXPECT_GE(at.y, 0.0f);
    EXPECT_LE(at.y, (side ? 0.4f : 0.2f) * shape.height) << "splat " << splat << " at " << at.x << " " << at.y;
    if (splat == 0) {
      first = engine::Rect{at.x - 8, at.y - 8, 16, 16};
      shown = SlimePixels(Frame("sprinkler-splat-" + shape.Name()), first, kGreenSlime);
      EXPECT_GT(shown, 200) << "the splat just thrown does not show at " << at.x << " " << at.y;
    }
  }
  // Before the first splat was thrown its place showed no slime: what showed there was the splat.
  EXPECT_LT(SlimePixels(unsplatted, first, kGreenSlime), shown / 2) << "the camera's picture looks like slime there";
  Frame("sprinkler-splats-" + shape.Name());
  Press("GamesBackButton");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "Games");
  EXPECT_TRUE(Splats().empty()) << "splats left over the games menu";
}

INSTANTIATE_TEST_SUITE_P(Shapes, SprinklerSplatsJourney,
                         ::testing::Values(Shape{1080, 1920}, Shape{1920, 1080}, Shape{720, 1280}, Shape{1280, 720},
                                           Shape{540, 960}, Shape{1536, 2048}, Shape{1440, 3120}),
                         [](const ::testing::TestParamInfo<Shape>& info) { return info.param.Name(); });

INSTANTIATE_TEST_SUITE_P(Shapes, SlimeSplatsJourney,
                         ::testing::Values(Shape{1080, 1920}, Shape{1920, 1080}, Shape{720, 1280}, Shape{1280, 720},
                                           Shape{1536, 2048}),
                         [](const ::testing::TestParamInfo<Shape>& info) { return info.param.Name(); });

}  // namespace
}  // namespace journeys
