// What a user reads and reaches on the menus: the words each button and tile shows, the games menu's hero
// on the game in the middle of the rail, every pack's button on the screen, and @buttons naming only what a
// finger can land on. Driven by host messages, frames and presses on the headless device.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/screen.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "scenes/scene_names.hpp"
#include "screens/games_carousel.hpp"
#include "tests/app/demo_server_fixture.hpp"

namespace {

namespace names = com::kelvane::glowtide::scene_names;

std::string Config(const std::string& games, const std::string& packs) {
  return R"({"action":"config","data":{"games":[)" + games + R"(],"packs":[)" + packs + "]}}";
}

// An open pack, a small one, one coming soon and one still to be won: each button looks different.
const std::string kPacks =
    R"({"id":"open_pack","title":"Open","state":"active","stickers":[]},)"
    R"({"id":"small_pack","title":"Small","state":"active","size":"single","stickers":[]},)"
    R"({"id":"soon_pack","title":"Soon","state":"coming_soon","stickers":[]},)"
    R"({"id":"prize_pack","title":"Prize","state":"collectable","stickers":[]})";
const std::string kGames = R"({"id":"evergreen_football"},{"id":"evergreen_baseball"})";

class ScreenTexts : public app_test::DemoServerFixture {
 protected:
  void Configure(const std::string& config) {
    Lines({"@permission camera granted", "@seconds 1", config, "@frames 3", "@press Continue", "@seconds 1.5"});
  }
  void Host(const std::string& id) { Lines({R"({"action":"state","data":{"id":")" + id + R"("}})", "@seconds 1"}); }

  // The words drawn on an active object: the texts of its active subtree, in order, one per line.
  static std::string Shown(const std::string& name) {
    engine::GameObject* go = engine::World::Find(name);
    if (go == nullptr) return "<no active " + name + ">";
    std::string words;
    Collect(*go, words);
    return words;
  }
  static void Collect(engine::GameObject& go, std::string& words) {
    if (!go.activeInHierarchy()) return;
    if (auto* text = go.GetComponent<engine::ui::Text>(); text != nullptr && text->enabled() && !text->text.empty())
      words += (words.empty() ? "" : "|") + text->text;
    for (engine::Transform* child : go.transform().children()) Collect(child->gameObject(), words);
  }
  // The answer of `@locate NAME` as the device gives it.
  std::string Locate(const std::string& name) {
    const std::size_t before = Answers().size();
    Lines({"@locate " + name});
    std::string answer = Answers().substr(before);
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    return answer;
  }
  std::vector<std::string> Buttons() {
    const std::size_t before = Answers().size();
    Lines({"@buttons"});
    std::vector<std::string> names;
    const std::string answer = Answers().substr(before);
    for (std::size_t at = 0; (at = answer.find("@button ", at)) != std::string::npos;) {
      const std::size_t end = answer.find('\n', at);
      names.push_back(answer.substr(at + 8, end - at - 8));
      at = end;
    }
    return names;
  }
};

struct Words {
  const char* object;
  const char* shown;
};

TEST_F(ScreenTexts, EveryLobbyTileAndMenuButtonSaysWhatItDoes) {
  Configure(Config(kGames, kPacks));
  Lines({R"({"action":"state","data":{"id":"screen_menu","mode":"dos"}})", "@seconds 2"});
  for (const Words& w : {Words{"HuntTheHintButton", "Hunt the\nHint"}, Words{"InteractiveButton", "Games"},
                         Words{"StickersButton", "Sticker\nPacks"}, Words{"LobbyCloseButton", "\u2715"},
                         Words{"DOSLiveCheckItButton", "Let's Go!"}}) {
    SCOPED_TRACE(w.object);
    EXPECT_EQ(Shown(w.object), w.shown);
  }
  EXPECT_NE(Shown("LiveModeTile").find("GLIMMERDASH is on now!"), std::string::npos) << Shown("LiveModeTile");

  Host("screen_packs");
  for (const Words& w :
       {Words{"PacksCloseButton", "\u2715"}, Words{"PackButton_open_pack", "Open"},
        Words{"PackButton_small_pack", "Small"}, Words{"PackButton_soon_pack", "Soon|Coming Soon"},
        Words{"PackButton_prize_pack", "Prize|Win it at the show"}}) {
    SCOPED_TRACE(w.object);
    EXPECT_EQ(Shown(w.object), w.shown);
  }
  EXPECT_NE(Shown(std::string(names::kPacksPanel)).find("Sticker Packs"), std::string::npos);

  Host("screen_games");
  for (const Words& w : {Words{"GamesBackButton", "\u2190"}, Words{"Start_evergreen_football", "Start"}}) {
    SCOPED_TRACE(w.object);
    EXPECT_EQ(Shown(w.object), w.shown);
  }
  EXPECT_NE(Shown("GamesCarousel").find("Football|Start"), std::string::npos) << Shown("GamesCarousel");
}

TEST_F(ScreenTexts, ThePermissionRequestReadsItsMessageAndButtons) {
  Lines({"@permission camera never-ask", "@seconds 2"});
  EXPECT_EQ(Shown("Continue"), "Continue");
  EXPECT_EQ(Shown("Cancel"), "Cancel");
  EXPECT_NE(Shown(std::string(names::kAllowMessage)).find("Allow Camera Access"), std::string::npos) << Shown(std::string(names::kAllowMessage));
}

// The hero and its Start stand in the middle of the screen for the game in the middle of the rail, whatever
// the configuration holds, and the rail's other games' heroes are off to the sides.
TEST_F(ScreenTexts, TheHeroInTheMiddleIsTheGameInTheMiddleOfTheRail) {
  struct Case {
    const char* games;
    std::vector<std::string> ids;
  };
  for (const Case& c : {Case{R"({"id":"evergreen_basketball"})", {"evergreen_basketball"}},
                        Case{kGames.c_str(), {"evergreen_football", "evergreen_baseball"}}}) {
    SCOPED_TRACE(c.games);
    Configure(Config(c.games, ""));
    Host("screen_games");
    engine::GameObject* railObject = engine::World::Find(std::string(names::kGamesRailObject));
    ASSERT_NE(railObject, nullptr);
    auto* rail = railObject->GetComponent<com::kelvane::glowtide::GamesCarousel>();
    for (std::size_t i = 0; i < c.ids.size(); ++i) {
      SCOPED_TRACE(c.ids[i]);
      rail->ScrollToItem(static_cast<int>(i), false);
      Lines({"@seconds 1"});
      const std::string centred = "@locate Start_" + c.ids[i] + " 540 ";
      EXPECT_EQ(Locate("Start_" + c.ids[i]).rfind(centred, 0), 0u) << Locate("Start_" + c.ids[i]);
      for (std::size_t j = 0; j < c.ids.size(); ++j) {
        if (j == i) continue;
        EXPECT_EQ(Locate("Start_" + c.ids[j]), "@locate Start_" + c.ids[j] + " offscreen");
      }
    }
    Host("screen_menu");
  }
}

TEST_F(ScreenTexts, EveryShownPackHasItsOwnPlaceOnTheScreen) {
  Configure(Config("", kPacks));
  Host("screen_packs");
  std::vector<engine::Rect> places;
  for (const char* pack : {"open_pack", "small_pack", "soon_pack", "prize_pack"}) {
    SCOPED_TRACE(pack);
    engine::GameObject* go = engine::World::Find(std::string("PackButton_") + pack);
    ASSERT_NE(go, nullptr);
    const engine::Rect r = engine::ui::RectTransform::Of(*go)->ScreenRect();
    EXPECT_GE(r.x, 0.0f);
    EXPECT_GE(r.y, 0.0f);
    EXPECT_LE(r.xMax(), static_cast<float>(engine::screen::Width()));
    EXPECT_LE(r.yMax(), static_cast<float>(engine::screen::Height()));
    for (const engine::Rect& o : places)
      EXPECT_TRUE(r.xMax() <= o.x || o.xMax() <= r.x || r.yMax() <= o.y || o.yMax() <= r.y) << "overlaps another pack";
    places.push_back(r);
    const auto pressable = Buttons();
    EXPECT_NE(std::find(pressable.begin(), pressable.end(), go->name), pressable.end());
  }
}

TEST_F(ScreenTexts, ButtonsNamesOnlyWhatAFingerCanLandOn) {
  Lines({"@permission camera granted", "@seconds 1", R"({"action":"showdebug","data":{}})", "@frames 2"});
  // The developer menu's panel is slid out above the screen: only its toggle can be pressed.
  auto listed = Buttons();
  EXPECT_NE(std::find(listed.begin(), listed.end(), "DebugToggle"), listed.end());
  EXPECT_EQ(std::find(listed.begin(), listed.end(), "DebugMode"), listed.end());
  Lines({"@press DebugToggle", "@seconds 0.5"});
  listed = Buttons();
  EXPECT_NE(std::find(listed.begin(), listed.end(), "DebugMode"), listed.end());
  EXPECT_NE(std::find(listed.begin(), listed.end(), "DebugToggle"), listed.end());
}

}  // namespace
