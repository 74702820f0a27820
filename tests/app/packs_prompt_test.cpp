// The mandatory pack download asked in the lobby, on the demo content served from 127.0.0.1.
#include <string>

#include "framework/state/state_machine.hpp"
#include "tests/app/demo_server_fixture.hpp"

namespace {

using com::kelvane::utils::State;
using com::kelvane::utils::StateMachine;

constexpr const char* kAssetId = "5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e01";

class PacksPromptTest : public app_test::DemoServerFixture {
 protected:
  // One pack whose one sticker is collectable and not cached: a mandatory download.
  static std::string Config() {
    const std::string base = std::string("${DEMO_URL}/") + kAssetId + "/";
    return R"({"action":"config","data":{"games":[],"packs":[{"id":"badge_pack","state":"active","stickers":[)"
           R"({"id":"sticker_badge","state":"collectable","type":"2d","asset_size":13,"asset_thumbnail":")" +
           base + R"(thumb_foreground.png","asset_thumbnail_bg":")" + base +
           R"(thumb_background.png","asset_sprite_sheet":")" + base + R"(sprite_sheet.png","asset_sound":")" + base +
           R"(sound.wav"}]}]}})";
  }
  bool Sent(const std::string& line) const { return out.str().find(line + "\n") != std::string::npos; }
  static State Current() { return StateMachine::Instance()->currentState(); }
};

TEST_F(PacksPromptTest, TheLobbyAsksForTheMandatoryDownloadWhichEndsBackInTheLobby) {
  Lines({"@permission camera granted", "@seconds 1", Config(), "@frames 8", "@press Continue", "@seconds 1.5"});
  // Into the lobby (through the games menu, the question having been asked), then the host's lobby route
  // takes the detour to the download while it is pending.
  Lines({R"({"action":"state","data":{"id":"screen_games"}})", "@seconds 0.5", "@press GamesBackButton", "@seconds 1"});
  ASSERT_EQ(Current(), State::EverGreen);
  EXPECT_EQ(engine::World::Find("PacksQuestion"), nullptr);
  Lines({R"({"action":"state","data":{"id":"menu"}})", "@seconds 1"});
  ASSERT_EQ(Current(), State::MandatoryDownload);
  EXPECT_NE(engine::World::Find("PacksQuestion"), nullptr);
  EXPECT_TRUE(Sent(
      R"({"action":"track","data":["New Stickers Pop Up","{\"contentName\":\"Camera Screen\",\"sourceName\":\"Camera Screen\"}"]})"));

  Lines({"@press PacksDownloadButton", "@seconds 5"});
  EXPECT_EQ(Current(), State::EverGreen);
  EXPECT_EQ(engine::World::Find("PacksQuestion"), nullptr);
  EXPECT_EQ(engine::World::Find("PacksProgress"), nullptr);
  EXPECT_TRUE(Sent(R"({"action":"track","data":["AR Sticker Download","{\"contentName\":\"Sticker_sticker_badge\"}"]})"));
  EXPECT_EQ(Answers().find("@error"), std::string::npos) << Answers();
}

}  // namespace
