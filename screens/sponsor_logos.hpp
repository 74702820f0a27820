#pragma once
// The sponsor screen as the games reach it: the holder on "Sponsor LOGO Cam" and the 2D logo's click-through
// address and game tap. The capture screens supply the full set; only what the games use is here.
#include <optional>
#include <string>

#include "engine/log.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

namespace com::kelvane::glowtide {

class SponsoredLogoUI : public engine::Component {
 public:
  // None until set; an unset address differs from an empty one.
  std::optional<std::string> sponsorClickthroughURL;

  void GameSponsorClick() {
    engine::log::Info("=>SponsoredLogoUI::GameSponsorClick, url[" + sponsorClickthroughURL.value_or("") + "]");
  }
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
