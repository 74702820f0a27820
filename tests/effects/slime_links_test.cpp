// The slime effects of the show-day content, each placed by the host's link to its content id: the streams
// are drawn, the splats land, the scene light turns while the effect is up and comes back once the lobby
// has removed it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "effects/gold_slime_shooter.hpp"
#include "effects/green_slime_badge.hpp"
#include "effects/particle_decals.hpp"
#include "effects/path_extruder.hpp"
#include "effects/slime_lighting.hpp"
#include "effects/slime_splats.hpp"
#include "effects/slime_stream.hpp"
#include "effects/spray_path.hpp"
#include "engine/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "tests/app/boot_fixture.hpp"

namespace {

namespace gt = com::kelvane::glowtide;

// Plays the show-day slime effects through the app itself, with scripted lines for host messages,
// presses, taps and waiting, and checks the result in the world and in screenshots. A run goes
// from the lobby to an effect's link, past its intro and a tap on the floor, and the scene light
// is compared with the lobby's before, during and after. The helpers answer whether streams are
// drawn and splats have landed for the different effect classes at once. Later tests read
// screenshot pixels to judge the sprinkler's speed control and the shape of the badge's splats.
struct SlimeLink {
  const char* id;
  double streamsAt;  // seconds after placement
  double splatsAt;
  int ribbons;  // path extruders laying a ribbon along a stream
};

// Works for a type with a generatedMesh reference. A component whose filter or mesh isn't there
// yet counts as not drawn, so this can be asked at any moment after placement.
template <typename T>
bool SomeMeshDrawn() {
  for (T* c : engine::World::FindAll<T>()) {
    const auto* filter = c->generatedMesh.get();
    if (filter != nullptr && filter->mesh && !filter->mesh->triangles.empty()) return true;
  }
  return false;
}

bool StreamsDrawn() {
  return SomeMeshDrawn<gt::GoldSprayPath>() || SomeMeshDrawn<gt::GreenSlimePath>() || SomeMeshDrawn<gt::SprayPath>();
}

// Starts at byte 3 and moves by 4, so only the alpha of each RGBA pixel is read. A layer that has
// no texture yet is passed over.
template <typename T>
bool SomeLayerStamped() {
  for (T* c : engine::World::FindAll<T>())
    if (c->renderTexture)
      for (std::size_t i = 3; i < c->renderTexture->pixels.size(); i += 4)
        if (c->renderTexture->pixels[i] != 0) return true;
  return false;
}

// ScreenSplats layers keep a list of what landed, while the gold and green layers only show it in
// their texture, hence the two ways of asking.
bool SplatsLanded() {
  for (ScreenSplats* layer : engine::World::FindAll<ScreenSplats>())
    if (!layer->splats.empty()) return true;
  return SomeLayerStamped<gt::GoldSlimeSplats>() || SomeLayerStamped<GreenSlimeSplats>();
}

class SlimeLinks : public app_test::BootFixture, public ::testing::WithParamInterface<SlimeLink> {
 protected:
  static engine::Quat LightRotation() { return gt::slime::SceneLight()->transform().localRotation; }
  // A quaternion and its negative describe the same rotation, so the sign of the dot product is
  // dropped before the comparison.
  static bool Same(engine::Quat a, engine::Quat b) { return std::abs(glm::dot(a, b)) > 0.9999f; }
  void Wait(double seconds) { Lines({"@seconds " + std::to_string(seconds)}); }
};

TEST_P(SlimeLinks, TheLinkPlacesTheEffectWhoseStreamsSplatsAndLightComeAndGoWithIt) {
  const SlimeLink& link = GetParam();
  Lines({"@permission camera granted", "@seconds 1", R"({"action":"state","data":{"id":"screen_menu"}})",
         "@seconds 0.5", "@ar floor found"});
  ASSERT_NE(gt::slime::SceneLight(), nullptr);
  // Taken before the link is sent, because the effect turns this light and the last check needs
  // the lobby's rotation to compare with.
  const engine::Quat lobbyLight = LightRotation();

  // The intro has to be dismissed before the tap on the floor, and the waits that follow count
  // from that tap.
  Lines({R"({"action":"state","data":{"id":")" + std::string(link.id) + R"("}})", "@seconds 1", "@press IntroOkayButton",
         "@seconds 1.1", "@tap 540 960"});
  Wait(link.streamsAt);
  EXPECT_TRUE(StreamsDrawn());
  const auto ribbons = engine::World::FindAll<gt::PathExtruder>();
  EXPECT_EQ(static_cast<int>(ribbons.size()), link.ribbons);
  // Ten frames along the path with four vertices each make 40.
  for (gt::PathExtruder* ribbon : ribbons) EXPECT_EQ(ribbon->GetMesh().vertices.size(), 40u);
  EXPECT_FALSE(Same(LightRotation(), lobbyLight));
  // Both times count from placement, so only the difference is waited: 2 s for the gold slime, 6 s
  // for the green.
  Wait(link.splatsAt - link.streamsAt);
  EXPECT_TRUE(SplatsLanded());
  Lines({"@screenshot slime.png"});
  const engine::image::Texture shot = engine::image::DecodeFile((scratch.path() / "slime.png").string());
  ASSERT_FALSE(shot.Empty());
  // Gold or green slime on the screen: streams, drops or splats.
  int slime = 0;
  for (std::size_t i = 0; i + 3 < shot.pixels.size(); i += 4) {
    const int r = shot.pixels[i], g = shot.pixels[i + 1], b = shot.pixels[i + 2];
    // Green must lead both other channels by more than 60; gold needs red and green well above
    // blue. (60, 200, 50) and (250, 200, 40) both count, the grey (120, 120, 120) doesn't. A pixel
    // adds 1 at most.
    slime += (g > r + 60 && g > b + 60) || (r > b + 120 && g > b + 80);
  }
  EXPECT_GT(slime, 2000);

  // Going back to the menu is what removes the effect; one second later the streams must be gone
  // and the light back at its lobby rotation.
  Lines({R"({"action":"state","data":{"id":"screen_menu"}})", "@seconds 1"});
  EXPECT_FALSE(StreamsDrawn());
  EXPECT_TRUE(Same(LightRotation(), lobbyLight));
}

INSTANTIATE_TEST_SUITE_P(ShowDay, SlimeLinks,
                         ::testing::Values(SlimeLink{"dos_goldslime", 3, 5, 0}, SlimeLink{"dos_greenslime", 3, 9, 0},
                                           SlimeLink{"dos_slimesprinkler", 3, 5, 1}),
                         [](const auto& info) { return std::string(info.param.id); });

// The sprinkler's speed control shows the speed it is set to: a finger drawn along it fills it from the
// left, and once let go it empties again as the machine winds down.
TEST_F(SlimeLinks, TheSprinklersSpeedControlFillsAsItIsDrawnAndEmptiesWhenLetGo) {
  Lines({"@permission camera granted", "@seconds 1", R"({"action":"state","data":{"id":"screen_menu"}})",
         "@seconds 0.5", "@ar floor found", R"({"action":"state","data":{"id":"dos_slimesprinkler"}})", "@seconds 1",
         "@press IntroOkayButton", "@seconds 1.1", "@tap 540 960", "@seconds 5"});
  engine::GameObject* control = engine::World::Find("SpeedControl");
  ASSERT_NE(control, nullptr);
  const engine::Rect rect = engine::ui::RectTransform::Of(*control)->ScreenRect();
  // A point a fifth of the way along the control, at mid height: near enough to the left end to be
  // covered early as the fill grows.
  const engine::Vec2 nearStart(rect.x + rect.width * 0.2f, rect.y + rect.height * 0.5f);
  const auto filled = [&](const std::string& name) {
    Lines({"@screenshot " + name});
    const engine::image::Texture shot = engine::image::DecodeFile((scratch.path() / name).string());
    // The rectangle counts y from the bottom and the image counts rows from the top. In a picture
    // 1920 high, y = 300 is row 1619.
    const int row = shot.height - 1 - static_cast<int>(nearStart.y);
    const std::uint8_t* p = &shot.pixels[(static_cast<std::size_t>(row) * shot.width + static_cast<int>(nearStart.x)) * 4];
    return p[1] > 200 && p[0] > 100 && p[0] < 180 && p[2] < 130;
  };
  EXPECT_FALSE(filled("speed-rest.png")) << "at rest";
  // The drag starts and ends just inside the control's edges, so that the finger stays on it, and
  // takes half a second.
  Lines({"@drag " + std::to_string(rect.x + 10) + " " + std::to_string(nearStart.y) + " " +
         std::to_string(rect.x + rect.width - 5) + " " + std::to_string(nearStart.y) + " 0.5"});
  EXPECT_TRUE(filled("speed-drawn.png")) << "drawn to its end";
  Wait(1.5);
  EXPECT_FALSE(filled("speed-let-go.png")) << "let go";
}

// One way of holding the device. The floor tap is given for each turn because the middle of the
// screen moves from 540, 960 to 960, 540.
struct Turn {
  const char* name;
  const char* message;  // the host's orientation message
  const char* floor;    // a tap on the floor there
};
void PrintTo(const Turn& turn, std::ostream* os) { *os << turn.name; }

// Each slime splat thrown on the screen keeps the shape of its picture, upright and turned sideways: none
// is drawn stretched into a streak.
class GreenSplatShapes : public app_test::BootFixture, public ::testing::WithParamInterface<Turn> {};

TEST_P(GreenSplatShapes, TheBadgesScreenSplatsAreAsWideAsTheyAreHigh) {
  // The orientation message goes out while the menu is up, so the badge is placed on a screen that
  // has already turned.
  Lines({"@permission camera granted", "@seconds 1", R"({"action":"state","data":{"id":"screen_menu"}})",
         "@seconds 0.5", std::string(R"({"action":")") + GetParam().message + R"(","data":{}})", "@frames 2",
         "@ar floor found", R"({"action":"state","data":{"id":"dos_greenslime"}})", "@seconds 1",
         "@press IntroOkayButton", "@seconds 1.1", GetParam().floor, "@seconds 9.2", "@screenshot splats.png"});
  ASSERT_TRUE(SplatsLanded());
  const engine::image::Texture shot = engine::image::DecodeFile((scratch.path() / "splats.png").string());
  ASSERT_FALSE(shot.Empty());
  const int w = shot.width, h = shot.height;
  const auto green = [&](int x, int y) {
    const std::uint8_t* p = &shot.pixels[(static_cast<std::size_t>(y) * w + x) * 4];
    return p[1] > p[0] + 60 && p[1] > p[2] + 60;
  };
  // Every green patch wholly on the screen and of a splat's size: its extent's sides within a factor 2.
  std::vector<char> seen(static_cast<std::size_t>(w) * h, 0);
  int patches = 0;
  for (int y0 = 0; y0 < h; ++y0)
    for (int x0 = 0; x0 < w; ++x0) {
      // Each patch is entered once, at the first of its pixels in reading order; the pixels marked
      // while it is filled are skipped later.
      if (seen[static_cast<std::size_t>(y0) * w + x0] || !green(x0, y0)) continue;
      int left = x0, right = x0, top = y0, bottom = y0, area = 0;
      // An explicit stack instead of recursion, since a patch can cover many thousands of pixels.
      std::vector<std::pair<int, int>> todo{{x0, y0}};
      seen[static_cast<std::size_t>(y0) * w + x0] = 1;
      while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        ++area;
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        for (const auto& [nx, ny] : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}) {
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          char& mark = seen[static_cast<std::size_t>(ny) * w + nx];
          if (mark == 0 && green(nx, ny)) {
            // Marked when queued, not when taken off. Otherwise a pixel with several green
            // neighbours would be queued more than once and counted again in the area.
            mark = 1;
            todo.emplace_back(nx, ny);
          }
        }
      }
      // Small patches are drops or specks, and a patch touching the border is cut off, so its
      // sides say nothing about its shape.
      if (area < 2000 || left == 0 || top == 0 || right == w - 1 || bottom == h - 1) continue;
      ++patches;
      const float across = static_cast<float>(right - left + 1), high = static_cast<float>(bottom - top + 1);
      // The ratio is tested both ways, so a patch 300 by 100 fails here and one 100 by 300 fails
      // on the next line.
      EXPECT_LT(across / high, 2.0f) << "a splat at " << left << "," << top << " drawn " << across << " x " << high;
      EXPECT_LT(high / across, 2.0f) << "a splat at " << left << "," << top << " drawn " << across << " x " << high;
    }
  // Without this the test would pass with no patch measured at all.
  EXPECT_GE(patches, 2);
}

INSTANTIATE_TEST_SUITE_P(Turns, GreenSplatShapes,
                         ::testing::Values(Turn{"upright", "orientportrait", "@tap 540 960"},
                                           Turn{"sideways", "orientlandscapeleft", "@tap 960 540"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
