// A channel with a big catalogue: twelve packs of forty stickers each, every fifth sticker locked, the names
// long and in the audience's languages (French, German, Spanish, Polish, Turkish), walked upright, sideways
// and on a 720x1280 phone: the packs menu scrolled to its end and back, a pack downloaded, its rail scrolled
// to its end with each locked cell showing its padlock, the fortieth sticker placed; and second
// configurations that reorder the packs or drop the one the user is on.
#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/fonts.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/journeys/journey_fixture.hpp"

namespace journeys {
namespace {

constexpr int kPacks = 12;
constexpr int kStickers = 40;

const std::array<const char*, kPacks> kPackTitles = {
    "Ça va — Ünïcode ✓ und die große Überraschung",
    "Größte Abenteuer der Bärenfamilie am Fluss",
    "¡Señor Pingüino y la niña pequeña en España!",
    "Zażółć gęślą jaźń — Przygody małego Łosia",
    "Çılgın Şövalye ve Güzel İstanbul Günleri ğüş",
    "Fête foraine à Noël: où est passé l'éléphant?",
    "The Really Extraordinarily Long Pack Name Number Seven",
    "Pack eight",
    "Über-lange Wörterbuchsammlungsfreundschaftsgeschichten",
    "Małe żółte kaczątko i wielka przygoda nad morzem",
    "İğne ile kuyu kazmak: Şaşırtıcı öyküler dizisi",
    "Último ñandú: aventuras mágicas en Andalucía",
};
const std::array<const char*, 7> kStickerWords = {
    "Ça va — Ünïcode ✓ sticker", "Größenwahnsinniger Bär", "Pingüino señorial", "Żółw Łukasz",
    "Şirin İğneada kedisi",      "Élégante girafe",        "Extraordinarily long sticker title here",
};

bool Locked(int sticker) { return sticker % 5 == 3; }
std::string PackId(int pack) { return "pack_" + std::to_string(pack); }
std::string StickerId(int pack, int sticker) { return "st_" + std::to_string(pack) + "_" + std::to_string(sticker); }
// Each sticker's thumbnails under an asset id of its own: a 2D sticker is known by its thumbnails.
std::string ThumbFolder(int pack, int sticker) {
  char id[40];
  std::snprintf(id, sizeof id, "a%03d%04d-0000-4000-8000-000000000000", pack, sticker);
  return id;
}

// The configuration of the packs in `order`, each with its forty stickers; the odd packs have a picture,
// the even ones show their name on a plate.
std::string Catalogue(const std::vector<int>& order) {
  const std::string demo = "${DEMO_URL}/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e0";
  std::string packs;
  for (const int p : order) {
    std::string stickers;
    for (int s = 0; s < kStickers; ++s) {
      const std::string files = demo + std::to_string(s % 3 + 1);
      const std::string thumbs = "${DEMO_URL}/" + ThumbFolder(p, s);
      stickers += std::string(s > 0 ? "," : "") + R"({"id":")" + StickerId(p, s) + R"(","title":")" +
                  kStickerWords[(s + p) % kStickerWords.size()] + " " + std::to_string(s + 1) + R"(","state":")" +
                  (Locked(s) ? R"(locked","is_locked":true)" : R"(unlocked")") +
                  R"(,"type":"2d","asset_size":13,"frames_count":4,"frame_size_x":64,"frame_size_y":64,"frame_rate":12,)"
                  R"("asset_thumbnail":")" + thumbs + R"(/thumb_foreground.png","asset_thumbnail_bg":")" + thumbs +
                  R"(/thumb_background.png","asset_sprite_sheet":")" + files + R"(/sprite_sheet.png","asset_sound":")" +
                  files + R"(/sound.wav"})";
    }
    packs += std::string(packs.empty() ? "" : ",") + R"({"id":")" + PackId(p) + R"(","title":")" + kPackTitles[p] +
             R"(","state":"active",)" +
             (p % 2 == 1 ? R"("background":"${DEMO_URL}/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6eb0/background.png",)" : "") +
             R"("stickers":[)" + stickers + "]}";
  }
  return R"({"action":"config","data":{"games":[{"id":"evergreen_basketball"}],"packs":[)" + packs + "]}}";
}
std::vector<int> AllPacks() {
  std::vector<int> order(kPacks);
  for (int p = 0; p < kPacks; ++p) order[p] = p;
  return order;
}

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Held {
  int width, height;
};
void PrintTo(const Held& held, std::ostream* os) { *os << held.width << "x" << held.height; }

class BigCatalogueJourney : public Journey, public ::testing::WithParamInterface<Held> {
 protected:
  void SetUp() override {
    Journey::SetUp();
    // The demo's three thumbnail pairs, served again under every sticker's own asset id.
    for (int p = 0; p < kPacks; ++p)
      for (int s = 0; s < kStickers; ++s)
        for (const char* side : {"thumb_foreground.png", "thumb_background.png"}) {
          glowtide::app::LoopbackRoute route;
          route.status = 200;
          route.body = Thumb(s % 3, side);
          server.SetRoute("/" + ThumbFolder(p, s) + "/" + side, route);
        }
    const Held held = GetParam();
    Say({"@screen " + std::to_string(held.width) + " " + std::to_string(held.height), "@frames 2"});
    const fs::path feed = scratch.path() / "feed-held.png";
    ASSERT_TRUE(engine::image::WritePng(FeedPicture(held.width, held.height), feed));
    Say("@camera-feed " + feed.string());
  }
  static const std::string& Thumb(int set, const std::string& side) {
    static std::array<std::string, 6> bytes;
    std::string& kept = bytes[set * 2 + (side == "thumb_background.png")];
    if (kept.empty())
      kept = FileText(app_test::kDemoContent / ("5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e0" + std::to_string(set + 1)) / side);
    return kept;
  }

  float Width() const { return static_cast<float>(GetParam().width); }
  float Height() const { return static_cast<float>(GetParam().height); }
  std::string Drag(Vec2 from, Vec2 to) {
    return "@drag " + std::to_string(from.x) + " " + std::to_string(from.y) + " " + std::to_string(to.x) + " " +
           std::to_string(to.y) + " 0.5";
  }

  // The pack's button shows below the menu's title band, and a touch at its centre presses it.
  bool PackInReach(int pack) {
    const std::string name = "PackButton_" + PackId(pack);
    const auto at = Locate(name);
    return at && at->y > 0.0f && at->y < ScreenRectOf("PacksHeaderBand").y && Reach(*at) == name;
  }
  // Drags the packs menu a third of the screen at a time, first up (towards its end) or down, then the
  // other way, until `pack` is in reach; false when it never is.
  bool ScrollToPack(int pack, bool towardsTheEnd) {
    const Vec2 low(Width() * 0.5f, Height() * 0.3f), high(Width() * 0.5f, Height() * 0.63f);
    for (int drag = 0; drag < 24; ++drag) {
      if (PackInReach(pack)) return true;
      Say({towardsTheEnd == (drag < 12) ? Drag(low, high) : Drag(high, low), "@seconds 1"});
    }
    return PackInReach(pack);
  }

  // On every name plate wholly shown below the menu's title band, the words keep off the plate's sides: no
  // white of theirs in its outer columns, and every line they take shown.
  void ExpectNamesWithinTheirPlates(const engine::image::Texture& frame) {
    const float band = ScreenRectOf("PacksHeaderBand").y;
    int plates = 0;
    for (const engine::ui::Text* text : engine::World::FindAll<engine::ui::Text>()) {
      const engine::GameObject& go = text->gameObject();
      if (go.name != "NamePlateCaption" || !go.activeInHierarchy() || go.transform().parent() == nullptr) continue;
      const engine::Rect plate = engine::ui::RectTransform::Of(go.transform().parent()->gameObject())->ScreenRect();
      if (plate.y < 0.0f || plate.yMax() > band) continue;
      ++plates;
      const auto lines = engine::render::LinesOnScreen(*text);
      EXPECT_EQ(lines.shown, lines.needed) << text->text;
      int touching = 0;
      for (float y = plate.y + 1.0f; y < plate.yMax() - 1.0f; y += 1.0f)
        for (const float x : {plate.x + 0.5f, plate.x + 1.5f, plate.xMax() - 1.5f, plate.xMax() - 0.5f}) {
          const auto p = Pixel(frame, Vec2(x, y));
          touching += std::min({p[0], p[1], p[2]}) > 170;
        }
      EXPECT_EQ(touching, 0) << "words at the sides of the plate of " << text->text;
    }
    EXPECT_GT(plates, 0);
  }

  void ToThePacks(const std::string& config) {
    Say({config, "@frames 8", HostState("menu"), "@seconds 1.5"});
    Press("StickersButton");
    Say("@seconds 2.5");
    ASSERT_EQ(State(), "Packs");
  }
};

// The packs menu scrolled to its end reaches every pack at its centre on the way, its last row whole at the
// end; scrolled back it reaches them all again up to the first, and the name plates shown hold their packs' whole names. The pack's forty stickers download and its rail, scrolled to its end, offers every one of
// them at its centre, each locked cell showing its padlock's body above its title however long; settled on
// the fortieth, the rail places it on the floor.
TEST_P(BigCatalogueJourney, EveryPackAndEveryStickerIsReachedAndTheFortiethIsPlaced) {
  const std::string config = Catalogue(AllPacks());
  Start(config);
  ASSERT_NO_FATAL_FAILURE(ToThePacks(config));
  const std::string size = std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
  Frame("catalogue-packs-" + size);
  for (int p = 0; p < kPacks; ++p) EXPECT_TRUE(ScrollToPack(p, true)) << PackId(p) << " on the way down";
  // At its end the column's last row stands whole above the screen's foot.
  for (int drag = 0; drag < 2; ++drag)
    Say({Drag(Vec2(Width() * 0.5f, Height() * 0.3f), Vec2(Width() * 0.5f, Height() * 0.63f)), "@seconds 1"});
  EXPECT_GE(ScreenRectOf("PackButton_pack_11").y, 0.0f);
  EXPECT_GE(ScreenRectOf("PackButton_pack_10").y, 0.0f);
  const auto end = Frame("catalogue-packs-end-" + size);
  ExpectDrawn(end, {"PackButton_pack_11", "PackButton_pack_10", "PacksCloseButton"});
  ExpectNamesWithinTheirPlates(end);
  for (int p = kPacks - 1; p >= 0; --p) EXPECT_TRUE(ScrollToPack(p, false)) << PackId(p) << " on the way back";
  ExpectNamesWithinTheirPlates(Frame("catalogue-packs-back-" + size));
  // Every name plate shown holds its pack's whole name.
  for (const engine::ui::Text* text : engine::World::FindAll<engine::ui::Text>()) {
    if (text->gameObject().name != "NamePlateCaption" || !text->gameObject().activeInHierarchy()) continue;
    EXPECT_NE(std::find(kPackTitles.begin(), kPackTitles.end(), text->text), kPackTitles.end()) << text->text;
  }

  ASSERT_TRUE(ScrollToPack(4, true));
  Press("PackButton_pack_4");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "DownloadStickerPackCheck");
  Press("StickersDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return State() == "EvergreenIntro"; }, 1200)) << State();
  EXPECT_EQ(Tracks("AR Sticker Download").size(), static_cast<std::size_t>(kStickers));
  Press("IntroOkayButton");
  Say({"@seconds 1.5", "@ar floor found", "@seconds 1.2",
       "@tap " + std::to_string(Width() * 0.5f) + " " + std::to_string(Height() * 0.4f), "@seconds 3"});
  ASSERT_EQ(State(), "Stickers");
  if (Listed("NewTooltip")) Say(std::vector<std::string>{"@press NewTooltip", "@seconds 1"});
  const auto first = Locate("Sticker_" + StickerId(4, 0));
  const auto shutter = Locate("Shutter");
  ASSERT_TRUE(first && shutter);

  std::set<int> reached, padlocks;
  for (int drag = 0; drag < 40 && reached.size() < static_cast<std::size_t>(kStickers); ++drag) {
    const auto frame = Frame("catalogue-rail-" + size + "-" + std::to_string(drag));
    for (int s = 0; s < kStickers; ++s) {
      const std::string cell = "Sticker_" + StickerId(4, s);
      const auto at = Locate(cell);
      if (!at || at->x < 0.0f || at->x > Width()) continue;
      // The selected cell lies behind the shutter, which takes the touch.
      if (std::abs(at->x - shutter->x) < 2.0f) {
        reached.insert(s);
        continue;
      }
      if (Reach(*at) != cell) continue;
      reached.insert(s);
      if (!Locked(s) || padlocks.count(s) > 0) continue;
      // The padlock's dark body, left of its keyhole, in the cell's upper part.
      const engine::Rect box = ScreenRectOf(cell);
      const auto body = Pixel(frame, box.center() + Vec2(-box.width * 0.1f, box.height * 0.28f));
      EXPECT_TRUE(body[0] < 100 && body[1] < 100 && body[2] < 110 && std::abs(body[2] - body[0]) < 30)
          << cell << " shows " << body[0] << " " << body[1] << " " << body[2] << " where its padlock stands";
      padlocks.insert(s);
    }
    Say({Drag(Vec2(Width() * 0.65f, first->y), Vec2(Width() * 0.35f, first->y)), "@seconds 2"});
  }
  EXPECT_EQ(reached.size(), static_cast<std::size_t>(kStickers));
  EXPECT_GE(padlocks.size(), 6u) << "locked cells seen beside the shutter";
  const auto last = Locate("Sticker_" + StickerId(4, kStickers - 1));
  ASSERT_TRUE(last);
  EXPECT_LT(std::abs(last->x - shutter->x), 2.0f) << "the rail's end rests on the fortieth sticker";
  const auto placements = Tracks("AR Sticker Placement");
  ASSERT_FALSE(placements.empty());
  EXPECT_EQ(placements.back(), R"(AR Sticker Placement|{"contentName":"Sticker_st_4_39"})");
  ExpectDrawn(Frame("catalogue-fortieth-" + size), {"Sprite", "Shutter", "StickersBackButton"});
}

// A second configuration that turns the packs' order round lists them in its order, the first one at the
// top, and the pack already downloaded keeps its stickers: it opens straight to its rail. A third that drops
// the pack the user was on leaves it out of the menu, whose other packs all stay in reach.
TEST_P(BigCatalogueJourney, ASecondConfigurationReordersThePacksOrDropsTheOneTheUserIsOn) {
  const std::string config = Catalogue(AllPacks());
  Start(config);
  ASSERT_NO_FATAL_FAILURE(ToThePacks(config));
  ASSERT_TRUE(ScrollToPack(4, true));
  Press("PackButton_pack_4");
  Say("@seconds 1.5");
  Press("StickersDownloadButton");
  ASSERT_TRUE(RunUntil([&] { return State() == "EvergreenIntro"; }, 1200)) << State();
  Press("IntroOkayButton");
  Say({"@seconds 1.5", "@ar floor found", "@seconds 1.2",
       "@tap " + std::to_string(Width() * 0.5f) + " " + std::to_string(Height() * 0.4f), "@seconds 3"});
  ASSERT_EQ(State(), "Stickers");

  std::vector<int> reversed = AllPacks();
  std::reverse(reversed.begin(), reversed.end());
  const std::string size = std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
  ASSERT_NO_FATAL_FAILURE(ToThePacks(Catalogue(reversed)));
  const auto top = Locate("PackButton_pack_11"), next = Locate("PackButton_pack_10");
  ASSERT_TRUE(top && next);
  EXPECT_GE(top->y, next->y) << "the configuration's first pack first";
  ExpectDrawn(Frame("catalogue-reordered-" + size), {"PackButton_pack_11", "PacksCloseButton"});
  ASSERT_TRUE(ScrollToPack(4, true));
  Press("PackButton_pack_4");
  Say("@seconds 2");
  EXPECT_NE(State(), "DownloadStickerPackCheck");
  EXPECT_EQ(Tracks("AR Sticker Download").size(), static_cast<std::size_t>(kStickers)) << "no second download";

  std::vector<int> without = AllPacks();
  without.erase(without.begin() + 4);
  ASSERT_NO_FATAL_FAILURE(ToThePacks(Catalogue(without)));
  EXPECT_FALSE(Locate("PackButton_pack_4")) << "the dropped pack";
  for (const int p : without) EXPECT_TRUE(ScrollToPack(p, true)) << PackId(p);
  ExpectDrawn(Frame("catalogue-dropped-" + size), {"PackButton_pack_11", "PacksCloseButton"});
}

INSTANTIATE_TEST_SUITE_P(Held, BigCatalogueJourney,
                         ::testing::Values(Held{1080, 1920}, Held{1920, 1080}, Held{720, 1280}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace journeys
