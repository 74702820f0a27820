// Names longer than their place holds, with words longer than a line of it: the sticker rail's titles, the
// packs menu's pack titles, the medal menu's medal and collection names and the games rail's card names, on
// phones and tablets upright and sideways. A user sees each name whole, gone smaller, with all its letters
// and a word broken over lines with a hyphen, or plainly going on: its words stop with an ellipsis, never
// broken with no mark or cut off below its box unseen.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/paths.hpp"
#include "engine/render/fonts.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "screens/games_carousel.hpp"
#include "tests/app/shipped_session.hpp"
#include "tests/journeys/shapes.hpp"

namespace journeys {
namespace {

// A word of eighteen letters, which a place can show whole at a smaller size; one of forty-two, which no
// place holds on one line; and forty letters of short words.
constexpr const char* kLongWord = "Größenwahnsinniger";
constexpr const char* kLongestWord = "Donaudampfschifffahrtsgesellschaftskapitän";
constexpr const char* kManyWords = "The little green frog who jumps very high";

enum class Place { StickerRail, Packs, Medals, GamesRail };

struct LongWordsRow {
  Place place;
  Shape shape;
  // Its place, a line narrower than the eighteen letters at its least size and two lines high, shows that
  // word in two parts, the first ending in a hyphen.
  bool longWordHyphenated = false;
};
std::string RowName(const LongWordsRow& row) {
  static const std::map<Place, std::string> names{{Place::StickerRail, "sticker_rail"}, {Place::Packs, "packs"},
                                                  {Place::Medals, "medals"}, {Place::GamesRail, "games_rail"}};
  return names.at(row.place) + "_" + row.shape.Name();
}
void PrintTo(const LongWordsRow& row, std::ostream* os) { *os << RowName(row); }

std::string StickerTitles() {
  std::string config = ExampleLine("demo.session", R"({"action":"config")");
  config = Replaced(config, R"("title":"Sunset")", std::string(R"("title":")") + kLongWord + "\"");
  config = Replaced(config, R"("title":"Meadow")", std::string(R"("title":")") + kLongestWord + "\"");
  return Replaced(config, R"("title":"Lagoon")", std::string(R"("title":")") + kManyWords + "\"");
}

// Three packs whose pictures never came, so that their titles stand on the buttons' plates.
std::string PackTitles() {
  std::string packs;
  int n = 0;
  for (const std::string& title : {std::string(kLongWord), std::string(kLongestWord) + " und seine Freunde",
                                  std::string(kManyWords)}) {
    const std::string id = "pack_" + std::to_string(++n);
    packs += std::string(packs.empty() ? "" : ",") + R"({"id":")" + id + R"(","title":")" + title +
             R"(","state":"active","background":"${DEMO_URL}/gone-)" + id + R"(.png","stickers":[{"id":"sticker_)" + id +
             R"(","title":"Sunset","state":"unlocked","type":"2d","asset_size":13,"frames_count":4,"frame_size_x":64,)"
             R"("frame_size_y":64,"frame_rate":12,"asset_thumbnail":"${DEMO_URL}/)" + id + R"(/thumb_foreground.png"}]})";
  }
  return R"({"action":"config","data":{"packs":[)" + packs + "]}}";
}

// One collection of three medals, the collection's own name a long one too.
std::string MedalNames() {
  std::string medals;
  int n = 0;
  for (const char* name : {kLongWord, kLongestWord, kManyWords}) {
    const std::string id = "medal_" + std::to_string(++n);
    medals += std::string(medals.empty() ? "" : ",") + R"({"id":")" + id + R"(","name":")" + name +
              R"(","is_available":true,"levels":[{"name":"Bronze","required_xp":100,"colour":"#CD7F32"}]})";
  }
  return R"({"action":"config","data":{"packs":[],"hth":{"is_live":true,"locked_medal_background_colour":"#808080",)"
         R"("results_header_points_visibility":"show","play_button_shortcut_copy":"PLAY NOW",)"
         R"("user_levels":[{"name":"Rookie","required_xp":100}],"medal_collections":[{"hth_collection_medal_name":")" +
         std::string(kLongestWord) + R"( Sammlung","hth_game_mode":true,"medals":[)" + medals + "]}]}}}";
}

class LongWordsJourney : public ShapesJourney, public ::testing::WithParamInterface<LongWordsRow> {
 protected:
  // The shipped data with three of the games' titles long ones, as an app's own data could give them: the
  // app starts again on it.
  void ShipLongGameNames() {
    const fs::path source = fs::path(GLOWTIDE_SOURCE_DIR) / "data", shipped = scratch.path() / "shipped";
    fs::create_directories(shipped / "Data");
    for (const auto& entry : fs::directory_iterator(source))
      if (entry.path().filename() != "Data") fs::create_directory_symlink(entry.path(), shipped / entry.path().filename());
    std::string data = app_test::ReadWhole(source / "Data" / "glowTideData.json");
    data = Replaced(data, R"("title": "Whack-a-Mole")", std::string(R"("title": ")") + kLongestWord + "\"");
    data = Replaced(data, R"("title": "Baseball")", std::string(R"("title": ")") + kLongWord + "\"");
    data = Replaced(data, R"("title": "Football")", std::string(R"("title": ")") + kManyWords + "\"");
    std::ofstream(shipped / "Data" / "glowTideData.json") << data;
    engine::paths::SetStreamingAssetsPath(shipped.string());
    Restart();
    device->SetDemoUrl(server.BaseUrl());
    const fs::path feed = scratch.path() / "feed.png";
    Say({"@permission camera granted", "@watch", "@camera-feed " + feed.string()});
  }

  void Open(const LongWordsRow& row) {
    const int width = row.shape.width, height = row.shape.height;
    switch (row.place) {
      case Place::StickerRail:
        ASSERT_NO_FATAL_FAILURE(Turn(width, height));
        ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(StickerTitles(), Vec2(width * 0.5f, height * 0.4f)));
        if (Listed("NewTooltip")) Say(std::vector<std::string>{"@press NewTooltip", "@seconds 1"});
        return;
      case Place::Packs:
        ASSERT_NO_FATAL_FAILURE(Turn(width, height));
        Start(PackTitles());
        Say({HostState("menu"), "@seconds 1.5"});
        Press("StickersButton");
        Say("@seconds 3");
        ASSERT_EQ(State(), "Packs");
        return;
      case Place::Medals:
        ASSERT_NO_FATAL_FAILURE(Turn(width, height));
        Start(MedalNames());
        ToTheMedalMenu();
        ASSERT_EQ(State(), "HTHMainMenu");
        return;
      case Place::GamesRail:
        ASSERT_NO_FATAL_FAILURE(ShipLongGameNames());
        ASSERT_NO_FATAL_FAILURE(Turn(width, height));
        Start(R"({"action":"config","data":{"packs":[],"games":[{"id":"evergreen_basketball"},)"
              R"({"id":"evergreen_whackamole"},{"id":"evergreen_football"},{"id":"evergreen_baseball"}]}})");
        Say({HostState("games"), "@seconds 1.5"});
        ASSERT_EQ(State(), "Games");
        return;
    }
  }

  // The place's names on the screen now, whole inside it.
  std::vector<const engine::ui::Text*> Names(Place place) {
    std::vector<const engine::ui::Text*> names;
    const int width = engine::screen::Width(), height = engine::screen::Height();
    for (auto* text : engine::World::FindAll<engine::ui::Text>()) {
      const std::string& name = text->gameObject().name;
      const engine::Transform* up = text->gameObject().transform().parent();
      const std::string parent = up != nullptr ? up->gameObject().name : "";
      const bool ours = place == Place::StickerRail ? name == "Label" && parent.rfind("Sticker_", 0) == 0
                        : place == Place::Packs     ? name == "NamePlateCaption"
                        : place == Place::Medals    ? name == "MedalName" || name == "CollectionName"
                                                    : name == "Label" && up != nullptr &&
                                                       up->gameObject().GetComponent<com::kelvane::glowtide::GamesCarouselItem>();
      if (ours && !text->text.empty() && Shows(*text) && Inside(text->rectTransform().ScreenRect(), width, height))
        names.push_back(text);
    }
    return names;
  }
};

// Every name of the place on the screen shows all its lines with no word broken; or, where a word is wider
// than a line at the least size its place allows, all its lines with that word broken with a hyphen; or,
// where its lines run past its place there, ends in an ellipsis. It reads on its plate at a size a child
// can read; and what a finger presses on the screen (the cells, the pack buttons, the medal tiles, the
// games' Starts) is reached at its centre.
TEST_P(LongWordsJourney, EachNameShowsWholeHyphenatedOrEndsInAnEllipsis) {
  const LongWordsRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open(row));
  const auto frame = Frame("long-words-" + RowName(row));
  const auto names = Names(row.place);
  EXPECT_GE(names.size(), 2u) << "names on the screen";
  bool cutShort = false, longWordSeen = false;
  for (const engine::ui::Text* text : names) {
    SCOPED_TRACE(text->text);
    const auto lines = engine::render::LinesOnScreen(*text);
    const bool allShown = lines.shown == lines.needed && !lines.ellipsis;
    const bool whole = allShown && lines.wordsWhole, hyphenated = allShown && lines.hyphenated;
    EXPECT_TRUE(whole || hyphenated || lines.ellipsis)
        << lines.shown << " of " << lines.needed << " lines shown, " << (lines.wordsWhole ? "no word" : "a word")
        << " broken, " << (lines.hyphenated ? "a hyphen" : "no hyphen") << ", no ellipsis";
    if (lines.ellipsis) {
      EXPECT_LT(lines.shown, lines.needed) << "an ellipsis on a name whose lines all fit its place";
    }
    if (text->text == kLongWord && row.longWordHyphenated) {
      EXPECT_TRUE(hyphenated) << "not broken with a hyphen";
      EXPECT_EQ(lines.shown, 2);
      longWordSeen = true;
    }
    if (lines.ellipsis || hyphenated) {
      // Gone as small as its place lets it first: the least size, in the screen's pixels.
      const auto& rect = *engine::ui::RectTransform::Of(text->gameObject());
      const float perUnit = rect.ScreenRect().height / rect.rect().height;
      EXPECT_LE(lines.pixelSize, std::lround(std::min(text->resizeTextMinSize, text->fontSize) * perUnit) + 1);
    }
    cutShort = cutShort || lines.ellipsis || hyphenated;
    EXPECT_GE(lines.pixelSize, 9);
    // Its letters stand out of their plate, as far as the thin strokes of the least size let them.
    EXPECT_GE(TextContrast(frame, LinesOf(frame, *text)), lines.pixelSize >= 14 ? 4.5 : 3.0);
  }
  EXPECT_TRUE(cutShort) << "the forty-two letters' word is broken with a hyphen or goes on past its place";
  if (row.longWordHyphenated) {
    EXPECT_TRUE(longWordSeen) << kLongWord << " on the screen";
  }
  const std::vector<std::string> reached = Buttons();
  int pressed = 0;
  for (const std::string& button : reached) {
    const bool ours = row.place == Place::StickerRail ? button.rfind("Sticker_", 0) == 0
                      : row.place == Place::Packs     ? button.rfind("PackButton_", 0) == 0
                      : row.place == Place::Medals    ? button.find("MedalTile") != std::string::npos
                                                      : button.rfind("Start", 0) == 0;
    if (!ours) continue;
    const auto at = Locate(button);
    if (!at || at->x < 0 || at->y < 0 || at->x > row.shape.width || at->y > row.shape.height) continue;
    ++pressed;
    EXPECT_EQ(Reach(*at), button) << "at " << at->x << " " << at->y;
  }
  EXPECT_GE(pressed, 1) << "a button of the place in reach";
}

std::vector<LongWordsRow> Rows() {
  std::vector<LongWordsRow> rows;
  for (const Place place : {Place::StickerRail, Place::Packs, Place::Medals, Place::GamesRail})
    for (const Shape shape : {Shape{1080, 1920}, Shape{720, 1280}, Shape{480, 854}, Shape{854, 480}, Shape{1280, 720},
                              Shape{1920, 1080}})
      rows.push_back({place, shape, place == Place::StickerRail || place == Place::Medals});
  return rows;
}
INSTANTIATE_TEST_SUITE_P(Places, LongWordsJourney, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return RowName(info.param); });

// A collection of medals whose names take one line, two with the long word broken by a hyphen, and two or
// more of short words.
std::string PlateNames() {
  std::string config = MedalNames();
  config = Replaced(config, std::string(R"("name":")") + kLongestWord + "\"", R"("name":"Lamp Finder")");
  return Replaced(config, std::string(R"("name":")") + kManyWords + "\"", R"("name":"The Tall Harbour Lighthouse Keeper")");
}

// Each medal tile's name plate is as tall as the lines its name shows on it: a plate grows past the
// others' height only for a name of three lines or more, which then fill it, and every line shows.
class MedalNamePlates : public ShapesJourney, public ::testing::WithParamInterface<Shape> {};
TEST_P(MedalNamePlates, APlateGrowsOnlyForANameOfThreeLinesOrMoreThatFillsIt) {
  const Shape shape = GetParam();
  ASSERT_NO_FATAL_FAILURE(Turn(shape.width, shape.height));
  Start(PlateNames());
  ToTheMedalMenu();
  ASSERT_EQ(State(), "HTHMainMenu");
  const auto frame = Frame("medal-name-plates-" + shape.Name());
  struct Named {
    const engine::ui::Text* text;
    engine::Rect plate;
  };
  std::vector<Named> named;
  for (auto* text : engine::World::FindAll<engine::ui::Text>()) {
    if (text->gameObject().name != "MedalName" || text->text.empty() || !Shows(*text)) continue;
    const engine::Transform* tile = text->gameObject().transform().parent();
    ASSERT_NE(tile, nullptr);
    for (auto* image : engine::World::FindAll<engine::ui::Image>())
      if (image->gameObject().name == "MedalNamePlate" && image->gameObject().transform().parent() == tile) {
        const engine::Rect plate = engine::ui::RectTransform::Of(image->gameObject())->ScreenRect();
        if (Inside(plate, shape.width, shape.height)) named.push_back({text, plate});
      }
  }
  std::vector<std::string> seen;
  float least = static_cast<float>(shape.height);
  for (const Named& n : named) least = std::min(least, n.plate.height);
  for (const Named& n : named) {
    SCOPED_TRACE(n.text->text);
    seen.push_back(n.text->text);
    const auto lines = engine::render::LinesOnScreen(*n.text);
    EXPECT_EQ(lines.shown, lines.needed);
    if (n.plate.height <= least + 0.5f) continue;
    EXPECT_GE(lines.needed, 3) << "a plate " << n.plate.height << " px high, the others " << least;
    // The band its letters are drawn in, from the first line's tops to the last one's feet, leaves no
    // line's room of the plate bare.
    const engine::Rect ink = LinesOf(frame, *n.text);
    EXPECT_LT(n.plate.height - ink.height, 1.5f * static_cast<float>(lines.pixelSize))
        << lines.needed << " lines of " << lines.pixelSize << " px in a plate " << n.plate.height << " px high";
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{kLongWord, "Lamp Finder", "The Tall Harbour Lighthouse Keeper"}));
}
INSTANTIATE_TEST_SUITE_P(Shapes, MedalNamePlates,
                         ::testing::Values(Shape{1280, 720}, Shape{854, 480}, Shape{960, 540}, Shape{1080, 1920},
                                           Shape{540, 960}),
                         [](const auto& info) { return info.param.Name(); });

}  // namespace
}  // namespace journeys
