#pragma once
// The app started on the shipped data and taken into the lobby, whose scene carries the AR objects, with a
// floor in sight, and a current pack whose one sticker is still locked.
#include <memory>
#include <string>

#include "ar/ar_anchor_controller.hpp"
#include "content/application_data.hpp"
#include "content/bundle_meta.hpp"
#include "engine/ar/tracking.hpp"
#include "engine/prefs.hpp"
#include "engine/world.hpp"
#include "framework/boot/application_controller.hpp"
#include "framework/settings/settings.hpp"
#include "framework/state/state_machine.hpp"
#include "screens/games_ui.hpp"
#include "tests/app/boot_fixture.hpp"

namespace ar_test {

using com::kelvane::utils::State;

class ArScene : public app_test::BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    Lines({"@permission camera granted", "@seconds 1", R"({"action":"state","data":{"id":"screen_menu"}})",
           "@seconds 0.5", "@ar floor found"});
    ASSERT_EQ(Current(), State::EverGreen);
    ASSERT_NE(Controller(), nullptr);
    // The intro has been seen since the last configuration: the sticker screen goes straight on.
    engine::prefs::SetInt("hasShownEvergreenIntro", 1);
    // The video feature's one-time tooltip, which covers part of the floor in Stickers, has been seen.
    com::kelvane::utils::Settings::Instance()->SetHasShownTooltipNewVideoFeature(true);
    // The games menu's intro has been seen too: the next game instructions go straight to placement.
    if (auto* games = engine::World::FindFirst<com::kelvane::glowtide::GamesUI>(true)) games->hasShownEvergreenIntro = true;
    OfferALockedSticker();
  }
  // The current pack's rail offers one sticker that is not collected yet, so the sticker screen stays up (a
  // rail with nothing to offer sends the user to the lobby) and nothing is placed at the anchor by itself.
  static void OfferALockedSticker() {
    namespace gt = com::kelvane::glowtide;
    auto sticker = std::make_shared<gt::BundleMeta>();
    sticker->id = sticker->title = "sticker_still_locked";
    sticker->state = "locked";
    gt::ApplicationData& model = gt::ApplicationData::Shared();
    model.stickersList = {std::make_shared<gt::BundleMetaList>(gt::BundleMetaList{sticker})};
    model.currentPackId = 0;
  }
  static State Current() { return com::kelvane::utils::StateMachine::Instance()->currentState(); }
  static com::kelvane::ar::ARAnchorController* Controller() {
    return com::kelvane::utils::ApplicationController::Instance()->arAnchorController.get();
  }
  void Enter(State state) {
    com::kelvane::utils::StateMachine::Instance()->ChangeState(state);
    device->RunFrames(1);
  }
  void Tap(engine::Vec2 at) { Lines({"@tap " + std::to_string(at.x) + " " + std::to_string(at.y), "@frames 3"}); }
  void Hold(engine::Vec2 at, double seconds) {
    Lines({"@hold " + std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(seconds)});
  }
  static engine::Vec3 FloorAt(engine::Vec2 at) { return engine::ar::device::HitTest(at)->position; }
  static engine::Vec3 AnchorAt() { return Controller()->previousAnchor()->transform().position(); }
  // In the placement instructions, with the controls shown after their second.
  void ReadyToPlace() {
    Enter(State::StickersInstructions);
    Lines({"@seconds 1.1"});
    ASSERT_TRUE(Controller()->gameObject().activeSelf());
  }
};

}  // namespace ar_test
