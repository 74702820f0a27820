/*
 * Checks which stickers the rail offers, what it holds after its pack changes, and where a drag
 * leaves it. Each test writes a pack into the shared ApplicationData and then enters the Stickers
 * state, which fills the rail from that data. The results are read back from the rail's items,
 * count and selection.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/application_data.hpp"
#include "engine/assets.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "screens/stickers_carousel.hpp"
#include "tests/ar/ar_scene_fixture.hpp"

namespace {

using com::kelvane::glowtide::ApplicationData;
using com::kelvane::glowtide::BundleMeta;
using com::kelvane::glowtide::BundleMetaList;
using com::kelvane::glowtide::BundleMetaRef;
using com::kelvane::glowtide::StickersCarousel;
using ar_test::State;

class StickerRail : public ar_test::ArScene {
 protected:
  // The id also serves as title and as the stem of the thumb's file name. The background is not
  // set here, so a test can check the name the rail's record ends up with.
  static BundleMetaRef Sticker(const std::string& id, const std::string& state) {
    auto meta = std::make_shared<BundleMeta>();
    meta->id = id;
    meta->title = id;
    meta->state = state;
    meta->thumb = id + "_foreground.png";
    return meta;
  }
  // One pack at index 0 holding `stickers`; the rail's pack is `pack`.
  static void Configure(BundleMetaList stickers, int pack = 0) {
    ApplicationData& model = ApplicationData::Shared();
    model.stickersList = {std::make_shared<BundleMetaList>(std::move(stickers))};
    model.currentPackId = pack;
  }
  // Looks the rail up afresh on each call and gives null when it is not found. Listed dereferences
  // the result, so it needs a rail that is present.
  static StickersCarousel* Rail() {
    engine::GameObject* go = engine::World::Find("StickersCarousel");
    return go != nullptr ? go->GetComponent<StickersCarousel>() : nullptr;
  }
  static std::vector<std::string> Listed() {
    std::vector<std::string> ids;
    for (const BundleMetaRef& meta : Rail()->items) ids.push_back(meta->id);
    return ids;
  }
};

// An uncollected bonus sticker is not offered.
TEST_F(StickerRail, EnteringStickersListsOnlyTheStickersThatMayBeOffered) {
  Configure({Sticker("open", "unlocked"), Sticker("hidden", "hidden"), Sticker("shut", "locked"),
             Sticker("bonusMissing", "bonus"), Sticker("badge", "collectable")});
  // Read before entering, because the check compares the counter with its earlier value and not
  // with a fixed number.
  const int unloads = engine::assets::UnloadUnusedAssetsCalls();
  Enter(State::Stickers);
  // The pictures of the cells the rebuild dropped are let go.
  EXPECT_GT(engine::assets::UnloadUnusedAssetsCalls(), unloads);
  ASSERT_NE(Rail(), nullptr);
  // Of the five states, hidden and bonus drop out, while the rest keep their configured order.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"open", "shut", "badge"}));
  EXPECT_EQ(Rail()->GetItemsCount(), 3);
  EXPECT_EQ(Rail()->items.front()->background, "open_background.png");
}

TEST_F(StickerRail, NoPackAnEmptyPackAndAShrunkListGiveOnlyWhatExists) {
  Configure({Sticker("a", "unlocked"), Sticker("b", "unlocked"), Sticker("c", "unlocked")});
  Enter(State::Stickers);
  // Selects the last of three, so that the following list of one leaves the old index 2 past its
  // end.
  Rail()->MoveToItem(2);
  ASSERT_EQ(Rail()->GetSelectedItem()->id, "c");

  // A new configuration with fewer stickers: no cell is left on a record that has gone.
  Configure({Sticker("a2", "unlocked")});
  Enter(State::EverGreen);
  Enter(State::Stickers);
  EXPECT_EQ(Listed(), std::vector<std::string>{"a2"});
  EXPECT_EQ(Rail()->GetItemsCount(), 1);
  EXPECT_EQ(Rail()->GetSelectedItem()->id, "a2");

  Configure({});
  Enter(State::EverGreen);
  Enter(State::Stickers);
  EXPECT_EQ(Rail()->GetItemsCount(), 0);
  EXPECT_EQ(Rail()->GetSelectedItem(), nullptr);

  // The only pack sits at index 0, so pack 3 does not exist: the rail must come out empty and log
  // it, not fall back to sticker x.
  Configure({Sticker("x", "unlocked")}, 3);
  Enter(State::EverGreen);
  Enter(State::Stickers);
  EXPECT_TRUE(Rail()->items.empty());
  EXPECT_EQ(Rail()->GetItemsCount(), 0);
  EXPECT_TRUE(sink->Contains("no sticker list for pack[3]"));
}

TEST_F(StickerRail, ASlowDragPastHalfACellSettlesOnTheNextStickerAndSelectsItOnce) {
  Configure({Sticker("a", "unlocked"), Sticker("b", "unlocked"), Sticker("c", "unlocked")});
  Enter(State::Stickers);
  // A finger reaches the rail once it has faded in.
  Lines({"@frames 8"});
  ASSERT_EQ(Rail()->GetItemsCount(), 3);
  std::vector<std::string> selected;
  // Connected after the rail is filled, so the list records only selections made from here on.
  auto connection = StickersCarousel::OnItemSelected.Connect([&](BundleMetaRef m) { selected.push_back(m->id); });
  const engine::Rect cell =
      Rail()->content->transform().GetChild(0)->gameObject().GetComponent<engine::ui::RectTransform>()->ScreenRect();
  const engine::Vec2 from = cell.center();
  // One cell's step on screen; the centred cell is at full size.
  const float step = cell.width * (Rail()->itemSize + Rail()->itemPadding) / Rail()->itemSize;
  Lines({"@drag " + std::to_string(from.x) + " " + std::to_string(from.y) + " " + std::to_string(from.x - 0.7f * step) +
             " " + std::to_string(from.y) + " 2",
         "@seconds 1.5"});
  EXPECT_EQ(Rail()->GetSelectedId(), 1);
  // Exactly one entry: neither a repeat of b nor a passing selection of another sticker is allowed
  // while the rail settles.
  EXPECT_EQ(selected, std::vector<std::string>{"b"});
}

}  // namespace
