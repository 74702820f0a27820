#pragma once
// The sponsor screen reached from the camera view's "Sponsor LOGO Cam" object: the part the mole game uses,
// the click-through address it sets and the call that hands a game's sponsor tap over.
#include <optional>
#include <string>

#include "engine/object.hpp"
#include "engine/world.hpp"

namespace com::kelvane::glowtide {

class SponsoredLogoUI : public engine::Component {
 public:
  // None until set; an unset address differs from an empty one.
  std::optional<std::string> sponsorClickthroughURL;
  void GameSponsorClick() {}
};

}  // namespace com::kelvane::glowtide

class SponsorParent : public engine::Component {
 public:
  engine::Weak<com::kelvane::glowtide::SponsoredLogoUI> sponsoredLogoUI;

  // The holder on "Sponsor LOGO Cam", none when the scene has none.
  static SponsorParent* Find() {
    engine::GameObject* go = engine::World::FindIncludingInactive("Sponsor LOGO Cam");
    return go != nullptr ? go->GetComponent<SponsorParent>() : nullptr;
  }
};
