#pragma once
// The app booted on the shipped data with a day-of-show configuration: one pack of six badges (3D
// stickers whose files are cached already) whose last is the prize, and before it a pack (with a pack trigger) the first
// badge's bonus content names, whose one sticker the image target's trigger collects. Host messages and session lines go in; stdout's host messages and the logs come out.
#include <sstream>
#include <string>
#include <vector>

#include "bridge/deep_linker.hpp"
#include "collection/badge_popups.hpp"
#include "collection/dos_flags.hpp"
#include "engine/prefs.hpp"
#include "engine/world.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/animator_utils.hpp"
#include "tests/app/boot_fixture.hpp"
#include "tests/support/cached_sticker.hpp"

namespace dos_test {

namespace gt = com::kelvane::glowtide;
using com::kelvane::utils::State;
using com::kelvane::utils::StateMachine;

// A badge: id, title, trigger, bonus content id ("" for none).
struct Badge {
  std::string id, title, trigger, bonus;
};

inline std::string StickerJson(const Badge& b) {
  std::string json = R"({"id":")" + b.id + R"(","title":")" + b.title +
                     R"(","state":"collectable","type":"3d","dos_trigger_id":")" + b.trigger + "\"";
  if (!b.bonus.empty()) json += R"(,"dos_bonus_content_id":")" + b.bonus + "\"";
  return json + "}";
}

inline const std::vector<Badge>& SixBadges() {
  static const std::vector<Badge> badges = {
      {"badge_1", "Slime Time", "SLIME-1", "bonus_pack"}, {"badge_2", "Goo Getter", "SLIME-2", "bonus_sticker"},
      {"badge_3", "Ooze Cruise", "SLIME-3", ""},          {"badge_4", "Splat Attack", "SLIME-4", ""},
      {"badge_5", "Drip Trip", "SLIME-5", ""},            {"badge_prize", "Gala Towel", "towel", ""}};
  return badges;
}

class DosFixture : public app_test::BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    // Every badge's files are in the cache already, so the configuration lists them at once.
    glowtide::testing::StoreCachedSticker("bonus_sticker");
    for (const Badge& b : SixBadges()) glowtide::testing::StoreCachedSticker(b.id);
    Lines({"@permission camera granted", "@seconds 1", Config(), "@frames 8", "@press Continue", "@seconds 1.5"});
  }

  static std::string Config() {
    std::string stickers;
    for (const Badge& b : SixBadges()) stickers += (stickers.empty() ? "" : ",") + StickerJson(b);
    return R"({"action":"config","data":{"games":[],"packs":[)"
           R"({"id":"bonus_pack","title":"Bonus","state":"active","dos_trigger_id":"BONUS-PACK","stickers":[)"
           R"({"id":"bonus_sticker","title":"Pellam","state":"collectable","type":"3d","dos_trigger_id":"pellam"}]},)"
           R"({"id":"gala_pack","title":"Gala badges","state":"active","stickers":[)" +
           stickers + "]}]}}";
  }

  // Into the day-of-show scanner, as the popups' returns go there.
  void EnterScanner() {
    gt::DeepLinker::Instance()->StartDeepLinkToQrCodeReader();
    Lines({"@seconds 1"});
  }
  // The lobby, whose scene holds the image target.
  void EnterLobby() {
    StateMachine::Instance()->ChangeState(State::EverGreen);
    Lines({"@seconds 1"});
  }

  static State Current() { return StateMachine::Instance()->currentState(); }
  static int Stored(std::string_view key) { return engine::prefs::GetInt(key, -1); }
  static void Collect(const std::string& id) { gt::ApplicationData::Shared().UnlockCollectableSticker(id); }

  bool Logged(const std::string& part) const { return sink->Contains(part); }

  template <typename Popup>
  static Popup* Find() {
    return engine::World::FindFirst<Popup>(true);
  }
  // Whether a popup's panel is up.
  static bool Up(const engine::Component* popup) {
    for (auto* a : com::kelvane::animation::AnimatorUtils::GetAnimators(&popup->gameObject()))
      if (!a->isHidden) return true;
    return false;
  }
  static engine::GameObject* Named(std::string_view name) { return engine::World::FindIncludingInactive(name); }
};

}  // namespace dos_test
