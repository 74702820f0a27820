// Routes whose state loads the lobby scene after it was announced, walked as the host and the user walk
// them from the idle scene: what the load creates (the AR camera, the lobby, its intro, the download
// question) takes the state that loaded it.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/camera.hpp"
#include "engine/image.hpp"
#include "engine/render/compositor.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "framework/state/state_machine.hpp"
#include "tests/app/demo_server_fixture.hpp"
#include "tests/support/cached_sticker.hpp"

namespace {

using com::kelvane::utils::State;
using com::kelvane::utils::StateMachine;

constexpr const char* kAssetId = "5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e01";
constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
// The room the rear camera sees: one flat colour that nothing of the app is drawn in.
constexpr Rgb kFeed{190, 40, 150};
constexpr Rgb kWhite{255, 255, 255};
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << c.r << "," << c.g << "," << c.b; }

// One pack with one sticker; a "collectable" sticker of an "active" pack that is not cached is a mandatory
// download.
std::string Config(const std::string& stickerState) {
  const std::string base = std::string("${DEMO_URL}/") + kAssetId + "/";
  return R"({"action":"config","data":{"games":[{"id":"evergreen_basketball"}],"packs":[{"id":"pack",)"
         R"("state":"active","stickers":[{"id":"sticker_one","state":")" + stickerState +
         R"(","type":"2d","asset_size":13,"frames_count":4,"frame_size_x":64,"frame_size_y":64,)"
         R"("frame_rate":12,"asset_thumbnail":")" + base + R"(thumb_foreground.png","asset_thumbnail_bg":")" +
         base + R"(thumb_background.png","asset_sprite_sheet":")" + base + R"(sprite_sheet.png",)"
         R"("asset_sound":")" + base + R"(sound.wav"}]}]}})";
}
std::string Route(const std::string& id) { return R"({"action":"state","data":{"id":")" + id + R"("}})"; }

class SceneLoadRoutes : public app_test::DemoServerFixture {
 protected:
  // The app installed afresh: nothing stored, nothing cached, the OS never asked.
  void NewInstall() {
    device.reset();
    engine::Runtime::Reset();
    engine::prefs::Close();
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) std::filesystem::remove_all(entry);
    out.str("");
    answers.str("");
    sink->Clear();
    Start();
    device->SetDemoUrl(server.BaseUrl());
  }
  // Fresh start, the host's configuration, the camera request answered: the app sleeps in the idle scene.
  void StartWith(const std::string& config) {
    WriteFeed();
    Lines({"@permission camera granted", "@watch", "@screen " + std::to_string(kWidth) + " " + std::to_string(kHeight),
           "@camera-feed " + (scratch.path() / "feed.png").string(), "@seconds 1", config, "@frames 8",
           "@press Continue", "@seconds 1.5"});
    ASSERT_EQ(Current(), State::Iddle);
    ASSERT_EQ(engine::Scenes::ActivePath(), com::kelvane::glowtide::scene_names::kIdleScene);
  }
  void WriteFeed() {
    engine::image::Texture feed{kWidth, kHeight, {}};
    feed.pixels.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (std::size_t i = 0; i < feed.pixels.size(); i += 4) {
      feed.pixels[i] = kFeed.r;
      feed.pixels[i + 1] = kFeed.g;
      feed.pixels[i + 2] = kFeed.b;
      feed.pixels[i + 3] = 255;
    }
    ASSERT_TRUE(engine::image::WritePng(feed, scratch.path() / "feed.png"));
  }
  // The frame the user sees, as @screenshot writes it into the data directory.
  engine::image::Texture Frame(const std::string& name) {
    Lines({"@screenshot " + name});
    return engine::image::DecodeFile(scratch.path() / name);
  }
  static Rgb PixelAt(const engine::image::Texture& t, int x, int y) {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)) * 4;
    return {t.pixels[i], t.pixels[i + 1], t.pixels[i + 2]};
  }
  // The names @buttons lists now.
  std::vector<std::string> Buttons() {
    const std::size_t before = Answers().size();
    Lines({"@buttons"});
    const std::string text = Answers().substr(before);
    std::vector<std::string> names;
    for (std::size_t at = text.find("@button "); at != std::string::npos; at = text.find("@button ", at + 1))
      names.push_back(text.substr(at + 8, text.find('\n', at) - at - 8));
    return names;
  }
  static bool Has(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  // Where the view stands after the device has moved to a pose.
  engine::Vec3 ViewAfterPose(const std::string& pose) {
    Lines({"@ar camera " + pose, "@frames 2"});
    return engine::Camera::main()->transform().position();
  }
  static State Current() { return StateMachine::Instance()->currentState(); }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

// "menu" and "screen_menu" after the configuration, "games" and a sticker from the idle state: each state
// loads the lobby scene, whose AR camera shows the feed and follows the device at once.
TEST_F(SceneLoadRoutes, EveryRouteThatLoadsTheLobbyRunsTheCameraFeedAndTrackingAtOnce) {
  struct Case {
    const char* route;
    State reached;
    const char* afterwards;  // a button to press, or none
    State then;
  };
  const Case cases[] = {
      {"menu", State::EverGreen, nullptr, State::EverGreen},
      {"screen_menu", State::EverGreen, nullptr, State::EverGreen},
      {"games", State::Games, nullptr, State::Games},
      // A cached sticker opens at once; its first opening after a configuration shows the intro first.
      {"sticker_one", State::EvergreenIntro, "IntroOkayButton", State::StickersInstructions},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    NewInstall();
    glowtide::testing::StoreCachedSticker("sticker_one");
    StartWith(Config("unlocked"));
    const std::size_t before = Answers().size();
    Lines({Route(c.route), "@seconds 1.5"});
    EXPECT_EQ(Current(), c.reached);
    // Entered once: the lobby started the route's link once.
    const std::string entered = "@changed " + std::string(com::kelvane::glowtide::ApplicationStates::Name(c.reached));
    EXPECT_EQ(Count(Answers().substr(before), entered + "\n"), 1);
    EXPECT_EQ(engine::Scenes::ActivePath(), com::kelvane::glowtide::scene_names::kLobbyScene);
    if (c.afterwards != nullptr) {
      ASSERT_TRUE(Has(Buttons(), c.afterwards));
      Lines({"@press " + std::string(c.afterwards), "@seconds 1.5"});
      EXPECT_EQ(Current(), c.then);
    }
    // Nothing is drawn at the left edge halfway down: the room shows there.
    const engine::image::Texture frame = Frame(std::string("route-") + c.route + ".png");
    ASSERT_EQ(frame.width, kWidth);
    EXPECT_EQ(PixelAt(frame, 8, kHeight / 2), kFeed);
    const engine::Vec3 first = ViewAfterPose("0.5 1.2 -0.3 20 30");
    EXPECT_NEAR(first.x, 0.5f, 1e-4f);
    EXPECT_NEAR(first.y, 1.2f, 1e-4f);
    EXPECT_NEAR(first.z, -0.3f, 1e-4f);
    const engine::Vec3 second = ViewAfterPose("-1 1.6 0.4 10 -45");
    EXPECT_NEAR(second.x, -1.0f, 1e-4f);
    EXPECT_NEAR(second.z, 0.4f, 1e-4f);
  }
}

// The screens of the lobby scene that are not in EverGreen start hidden: no frame drawn from the route
// until the lobby's canvas begins to fade in (half a second after it loads) shows anything but the room,
// not even for the frames a hide animation would take.
TEST_F(SceneLoadRoutes, TheLobbySceneLoadsWithoutAFlashOfTheScreensNotInItsState) {
  StartWith(Config("unlocked"));
  // Each frame as the device draws it, in the frame's render phase.
  std::vector<engine::image::Texture> drawn;
  const std::uint64_t hook = engine::Runtime::AddHook(engine::Phase::Render, [&drawn] {
    drawn.push_back(engine::render::ComposeScreen());
  });
  Lines({Route("menu"), "@frames 28"});
  engine::Runtime::RemoveHook(hook);
  ASSERT_EQ(drawn.size(), 28u);
  for (std::size_t frame = 0; frame < drawn.size(); ++frame) {
    SCOPED_TRACE(frame);
    const engine::image::Texture& shot = drawn[frame];
    ASSERT_EQ(shot.width, kWidth);
    // One flat colour: the room once the camera runs, the camera's clear colour before.
    const Rgb first = PixelAt(shot, 0, 0);
    int others = 0;
    for (int y = 0; y < kHeight; y += 4)
      for (int x = 0; x < kWidth; x += 4) others += PixelAt(shot, x, y) == first ? 0 : 1;
    EXPECT_EQ(others, 0);
  }
  EXPECT_EQ(PixelAt(drawn.back(), 0, 0), kFeed);
  EXPECT_EQ(Current(), State::EverGreen);
  for (const char* screen : {"IntroScreen", "NewTooltip"}) {
    engine::GameObject* go = engine::World::FindIncludingInactive(screen);
    ASSERT_NE(go, nullptr) << screen;
    EXPECT_FALSE(go->activeInHierarchy()) << screen;
  }
}

// The lobby scene's second load finds the AR engine running: its anchoring follows the states as on the
// first, so a game is placed on a tap on the floor.
TEST_F(SceneLoadRoutes, AGameIsPlacedOnTheFloorOnTheSecondLobbyVisitToo) {
  StartWith(Config("unlocked"));
  Lines({"@ar floor found", Route("menu"), "@seconds 1.5", "@press LobbyCloseButton", "@seconds 1.5"});
  ASSERT_EQ(Current(), State::Iddle);
  Lines({Route("menu"), "@seconds 1.5", "@press InteractiveButton", "@seconds 1.5",
         "@press Start_evergreen_basketball", "@seconds 1.5", "@press IntroOkayButton", "@seconds 1.5"});
  ASSERT_EQ(Current(), State::GameInstructions);
  Lines({"@tap " + std::to_string(kWidth / 2) + " " + std::to_string(kHeight * 3 / 4), "@seconds 2"});
  EXPECT_EQ(Current(), State::GameStarted);
}

// With a mandatory download pending, the host's lobby and day-of-show routes from the idle state stop at
// the download question, which the user can answer; the download then goes where the route said.
TEST_F(SceneLoadRoutes, TheMandatoryDownloadFromTheIdleStateAsksAndGoesOnWhereTheRouteSaid) {
  struct Case {
    const char* route;
    State after;
    const char* nextButton;  // a button of the screen the download ends on
  };
  const Case cases[] = {
      {"menu", State::EverGreen, "InteractiveButton"},
      {"screen_menu", State::EverGreen, "InteractiveButton"},
      {"screen_dos", State::DayOfShowIntro, "DOSIntroContinueButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    NewInstall();
    StartWith(Config("collectable"));
    Lines({Route(c.route), "@seconds 1"});
    ASSERT_EQ(Current(), State::MandatoryDownload);
    const std::vector<std::string> asked = Buttons();
    EXPECT_TRUE(Has(asked, "PacksDownloadButton"));
    EXPECT_FALSE(Has(asked, "InteractiveButton"));
    // The question is drawn where the user is to press it.
    const std::size_t mark = Answers().size();
    Lines({"@locate PacksDownloadButton"});
    std::istringstream located(Answers().substr(mark));
    std::string word, name;
    float x = -1.0f, y = -1.0f;
    located >> word >> name >> x >> y;
    ASSERT_EQ(word, "@locate");
    const engine::image::Texture frame = Frame(std::string("mandatory-") + c.route + ".png");
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_TRUE(x >= 0.0f && x < kWidth && y >= 0.0f && y < kHeight) << x << " " << y;
    EXPECT_NE(PixelAt(frame, static_cast<int>(x), static_cast<int>(y)), PixelAt(frame, 8, kHeight / 2));
    EXPECT_EQ(PixelAt(frame, 8, kHeight / 2), PixelAt(frame, kWidth - 8, kHeight / 2));
    // Asked once.
    EXPECT_EQ(Sent(R"({"action":"track","data":["New Stickers Pop Up",)"
                   R"("{\"contentName\":\"Camera Screen\",\"sourceName\":\"Camera Screen\"}"]})"),
              1);
    Lines({"@press PacksDownloadButton", "@seconds 5"});
    EXPECT_EQ(Current(), c.after);
    EXPECT_TRUE(Has(Buttons(), c.nextButton));
    EXPECT_EQ(Sent(R"({"action":"track","data":["AR Sticker Download","{\"contentName\":\"Sticker_sticker_one\"}"]})"),
              1);
  }
}

// The configuration that finds the download pending while the app sleeps (the camera asked before) leaves
// the view asleep; the host's route asks then.
TEST_F(SceneLoadRoutes, AConfigurationWhileAsleepKeepsTheIdleSceneAndTheRouteAsks) {
  StartWith(Config("unlocked"));
  Lines({Config("collectable"), "@seconds 1"});
  EXPECT_EQ(Current(), State::MandatoryDownload);
  EXPECT_EQ(engine::Scenes::ActivePath(), com::kelvane::glowtide::scene_names::kIdleScene);
  EXPECT_FALSE(Has(Buttons(), "PacksDownloadButton"));
  Lines({Route("menu"), "@seconds 1"});
  EXPECT_EQ(Current(), State::MandatoryDownload);
  EXPECT_TRUE(Has(Buttons(), "PacksDownloadButton"));
  Lines({"@press PacksNotNowButton", "@seconds 2"});
  EXPECT_EQ(Current(), State::EverGreen);
  EXPECT_TRUE(Has(Buttons(), "InteractiveButton"));
}

}  // namespace
