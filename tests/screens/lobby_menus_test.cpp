// The lobby, the games menu and the sticker-pack menu on the headless device: host messages in, frames
// ticked, buttons pressed by name, host messages and stored settings checked.
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "bridge/native_bridge.hpp"
#include "content/application_data.hpp"
#include "content/content_keys.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/button_animator.hpp"
#include "games/game_round.hpp"
#include "scenes/dos_scene.hpp"
#include "scenes/scene_names.hpp"
#include "screens/games_carousel.hpp"
#include "screens/games_hero_carousel.hpp"
#include "screens/games_ui.hpp"
#include "screens/pack_button_setup.hpp"
#include "showday/dos_modes.hpp"
#include "tests/app/demo_server_fixture.hpp"

namespace {

using com::kelvane::glowtide::GamesCarousel;
using com::kelvane::glowtide::GamesCarouselItem;
using com::kelvane::glowtide::GamesUI;
namespace dos_names = com::kelvane::glowtide::dos_names;

using com::kelvane::utils::State;
using com::kelvane::utils::StateMachine;
namespace keys = com::kelvane::glowtide::keys;
namespace names = com::kelvane::glowtide::scene_names;

// The asset folder shared by the stickers that Sticker writes; the picture tests further down use
// folders of their own.
constexpr const char* kAssetId = "5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e01";

// A sticker of the demo content, not cached yet, in the given state.
std::string Sticker(const std::string& id, const std::string& state) {
  // The ${DEMO_URL} mark goes into the text as it stands. All stickers made here share the same
  // four addresses, so only the id and the state tell two of them apart.
  const std::string base = std::string("${DEMO_URL}/") + kAssetId + "/";
  return R"({"id":")" + id + R"(","state":")" + state + R"(","type":"2d","asset_size":13,"asset_thumbnail":")" + base +
         R"(thumb_foreground.png","asset_thumbnail_bg":")" + base + R"(thumb_background.png","asset_sprite_sheet":")" +
         base + R"(sprite_sheet.png","asset_sound":")" + base + R"(sound.wav"})";
}

// Each argument is the inside of a JSON array: objects joined by commas, without the outer
// brackets. An empty string therefore gives an empty array, which is how the tests below configure
// no games or no packs.
std::string Config(const std::string& games, const std::string& packs) {
  return R"({"action":"config","data":{"games":[)" + games + R"(],"packs":[)" + packs + "]}}";
}

// Football then baseball: not the order of the shipped game list (mole, baseball, football, basketball, then
// the coming-soon game).
const std::string kGames = R"({"id":"evergreen_football"},{"id":"evergreen_baseball"})";
// An open pack whose sticker is still to download, an open pack with nothing to download, a pack coming
// soon and a pack still to be won.
const std::string kPacks =
    R"({"id":"fresh_pack","title":"Fresh","state":"active","stickers":[)" + Sticker("sticker_fresh", "unlocked") +
    R"(]},{"id":"empty_pack","title":"Empty","state":"active","size":"single","stickers":[]},)"
    R"({"id":"soon_pack","title":"Soon","state":"coming_soon","stickers":[]},)"
    R"({"id":"prize_pack","title":"Prize","state":"collectable","stickers":[]})";

// The static helpers look their object up by name at each call, inactive ones included, so they
// also work while a menu is hidden. They return null when the object or its component is missing,
// and a test that expects one asserts that before using it for the first time.
class LobbyMenusTest : public app_test::DemoServerFixture {
 protected:
  // The order matters: the camera permission is granted before the configuration goes in, and
  // Continue is pressed only after three frames have run with it. The tests call this before their
  // first screen message.
  void Configure(const std::string& config) {
    Lines({"@permission camera granted", "@seconds 1", config, "@frames 3", "@press Continue", "@seconds 1.5"});
  }
  // The second that passes here lets a test check the new state right after the call. A test that
  // has to watch what happens within that second sends the message itself through Lines.
  void Host(const std::string& id) { Lines({R"({"action":"state","data":{"id":")" + id + R"("}})", "@seconds 1"}); }
  void Press(const std::string& name) { Lines({"@press " + name, "@seconds 1"}); }

  static State Current() { return StateMachine::Instance()->currentState(); }
  static bool Pressable(const std::string& name) {
    const auto all = engine::ui::EventSystem::PressableButtons();
    return std::find(all.begin(), all.end(), name) != all.end();
  }
  // The added newline makes the text match up to the end of its line, so a message with anything
  // after it does not count. The whole output is searched and no test here empties it, so a
  // message sent earlier in the same test counts too.
  bool Sent(const std::string& line) const { return out.str().find(line + "\n") != std::string::npos; }
  static GamesCarousel* Rail() {
    engine::GameObject* go = engine::World::FindIncludingInactive(names::kGamesRailObject);
    return go != nullptr ? go->GetComponent<GamesCarousel>() : nullptr;
  }
  // The cells in the order of the content's children, with children that are not cells left out.
  // Without a rail or its content the list is empty, so callers compare ids or check the size
  // before they index it.
  static std::vector<GamesCarouselItem*> RailCells() {
    std::vector<GamesCarouselItem*> cells;
    GamesCarousel* rail = Rail();
    if (rail == nullptr || !rail->content) return cells;
    for (engine::Transform* child : rail->content->transform().children())
      if (auto* cell = child->gameObject().GetComponent<GamesCarouselItem>()) cells.push_back(cell);
    return cells;
  }
  static GamesUI* Games() {
    engine::GameObject* go = engine::World::FindIncludingInactive(names::kGamesObject);
    return go != nullptr ? go->GetComponent<GamesUI>() : nullptr;
  }
  static PackButtonSetup* PackButton(const std::string& id) {
    engine::GameObject* go = engine::World::FindIncludingInactive("PackButton_" + id);
    return go != nullptr ? go->GetComponent<PackButtonSetup>() : nullptr;
  }
  // Reads the object's own switch, not whether its parents are active. A reference to nothing
  // counts as off, so expecting false holds both for a hidden mark and for one that is not there.
  static bool On(const engine::Weak<engine::GameObject>& go) { return go && go->activeSelf(); }
};

// The three outcomes of entering the lobby once the AR engine runs.
struct LobbyOutcome {
  const char* name;
  const char* hostScreen;
  // The scanner flag as stored just before the host's message; flagAfter is what must be stored
  // once the screen has settled. A row with 1 and 1 expects the flag untouched, a row with 1 and 0
  // expects it used up.
  int returnFromScanner;
  State state;
  bool lobbyShown;
  int flagAfter;
};

// GoogleTest prints a parameter through this function, so a failing row is reported by its name
// and not as raw bytes.
void PrintTo(const LobbyOutcome& c, std::ostream* os) { *os << c.name; }

class LobbyOutcomeTest : public LobbyMenusTest, public ::testing::WithParamInterface<LobbyOutcome> {};

TEST_P(LobbyOutcomeTest, EnteringTheLobby) {
  const LobbyOutcome& c = GetParam();
  Configure(Config(kGames, kPacks));
  // Stored after the configuration and directly before the host's message, so that the entry under
  // test is the one that finds the flag.
  engine::prefs::SetInt("returnFromHTHQRCapture", c.returnFromScanner);
  Host(c.hostScreen);
  EXPECT_EQ(Current(), c.state);
  // The state alone cannot tell the rows apart: coming back from the scanner and entering plainly
  // both end in EverGreen. Whether the lobby's buttons can be pressed is what separates them.
  EXPECT_EQ(Pressable(std::string(names::kLobbyStickersTile)), c.lobbyShown);
  EXPECT_EQ(Pressable(std::string(names::kLobbyCloseButton)), c.lobbyShown);
  EXPECT_EQ(engine::prefs::GetInt("returnFromHTHQRCapture"), c.flagAfter);
  EXPECT_EQ(Answers().find("@error"), std::string::npos) << Answers();
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, LobbyOutcomeTest,
    ::testing::Values(
        // A deep link waiting for the lobby is started instead; the scanner flag keeps its value.
        LobbyOutcome{"DeepLinkPending", "screen_games", 1, State::Games, false, 1},
        // On the way back from the clue-hunt scanner the lobby stays hidden once and the flag is reset.
        LobbyOutcome{"ReturningFromScanner", "screen_menu", 1, State::EverGreen, false, 0},
        LobbyOutcome{"Neither", "screen_menu", 0, State::EverGreen, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LobbyMenusTest, TheCloseButtonHandsTheUserBackToTheHost) {
  Configure(Config(kGames, kPacks));
  Host("screen_menu");
  ASSERT_TRUE(Pressable(std::string(names::kLobbyCloseButton)));
  Press(std::string(names::kLobbyCloseButton));
  const auto actions = HostActions();
  EXPECT_NE(std::find(actions.begin(), actions.end(), "close"), actions.end());
  EXPECT_EQ(Current(), State::Iddle);
}

TEST_F(LobbyMenusTest, TheTilesTrackAndOpenTheirMenus) {
  Configure(Config(kGames, kPacks));
  Host("screen_menu");
  Press(std::string(names::kLobbyGamesTile));
  EXPECT_EQ(Current(), State::Games);
  // The second entry of data is itself JSON written as a string, so its quotes stand escaped in
  // the expected line. Sent compares plain text, hence the order of the fields and the spacing
  // have to match as well.
  EXPECT_TRUE(Sent(
      R"({"action":"track","data":["Tile Clicked from Camera Menu Screen","{\"contentName\":\"Camera Menu Tile_Games\"}"]})"));
  EXPECT_TRUE(Sent(R"({"action":"track","data":["Camera Menu Screen","{\"contentName\":\"Camera Screen\"}"]})"));
  Press(std::string(names::kGamesBackButton));
  ASSERT_EQ(Current(), State::EverGreen);
  Lines({"@seconds 1"});
  Press(std::string(names::kLobbyStickersTile));
  EXPECT_EQ(Current(), State::Packs);
  EXPECT_TRUE(sink->Contains("=>EvergreenUI:GoToStickers[Packs]"));
  EXPECT_TRUE(Sent(
      R"({"action":"track","data":["Sticker Menu Screen","{\"contentName\":\"Sticker Menu Screen\"}"]})"));
  Press(std::string(names::kPacksCloseButton));
  EXPECT_EQ(Current(), State::EverGreen);
}

TEST_F(LobbyMenusTest, WithNoPacksTheStickersTileOnlyTracks) {
  Configure(Config(kGames, ""));
  Host("screen_menu");
  Press(std::string(names::kLobbyStickersTile));
  EXPECT_EQ(Current(), State::EverGreen);
  EXPECT_TRUE(Pressable(std::string(names::kLobbyStickersTile)));
  EXPECT_TRUE(Sent(
      R"({"action":"track","data":["Tile Clicked from Camera Menu Screen","{\"contentName\":\"Camera Menu Tile_Stickers\"}"]})"));
}

// A pending mandatory download: the configuration asks at once, and each way back to the lobby asks
// once more only after the stored flag says the question has not been asked since.
TEST_F(LobbyMenusTest, TheMandatoryQuestionIsAskedOncePerConfigurationFromEachPlace) {
  // What makes this pack ask is its sticker's state, "collectable", inside an active pack. The
  // sticker in kPacks is "unlocked", and the tests using that configuration reach the lobby
  // without the question.
  const std::string mandatory =
      R"({"id":"badge_pack","title":"Badge","state":"active","stickers":[)" + Sticker("sticker_badge", "collectable") + "]}";
  Configure(Config(kGames, mandatory));
  EXPECT_EQ(engine::prefs::GetInt(keys::kBeenAskedMandatoryDownload), 1);
  NativeBridge* bridge = NativeBridge::Instance();
  ASSERT_NE(bridge, nullptr);

  // Both members are plain C strings, and data() passes no length on, so the name constants used
  // below have to end in a null character, as string literals do.
  struct Place {
    const char* screen;
    const char* button;
  };
  for (const Place& place : {Place{"screen_games", names::kGamesBackButton.data()},
                             Place{"screen_packs", names::kPacksCloseButton.data()}}) {
    SCOPED_TRACE(place.button);
    // Already asked since the configuration: back to the lobby.
    Host(place.screen);
    Press(place.button);
    EXPECT_EQ(Current(), State::EverGreen);
    // Not asked yet: this way asks and stores it.
    Host(place.screen);
    // The configuration left this flag at 1, which is why the first trip above went straight to
    // the lobby. Setting it to 0 and switching the bridge's check on puts the question back for
    // this one press.
    engine::prefs::SetInt(keys::kBeenAskedMandatoryDownload, 0);
    bridge->mandatoryDownloadCheck = true;
    Press(place.button);
    EXPECT_EQ(Current(), State::MandatoryDownload);
    EXPECT_EQ(engine::prefs::GetInt(keys::kBeenAskedMandatoryDownload), 1);
    // Switched off by hand so that the next place starts without it, and so that the last part of
    // the test begins with the stored flag as the only thing put back.
    bridge->mandatoryDownloadCheck = false;
  }

  // The lobby asks when it shows, once: the second entry does not ask.
  Host("screen_games");
  // Unlike in the loop, only the stored flag is reset here and the bridge's check stays off. The
  // question must still come, and the check must still be off after it.
  engine::prefs::SetInt(keys::kBeenAskedMandatoryDownload, 0);
  Press(std::string(names::kGamesBackButton));
  EXPECT_EQ(Current(), State::MandatoryDownload);
  EXPECT_EQ(engine::prefs::GetInt(keys::kBeenAskedMandatoryDownload), 1);
  EXPECT_FALSE(bridge->mandatoryDownloadCheck);
  // The flag is 1 again after the question, so the same way back now ends in the lobby.
  Host("screen_games");
  Press(std::string(names::kGamesBackButton));
  EXPECT_EQ(Current(), State::EverGreen);
}

TEST_F(LobbyMenusTest, TheRailTakesTheConfigurationOrderAndEachCellStartsItsOwnGame) {
  Configure(Config(kGames, kPacks));
  Host("screen_games");
  ASSERT_EQ(Current(), State::Games);
  std::vector<std::string> ids;
  // A cell without its data adds "?" to the list, so the comparison below fails with a readable
  // row where following the empty pointer would crash.
  for (GamesCarouselItem* cell : RailCells()) ids.push_back(cell->meta ? cell->meta->id : "?");
  // The shipped list's last game, the coming-soon one, closes the row.
  EXPECT_EQ(ids, (std::vector<std::string>{"evergreen_football", "evergreen_baseball", "game_2"}));

  GamesUI* games = Games();
  ASSERT_NE(games, nullptr);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(ids[static_cast<std::size_t>(i)]);
    // The same index serves the rail, its cells and ids, which works because the order was checked
    // just above. The start is called on the cell itself, not through a press by name, so each
    // round tests exactly that cell.
    Rail()->ScrollToItem(i, false);
    Lines({"@seconds 1"});
    RailCells()[static_cast<std::size_t>(i)]->OnGameStartClick();
    Lines({"@seconds 1"});
    ASSERT_TRUE(games->selectedMeta);
    EXPECT_EQ(games->selectedMeta->id, ids[static_cast<std::size_t>(i)]);
    EXPECT_EQ(engine::prefs::GetString("selectedGame"), ids[static_cast<std::size_t>(i)]);
    // Every choice passes through the intro, which returns to the instructions.
    EXPECT_EQ(Current(), State::EvergreenIntro);
    Press(std::string(names::kEvergreenIntroOkay));
    EXPECT_EQ(Current(), State::GameInstructions);
    Press(std::string(names::kGamesBackButton));
    EXPECT_EQ(Current(), State::Games);
    Lines({"@seconds 1"});
  }
  EXPECT_TRUE(Sent(R"({"action":"track","data":["Game Menu Tile_football","{\"pageName\":\"Game Menu Tile_football\"}"]})"));

  // The trailing cell never starts a game.
  games->selectedMeta.reset();
  Rail()->ScrollToItem(2, false);
  Lines({"@seconds 1"});
  ASSERT_TRUE(RailCells()[2]->startButton);
  EXPECT_FALSE(RailCells()[2]->startButton->gameObject().activeInHierarchy()) << "the coming-soon cell offers no start";
  // Called directly because a hidden button cannot be pressed: the handler has to refuse on its
  // own account, not only because its button is out of reach.
  RailCells()[2]->OnGameStartClick();
  Lines({"@seconds 1"});
  EXPECT_TRUE(sink->Contains("=>GamesCarouselItem::OnGameStartClick() IGNORE"));
  EXPECT_EQ(Current(), State::Games);
  EXPECT_FALSE(games->selectedMeta);
}

TEST_F(LobbyMenusTest, TheRailsCellsStandOneStepApartAroundTheMiddleWithTheFirstCentredAndFullSize) {
  Configure(Config(kGames, kPacks));
  Host("screen_games");
  Lines({"@seconds 1"});
  const std::vector<GamesCarouselItem*> cells = RailCells();
  ASSERT_EQ(cells.size(), 3u);  // the configured games, then the trailing cell
  const GamesCarousel* rail = Rail();
  const float step = rail->itemSize + rail->itemPadding;
  // The distance from the first cell's centre to the last one's: three cells have two steps
  // between them. The size is unsigned and an empty row would wrap round in the subtraction, so
  // the assertion on the count has to stay above this line.
  const float total = step * static_cast<float>(cells.size() - 1);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(i);
    const auto* rect = cells[i]->gameObject().GetComponent<engine::ui::RectTransform>();
    ASSERT_NE(rect, nullptr);
    // With three cells the total is two steps, so the centres lie at minus one step, 0 and plus
    // one step. The row is centred on the content's middle whatever the number of cells.
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, step * static_cast<float>(i) - total / 2.0f);
    EXPECT_FLOAT_EQ(rect->sizeDelta.x, rail->itemSize);
    // Before any scrolling the first cell is the centred one, so it alone has scale 1 and the
    // others have the rail's smallest scale.
    EXPECT_FLOAT_EQ(cells[i]->transform().localScale.x, i == 0 ? 1.0f : rail->scaleMin);
  }
  EXPECT_FLOAT_EQ(rail->content->offsetMax().x, total);
}

TEST_F(LobbyMenusTest, AHeroStartWalksThroughTheInstructionsToTheGameAndBackReportsItsEnd) {
  Configure(Config(kGames + R"(,{"id":"evergreen_basketball"})", kPacks));
  Host("screen_games");
  struct Game {
    const char* id;
    const char* shortId;
    // Reads the round and score of this row's game, so one loop can check two games that keep
    // their results apart.
    com::kelvane::glowtide::GameRound (*left)();
  };
  for (const Game& g : {Game{"evergreen_football", "football", &com::kelvane::glowtide::FootballRound},
                        Game{"evergreen_basketball", "basketball", &com::kelvane::glowtide::BasketballRound}}) {
    SCOPED_TRACE(g.id);
    Press(std::string("Start_") + g.id);
    ASSERT_EQ(Current(), State::EvergreenIntro);
    Press(std::string(names::kEvergreenIntroOkay));
    // The game waits for its anchor: once placed on the floor, it starts at the end of that frame.
    Lines({"@ar floor found", "@seconds 1.2", "@tap 540 700", "@seconds 1"});
    ASSERT_EQ(Current(), State::GameStarted);
    EXPECT_TRUE(Pressable(std::string(names::kGamesBackButton)));

    // Taken while the game is still on, before the press that leaves it. The expected message is
    // then built from the values the game had at its end, whatever leaving does to them.
    const com::kelvane::glowtide::GameRound left = g.left();
    Press(std::string(names::kGamesBackButton));
    EXPECT_EQ(Current(), State::Games);
    EXPECT_TRUE(sink->Contains(std::string("=>ZIZEDARURER EXITED GAME: ") + g.id));
    // The numbers travel as text inside the inner JSON: round 1 with score 0 would read
    // \"round\":\"1\",\"score\":\"0\". The name inside uses the short id, while the log line above
    // uses the full one.
    EXPECT_TRUE(Sent(R"({"action":"track","data":["RU Devo Game Ended","{\"contentName\":\"RUDevo_evergreen_)" +
                     std::string(g.shortId) + R"(_game end\",\"round\":\")" + std::to_string(left.round) +
                     R"(\",\"score\":\")" + std::to_string(left.score) + R"(\"}"]})"))
        << out.str();
    Lines({"@seconds 1"});
  }
}

TEST_F(LobbyMenusTest, NoGameStartsWithoutAChosenGame) {
  Configure(Config(kGames, kPacks));
  Host("screen_games");
  GamesUI* games = Games();
  ASSERT_NE(games, nullptr);
  // The usual way to the instructions chooses a game and shows the intro first. Here the choice is
  // emptied, the intro is marked as shown and the state is set directly, so the instructions open
  // with nothing chosen.
  games->selectedMeta.reset();
  games->hasShownEvergreenIntro = true;
  StateMachine::Instance()->ChangeState(State::GameInstructions);
  // The same floor and tap that start a game in the test of the hero starts, so a missing choice
  // is the only thing left that can hold the game back.
  Lines({"@seconds 1", "@ar floor found", "@seconds 1.2", "@tap 540 700", "@seconds 1"});
  EXPECT_EQ(Current(), State::GameInstructions);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Warning, "no game selected"));
}

TEST_F(LobbyMenusTest, WithNoGamesConfiguredTheMenuHoldsOnlyTheClosingCell) {
  Configure(Config("", kPacks));
  Host("screen_games");
  EXPECT_EQ(Current(), State::Games);
  const auto cells = RailCells();
  ASSERT_EQ(cells.size(), 1u);
  ASSERT_TRUE(cells[0]->meta);
  EXPECT_EQ(cells[0]->meta->id, "game_2") << "the shipped list's last game, the coming-soon one";
  EXPECT_TRUE(Pressable(std::string(names::kGamesBackButton)));
  EXPECT_EQ(Answers().find("@error"), std::string::npos) << Answers();
}

TEST_F(LobbyMenusTest, PackButtonsShowTheirPacksMarks) {
  Configure(Config(kGames, kPacks));
  Host("screen_packs");
  ASSERT_EQ(Current(), State::Packs);
  struct Marks {
    const char* pack;
    bool newBadge;
    bool toDownload;
    bool collectable;
    bool comingSoon;
  };
  // fresh_pack has a sticker to fetch but none in yet, so it shows the mark for new and not the
  // count. empty_pack is open with nothing to fetch and shows no mark at all.
  for (const Marks& m : {Marks{"fresh_pack", true, false, false, false}, Marks{"empty_pack", false, false, false, false},
                         Marks{"soon_pack", false, false, false, true}, Marks{"prize_pack", false, false, true, false}}) {
    SCOPED_TRACE(m.pack);
    PackButtonSetup* button = PackButton(m.pack);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->gameObject().activeSelf());
    EXPECT_EQ(On(button->newSticker), m.newBadge);
    EXPECT_EQ(On(button->numToDlSticker), m.toDownload);
    EXPECT_EQ(On(button->collectable), m.collectable);
    EXPECT_EQ(On(button->comingSoon), m.comingSoon);
  }
  // Once some of a new pack's stickers are in, the to-download badge counts the rest instead.
  auto& model = com::kelvane::glowtide::ApplicationData::Shared();
  // The lists stand in the order of the configured packs, so entry 0 belongs to fresh_pack. Both
  // assertions come first because the next step writes through that entry.
  ASSERT_GE(model.downloadedStickersList.size(), 1u);
  ASSERT_TRUE(model.downloadedStickersList[0]);
  // The added entry is blank and nothing was really downloaded, so fresh_pack's one sticker is
  // still to come and the badge below reads "+1".
  model.downloadedStickersList[0]->push_back(std::make_shared<com::kelvane::glowtide::BundleMeta>());
  // The packs menu is left and opened again, so the marks are checked on a menu entered after the
  // list changed.
  Host("screen_menu");
  Host("screen_packs");
  PackButtonSetup* fresh = PackButton("fresh_pack");
  EXPECT_FALSE(On(fresh->newSticker));
  EXPECT_TRUE(On(fresh->numToDlSticker));
  EXPECT_EQ(fresh->badgeCount->text, "+1");

  // The single-size pack has the small button.
  EXPECT_FLOAT_EQ(PackButton("empty_pack")->ratio, 0.6f);
  EXPECT_FLOAT_EQ(PackButton("fresh_pack")->ratio, 1.0f);

  // Taps on the coming-soon and the still-to-win pack are ignored.
  Press("PackButton_soon_pack");
  Press("PackButton_prize_pack");
  EXPECT_EQ(Current(), State::Packs);
}

TEST_F(LobbyMenusTest, APackWithStickersToDownloadOpensTheDownloadCheckAndACachedOneTheStickerScreen) {
  Configure(Config(kGames, kPacks));
  Host("screen_packs");
  Press("PackButton_fresh_pack");
  EXPECT_EQ(Current(), State::DownloadStickerPackCheck);
  EXPECT_TRUE(sink->Contains("=>PacksUI:GoToDownload[DownloadStickerPackCheck]"));
  EXPECT_TRUE(Sent(R"({"action":"track","data":["Sticker Pack Selection","{\"contentName\":\"Sticker Pack_fresh_pack\"}"]})"));
  // Opening the pack once is enough to take its mark for new away, even though nothing has been
  // downloaded yet.
  EXPECT_FALSE(On(PackButton("fresh_pack")->newSticker));

  Host("screen_packs");
  Press("PackButton_empty_pack");
  EXPECT_TRUE(sink->Contains("=>PacksUI:GoToStickers[StickersInstructions]"));
  // The value is the pack's place in the configuration counted from 0, not its id text: empty_pack
  // is the second pack in kPacks, hence 1.
  EXPECT_EQ(com::kelvane::glowtide::ApplicationData::Shared().currentPackId, 1);
}


// A pack with a background picture and a clue hunt with tile pictures: both picture passes fetch something.
const std::string kPictureAsset = "5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6eb0";
const std::string kTileAsset = "5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6ec1";
// Only pic_a has a background picture, so its button can be checked for one while the other two
// show that buttons without a picture keep the same time. The three tile pictures share one
// address.
std::string PicturesConfig() {
  return R"({"action":"config","data":{"games":[],"packs":[)"
         R"({"id":"pic_a","title":"A","state":"active","background":"${DEMO_URL}/)" + kPictureAsset +
         R"(/background.png","stickers":[]},{"id":"pic_b","title":"B","state":"active","stickers":[]},)"
         R"({"id":"pic_c","title":"C","state":"active","stickers":[]}],"hth":{"is_live":true,)"
         R"("default_tile_image":"${DEMO_URL}/)" + kTileAsset + R"(/medal.png","live_tile_image":"${DEMO_URL}/)" +
         kTileAsset + R"(/medal.png","medal_tile_image":"${DEMO_URL}/)" + kTileAsset + R"(/medal.png"}}})";
}

TEST_F(LobbyMenusTest, ThePackButtonsAppearTogetherThreeTenthsAfterThePacksMenuOpensWhateverTheDownloads) {
  Configure(PicturesConfig());
  Host("screen_menu");
  Lines({R"({"action":"state","data":{"id":"screen_packs"}})"});
  // Runs frame by frame so that the waits below count from the very frame on which the menu opens;
  // Host would let a whole second go by and miss the moment. The bound of 300 frames turns a menu
  // that never opens into a failed assertion, not an endless loop.
  for (int i = 0; i < 300 && Current() != State::Packs; ++i) device->RunFrames(1);
  ASSERT_EQ(Current(), State::Packs);
  // Checked on both sides of 0.3 s: at 0.25 s no button can be pressed yet, and 0.1 s later, at
  // 0.35 s, all three can.
  Lines({"@seconds 0.25"});
  for (const char* pack : {"pic_a", "pic_b", "pic_c"}) EXPECT_FALSE(Pressable(std::string("PackButton_") + pack)) << pack;
  Lines({"@seconds 0.1"});
  for (const char* pack : {"pic_a", "pic_b", "pic_c"}) EXPECT_TRUE(Pressable(std::string("PackButton_") + pack)) << pack;
  // The pack's picture arrived on its button, and nothing refused to run.
  PackButtonSetup* pictured = PackButton("pic_a");
  ASSERT_NE(pictured, nullptr);
  EXPECT_TRUE(pictured->isThumbLoaded);
  EXPECT_FALSE(sink->Contains("couldn't be started"));
  Lines({"@screenshot packs-menu.png"});
}

// Which event tile the lobby shows, and lets the user press, in each show mode.
struct ModeCase {
  const char* name;
  DosModes::Mode mode;
  const char* shownTile;  // none for no tile
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class LobbyShowModeTest : public LobbyMenusTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(LobbyShowModeTest, OnlyTheModesOwnTileIsVisibleAndPressable) {
  const ModeCase& c = GetParam();
  Configure(Config(kGames, kPacks));
  // Set after the configuration and before the lobby opens, so the lobby is entered with this mode
  // already in place.
  DosModes::Instance()->modeCurrent = c.mode;
  Host("screen_menu");
  // Makes sure the lobby itself is showing. In a hidden lobby every tile would be inactive, and
  // the rows that expect no tile would pass for the wrong reason.
  ASSERT_TRUE(Pressable(std::string(names::kLobbyStickersTile)));
  for (std::string_view tile : {dos_names::kPreModeTile, dos_names::kDayModeTile, dos_names::kLiveModeTile}) {
    SCOPED_TRACE(std::string(tile));
    const engine::GameObject* go = engine::World::FindIncludingInactive(tile);
    ASSERT_NE(go, nullptr);
    // The null check has to come first, because comparing a string_view with a null pointer is
    // undefined. The comparison goes by the characters, not by the address.
    EXPECT_EQ(go->activeInHierarchy(), c.shownTile != nullptr && tile == c.shownTile);
  }
  EXPECT_EQ(Pressable(std::string(dos_names::kLiveCheckItButton)), c.mode == DosModes::Mode::Live);
  // Leaving for the games menu and coming back shows the same again.
  Press(std::string(names::kLobbyGamesTile));
  Press(std::string(names::kGamesBackButton));
  Lines({"@seconds 1"});
  EXPECT_EQ(Pressable(std::string(dos_names::kLiveCheckItButton)), c.mode == DosModes::Mode::Live);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LobbyShowModeTest,
    ::testing::Values(ModeCase{"None", DosModes::Mode::None, nullptr},
                      ModeCase{"PreShow", DosModes::Mode::PreShow, dos_names::kPreModeTile.data()},
                      ModeCase{"DayOfShow", DosModes::Mode::DayOfShow, dos_names::kDayModeTile.data()},
                      ModeCase{"Live", DosModes::Mode::Live, dos_names::kLiveModeTile.data()},
                      ModeCase{"PostShow", DosModes::Mode::PostShow, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The host's own mode texts take the same way: "post" leaves no tile, "dos" the live one.
TEST_F(LobbyMenusTest, TheHostsModeTextsPickTheLobbysTile) {
  Configure(Config(kGames, kPacks));
  Lines({R"({"action":"state","data":{"id":"screen_menu","mode":"post"}})", "@seconds 1"});
  EXPECT_FALSE(engine::World::FindIncludingInactive(dos_names::kLiveModeTile)->activeInHierarchy());
  EXPECT_FALSE(engine::World::FindIncludingInactive(dos_names::kPreModeTile)->activeInHierarchy());
  Lines({R"({"action":"state","data":{"id":"screen_menu","mode":"dos"}})", "@seconds 1"});
  EXPECT_TRUE(Pressable(std::string(dos_names::kLiveCheckItButton)));
  EXPECT_FALSE(engine::World::FindIncludingInactive(dos_names::kPreModeTile)->activeInHierarchy());
}

// The clue hunt's tile pictures belong to the lobby's clue-hunt tile and the medal menu: nowhere else.
TEST_F(LobbyMenusTest, TheClueHuntTilePicturesShowOnlyOnTheirScreens) {
  Configure(PicturesConfig());
  Host("screen_menu");
  // Empties the collected answers first, so the returned text holds the reply to this one request
  // and can be compared whole. Anything collected before the call is lost.
  auto located = [this](std::string_view name) {
    answers.str("");
    Lines({"@locate " + std::string(name)});
    return Answers();
  };
  auto picture = [](std::string_view name) -> const engine::ui::Image* {
    const engine::GameObject* go = engine::World::FindIncludingInactive(name);
    return go != nullptr ? go->GetComponent<engine::ui::Image>() : nullptr;
  };
  // In the lobby the default picture lies on the clue-hunt tile, the live one over it while the hunt is live.
  const std::string tile = located(names::kLobbyHuntTile);
  ASSERT_NE(tile.find("@locate " + std::string(names::kLobbyHuntTile) + " "), std::string::npos) << tile;
  // "@locate " is 8 characters long, so the search starts at the first letter of the name and
  // finds the blank behind it. What is kept is that blank, the position and the line's end, ready
  // to be set behind another picture's name. The assertion above makes sure the blank exists.
  const std::string at = tile.substr(tile.find(' ', 8));
  for (std::string_view name : {"HTHButtonDefault", "HTHButtonLive"}) {
    SCOPED_TRACE(std::string(name));
    ASSERT_NE(picture(name), nullptr);
    EXPECT_TRUE(picture(name)->enabled());
    EXPECT_TRUE(picture(name)->sprite);
    EXPECT_EQ(located(name), "@locate " + std::string(name) + at);
  }
  // The packs menu, and a lobby scene loaded anew after the markers scene, whose tiles catch up.
  Press(std::string(names::kLobbyStickersTile));
  ASSERT_EQ(Current(), State::Packs);
  // The medal picture is asked for as well: it belongs to the medal menu, so in the packs menu
  // none of the three may have a place on the screen.
  for (std::string_view name : {"HTHButtonDefault", "HTHButtonLive", "HTHButtonMedal"})
    EXPECT_EQ(located(name), "@locate " + std::string(name) + " none\n");
  Lines({"@screenshot packs-menu-with-tiles.png"});
  Host("hth-qr");
  Host("screen_menu");
  ASSERT_EQ(Current(), State::EverGreen);
  EXPECT_TRUE(picture("HTHButtonDefault")->sprite);
  // The tile's position is asked for anew and not taken from the value kept earlier, so the
  // picture is compared with the tile of the lobby as it stands now.
  EXPECT_EQ(located("HTHButtonDefault"), "@locate HTHButtonDefault" + located(names::kLobbyHuntTile).substr(
                                                                         located(names::kLobbyHuntTile).find(' ', 8)));
  Lines({"@screenshot lobby-with-tiles.png"});
}

// A reconfiguration with fewer packs leaves no button behind that would open a pack no longer there.
TEST_F(LobbyMenusTest, AConfigurationWithFewerPacksRebuildsTheButtons) {
  Configure(Config(kGames, kPacks));
  // Sent as a bare message, not through Configure, since the permission is already granted. Four
  // packs shrink to one, and empty_pack moves from place 1 to place 0.
  Lines({Config(kGames, R"({"id":"empty_pack","title":"Empty","state":"active","stickers":[]})"), "@seconds 1.5"});
  Host("screen_packs");
  EXPECT_EQ(PackButton("fresh_pack"), nullptr);
  ASSERT_NE(PackButton("empty_pack"), nullptr);
  // The button that remains has to open its pack from the new place, and the check of the answers
  // below makes sure that no step reported an error.
  Press("PackButton_empty_pack");
  EXPECT_TRUE(sink->Contains("=>PacksUI:GoToStickers[StickersInstructions]"));
  EXPECT_EQ(Answers().find("@error"), std::string::npos) << Answers();
}

}  // namespace
