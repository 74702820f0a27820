// The content loader in the lobby scene at a placed anchor: the 2D sticker timeline with its effects, the
// lock rule, repeated and hidden records, the clearing states and the paths it reads.
#include <memory>
#include <string>
#include <vector>

#include "ar/ar_object_loader.hpp"
#include "ar/ar_sticker.hpp"
#include "content/application_data.hpp"
#include "content/data_manager.hpp"
#include "content/pack_config.hpp"
#include "engine/json.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "scenes/scene_names.hpp"
#include "screens/games_ui.hpp"
#include "tests/support/frame_checks.hpp"
#include "tests/ar/ar_scene_fixture.hpp"

namespace {

namespace gt = com::kelvane::glowtide;
namespace names = gt::scene_names;
using ar_test::State;
using com::kelvane::ar::ARObjectLoader;
using gt::BundleMeta;

// Sticker and game records are handed to the content loader at a placed anchor, and the tests
// check what then stands in the content container, in which order and after how long. Records go
// in through CheckAssetLoaded or, for a game, through the menu's selection signal. The loader's
// started and finished signals are noted with the engine's time, so delays can be measured in
// simulated seconds. `current` tells which record is placed, while the container's children show
// the effects around it. The anchor must stand and the state must be Stickers before the loader is
// used, which the fixture arranges.
const std::string kSheet =
    std::string(GLOWTIDE_SOURCE_DIR) + "/data/demo/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6e01/sprite_sheet.png";

// Makes a new record on each call, so a test that needs the same record twice must keep the
// pointer. Four 64-pixel frames at 12 a second loop in a third of a second, and `scaleInit` 1 is
// the scale at which the intro must end.
std::shared_ptr<BundleMeta> Sticker(const std::string& id, const std::string& state = "unlocked") {
  auto meta = std::make_shared<BundleMeta>();
  meta->id = id;
  meta->state = state;
  meta->contentType = static_cast<int>(gt::Content::ContentTypes::Sticker);
  meta->type = static_cast<int>(gt::Content::Types::Content2D);
  meta->objectTemplate = std::string(names::kBlankStickerTemplate);
  meta->imageUrl = kSheet;
  meta->scaleInit = 1;
  meta->frameWidth = 64;
  meta->frameHeight = 64;
  meta->numFrames = 4;
  meta->framerate = 12;
  meta->hasDropShadow = true;
  return meta;
}

class ContentLoader : public ar_test::ArScene {
 protected:
  // The anchor is placed and given two seconds to settle before Stickers is entered; the signals
  // are connected last, so `events` holds only loads that a test asked for.
  void SetUp() override {
    ArScene::SetUp();
    Enter(State::EverGreen);
    ReadyToPlace();
    Tap({540, 960});
    Lines({"@seconds 2"});
    Enter(State::Stickers);
    loader = engine::World::FindFirst<ARObjectLoader>();
    ASSERT_NE(loader, nullptr);
    started = ARObjectLoader::OnContentLoadStarted.Connect([this] { Note("started"); });
    finished = ARObjectLoader::OnContentLoadFinished.Connect([this] { Note("finished"); });
  }
  void Note(const std::string& what) { events.push_back({what, engine::time::Time()}); }
  // Includes inactive objects, since the clearing states switch the container off and the tests
  // still look inside it.
  static engine::GameObject* Container() { return engine::World::FindIncludingInactive(names::kContentContainerObject); }
  // Skips children that are destroyed but still attached, which would otherwise count as content.
  static std::vector<std::string> Children() {
    std::vector<std::string> out;
    for (engine::Transform* child : Container()->transform().children())
      if (!child->gameObject().IsDestroyed()) out.push_back(child->gameObject().name);
    return out;
  }
  // Compares whole names. The effects stand under their template's plain name, whereas a placed
  // game carries "(Clone)" after it.
  static bool Holds(std::string_view name) {
    for (const std::string& child : Children())
      if (child == name) return true;
    return false;
  }
  struct Noted {
    std::string what;
    double at;
  };
  ARObjectLoader* loader = nullptr;
  std::vector<Noted> events;
  engine::Connection started, finished;
};

TEST_F(ContentLoader, ThePlacementEffectsBurstAsParticlesInTurnAndEnd) {
  // Gives -1 when the effect or its particle system is not there, so a result of 0 means that it
  // stands but has no particles at that moment.
  const auto particles = [](std::string_view effect) {
    engine::GameObject* go = engine::World::Find(effect);
    auto* system = go ? go->GetComponent<engine::render::ParticleSystem>() : nullptr;
    return system ? system->particleCount() : -1;
  };
  loader->CheckAssetLoaded(Sticker("sticker_first"));
  Lines({"@frames 2"});
  test_support::Frame("placement_portal");
  EXPECT_GT(particles(names::kStickerPortalTemplate), 0);
  // The sparks already stand beside the portal but must wait their turn: exactly 0, not -1.
  EXPECT_EQ(particles(names::kStickerSparksTemplate), 0);
  Lines({"@seconds 0.9"});
  test_support::Frame("placement_sparks");
  EXPECT_GT(particles(names::kStickerSparksTemplate), 0);
  Lines({"@seconds 1.5"});
  // Comparing with "> 0" accepts both ways of ending: the particles have died out, or the effect
  // has been removed.
  EXPECT_EQ(particles(names::kStickerPortalTemplate) > 0, false);
  EXPECT_EQ(particles(names::kStickerSparksTemplate) > 0, false);

  // Smoke appears when a sticker is replaced, so a second record is needed to see it.
  loader->CheckAssetLoaded(Sticker("sticker_second"));
  Lines({"@frames 2"});
  test_support::Frame("placement_smoke");
  EXPECT_GT(particles(names::kStickerSmokeTemplate), 0);
  EXPECT_FALSE(sink->Contains("has no receiver"));
}

TEST_F(ContentLoader, A2DStickerReplacesAnotherBehindSmokeThenPortalSparksAndIntro) {
  auto first = Sticker("sticker_first");
  loader->CheckAssetLoaded(first);
  // With an empty container there is nothing to fade out, so portal and sparks stand at once.
  EXPECT_TRUE(Holds(names::kStickerPortalTemplate));
  EXPECT_TRUE(Holds(names::kStickerSparksTemplate));
  Lines({"@seconds 2"});
  ASSERT_EQ(loader->current, first);
  events.clear();

  const double asked = engine::time::Time();
  loader->CheckAssetLoaded(Sticker("sticker_second"));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().what, "started");
  // The old sticker fades behind the smoke; the container empties when the smoke ends.
  EXPECT_TRUE(Holds(names::kStickerSmokeTemplate));
  EXPECT_EQ(loader->current, first);
  // The loop steps single frames, so this time is exact to one frame. Its two-second bound ends
  // the wait if the swap never comes, and the assertion after it then fails.
  double placedAt = 0;
  while (loader->current == first && engine::time::Time() - asked < 2) device->RunFrames(1);
  placedAt = engine::time::Time();
  ASSERT_NE(loader->current, first);
  EXPECT_FALSE(Holds(names::kStickerSmokeTemplate));
  EXPECT_TRUE(Holds(names::kStickerPortalTemplate));
  auto* sticker = loader->contentARObject.get();
  ASSERT_NE(sticker, nullptr);
  // The sticker is already placed but has no size until its intro, so the portal is seen first.
  EXPECT_EQ(sticker->transform().localScale.x, 0.0f);
  Lines({"@seconds 0.95"});
  EXPECT_EQ(sticker->transform().localScale.x, 0.0f);  // the intro waits a second
  Lines({"@seconds 0.4"});
  // 0.95 + 0.4 = 1.35 seconds after placing, the intro has ended at the record's scale of 1.
  EXPECT_NEAR(sticker->transform().localScale.x, 1.0f, 1e-4f);
  Lines({"@seconds 0.6"});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].what, "finished");
  // 1.95 seconds have run by now, enough for the finish expected 1.8 seconds after placing; the
  // tolerance of 0.05 is three frames at 60 a second.
  EXPECT_NEAR(events[1].at - placedAt, 1.8, 0.05);
  // The sheet's frames play on the sticker.
  auto* renderer = static_cast<gt::ARSticker*>(sticker)->sprite.get();
  ASSERT_NE(renderer->sprite, nullptr);
  // One frame's width, not the sheet's: the renderer shows a piece cut from the image.
  EXPECT_EQ(renderer->sprite->rect.width, 64);
}

TEST_F(ContentLoader, TheSameRecordAndHiddenRecordsChangeNothing) {
  auto sticker = Sticker("sticker_same");
  loader->CheckAssetLoaded(sticker);
  Lines({"@seconds 2"});
  events.clear();
  loader->CheckAssetLoaded(sticker);
  // A different id, so this record is turned down for its hidden state and not as a repeat.
  loader->CheckAssetLoaded(Sticker("sticker_hidden", "hidden"));
  Lines({"@frames 2"});
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(loader->current, sticker);
  EXPECT_TRUE(sink->Contains("AR Content already Loaded"));
  // Both refusals look the same from outside, so the log lines are what tells them apart.
  EXPECT_TRUE(sink->Contains("=>ARObjectLoader::CheckAssetLoadedOrPause, AR Content locked"));
}

TEST_F(ContentLoader, StickersThatNeedCollectingStayOutUntilCollected) {
  struct Case {
    const char* state;
    bool placed;
  };
  const Case cases[] = {{"unlocked", true}, {"locked", false}, {"bonus", false}, {"collectable", false},
                        {"coming_soon", true}};
  // The configured pack's collectables: once collected, the same records are placed.
  auto* data = gt::DataManager::Instance();
  const auto json = engine::json::Document::Parse(R"({"id":"pack","state":"active","stickers":[]})");
  ASSERT_TRUE(json.has_value());
  auto pack = std::make_shared<gt::PackConfig>(json->Root());
  // The pack's own list is replaced by one entry per case, whose ids match the records made below.
  pack->collectableData.clear();
  for (const Case& c : cases)
    pack->collectableData.emplace_back(std::string("sticker_") + c.state, c.state);
  data->configsPacks = {pack};
  data->numPacks = 1;
  // The uncollected pass must come first, because an unlocked id stays unlocked for the rest of
  // the test.
  for (bool collected : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.state) + (collected ? " collected" : ""));
      const std::string id = std::string("sticker_") + c.state;
      if (collected) gt::ApplicationData::Shared().UnlockCollectableSticker(id);
      loader->CheckAssetLoaded(Sticker(id, c.state));
      Lines({"@seconds 0.7"});
      // A refused record also clears the one before it: after "unlocked" was placed, "locked" must
      // leave `current` null. In the second pass `collected` makes every case expect a placed
      // sticker.
      EXPECT_EQ(loader->current != nullptr, c.placed || collected);
    }
  }

}

TEST_F(ContentLoader, ClearingStatesAndAPackWithoutEntryAndPathsOutsideTheFolders) {
  // No pack-image entry at the current pack: no pack sponsor, and the sticker is placed.
  gt::ApplicationData::Shared().currentPackId = 7;
  auto outside = Sticker("sticker_outside");
  // A path outside the permitted folders must not be read. The sticker is still placed, with the
  // refusal in the log and no sprite.
  outside->imageUrl = "/etc/passwd";
  loader->CheckAssetLoaded(outside);
  Lines({"@seconds 2"});
  ASSERT_EQ(loader->current, outside);
  EXPECT_TRUE(sink->Contains("=>NO PACK SPONSOR LOGO EITHER"));
  EXPECT_TRUE(sink->Contains("lies outside the download cache and the data folder"));
  EXPECT_EQ(static_cast<gt::ARSticker*>(loader->contentARObject.get())->sprite->sprite, nullptr);
  // The application data is shared, so the pack id is put back before the state changes below.
  gt::ApplicationData::Shared().currentPackId = 0;

  // Packs empties the container as well as hiding it, within the one frame that Enter runs; going
  // back to Stickers shows the container again but does not bring the sticker back.
  Enter(State::Packs);
  EXPECT_EQ(loader->current, nullptr);
  EXPECT_FALSE(Container()->activeSelf());
  EXPECT_TRUE(Children().empty());
  Enter(State::Stickers);
  EXPECT_TRUE(Container()->activeSelf());
}

TEST_F(ContentLoader, AGameSelectedInTheMenuFollowsTheStickersOutroAndTakesItsScale) {
  loader->CheckAssetLoaded(Sticker("sticker_before"));
  Lines({"@seconds 2"});
  auto game = std::make_shared<BundleMeta>();
  game->id = "evergreen_baseball";
  game->contentType = static_cast<int>(gt::Content::ContentTypes::Interactive);
  game->type = static_cast<int>(gt::Content::Types::Game);
  game->objectTemplate = std::string(names::kBaseballTemplate);
  events.clear();
  // Raised as a signal and not passed to the loader, so this also proves that the loader listens
  // to the menu.
  gt::GamesUI::OnGameSelected.Raise(game);
  Lines({"@seconds 1"});
  ASSERT_EQ(loader->current, game);
  ASSERT_EQ(events.size(), 2u);  // finished as soon as the game stands, after the sticker's smoke
  EXPECT_EQ(events[0].what, "started");
  EXPECT_EQ(events[1].what, "finished");
  // The comparison covers the whole list: the old sticker and its smoke must be gone, and a game
  // brings no portal or sparks.
  EXPECT_EQ(Children(), std::vector<std::string>{std::string(names::kBaseballTemplate) + "(Clone)"});
  EXPECT_EQ(loader->contentARObject->transform().localScale, engine::Vec3(1.0f));
  // The second data element is JSON text inside a JSON string, hence the escaped quotes; its
  // content name ends in the record's id.
  EXPECT_NE(out.str().find(R"({"action":"track","data":["RU Devo Interaction","{\"contentName\":\"RUDevo_evergreen_baseball\"}"]})"),
            std::string::npos);
}

}  // namespace
