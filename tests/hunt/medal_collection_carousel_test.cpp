/*
 * Drives a MedalCollectionCarousel through the app's state changes and checks which stickers it
 * lists and how many cells it builds. The fixture assembles the carousel by hand, and each test
 * writes its stickers into the shared ApplicationData before entering the Stickers state, since
 * entering is what makes the carousel read them. Frames must then run before the results are
 * checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/application_data.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "hunt/medal_collection_carousel.hpp"
#include "scenes/sticker_screen_names.hpp"
#include "tests/ar/ar_scene_fixture.hpp"

namespace {

using com::kelvane::glowtide::ApplicationData;
using com::kelvane::glowtide::BundleMeta;
using com::kelvane::glowtide::BundleMetaList;
using com::kelvane::glowtide::BundleMetaRef;
using com::kelvane::glowtide::MedalCollectionCarousel;
using ar_test::State;

class MedalCarousel : public ar_test::ArScene {
 protected:
  void SetUp() override {
    ArScene::SetUp();
    engine::GameObject* go = engine::World::Create("MedalCollectionCarousel");
    engine::ui::RectTransform::Ensure(*go);
    engine::GameObject* content = engine::World::Create("Content", go);
    carousel = go->AddComponent<MedalCollectionCarousel>();
    carousel->content = &engine::ui::RectTransform::Ensure(*content);
    // The sticker rail's cell, which the lobby scene registers.
    carousel->itemTemplate = std::string(com::kelvane::glowtide::sticker_screen_names::kRailCellTemplate);
  }
  static BundleMetaRef Sticker(const std::string& id, const std::string& state) {
    auto meta = std::make_shared<BundleMeta>();
    meta->id = id;
    meta->state = state;
    // Only the thumb is filled in; the test expects the carousel to derive the background from it,
    // so "open_foreground.png" gives "open_background.png".
    meta->thumb = id + "_foreground.png";
    return meta;
  }
  static void Configure(BundleMetaList stickers) {
    ApplicationData& model = ApplicationData::Shared();
    // Replaces the whole list, so a second call within a test leaves nothing of the first pack,
    // and index 0 is the only pack.
    model.stickersList = {std::make_shared<BundleMetaList>(std::move(stickers))};
    model.currentPackId = 0;
  }
  std::vector<std::string> Listed() const {
    std::vector<std::string> ids;
    for (const BundleMetaRef& meta : carousel->items) ids.push_back(meta->id);
    return ids;
  }
  // Counts the children really under the content rather than the items, so a cell left over from
  // an earlier build shows up.
  int Cells() const { return static_cast<int>(carousel->content->transform().childCount()); }

  MedalCollectionCarousel* carousel = nullptr;
};

TEST_F(MedalCarousel, EachStickersEntryRebuildsTheCellsOfTheOfferedStickersOnceTheOldOnesHaveGone) {
  Configure({Sticker("open", "unlocked"), Sticker("hidden", "hidden"), Sticker("badge", "collectable"),
             Sticker("bonusMissing", "bonus")});
  Enter(State::Stickers);
  device->RunFrames(2);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"open", "badge"}));
  EXPECT_EQ(Cells(), 2);
  EXPECT_EQ(carousel->items.front()->background, "open_background.png");

  Configure({Sticker("next", "locked")});
  // No other state is entered in between: entering Stickers again must be enough to rebuild.
  Enter(State::Stickers);
  device->RunFrames(3);
  EXPECT_EQ(Listed(), std::vector<std::string>{"next"});
  // The old cells were destroyed at the end of the frame; none is left beside the new one.
  EXPECT_EQ(Cells(), 1);
  EXPECT_EQ(Current(), State::Stickers);
}

TEST_F(MedalCarousel, APackWithNothingToOfferSendsTheUserToTheLobby) {
  // The one sticker is hidden, so the filtered list comes out empty although the pack is not.
  Configure({Sticker("hidden", "hidden")});
  Enter(State::Stickers);
  device->RunFrames(3);
  EXPECT_EQ(Cells(), 0);
  EXPECT_EQ(Current(), State::EverGreen);
}

}  // namespace
