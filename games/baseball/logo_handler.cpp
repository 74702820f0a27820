/*
 * Shows the sponsor's logo in the game and handles a tap on it, with both the picture and the link
 * taken from stored preferences. At start a routine downloads the picture, waits for the request
 * and puts the result on the logo image; without a usable picture it hides the logo's parent
 * object instead. A tap hands the link to the sponsor screen, reports the event and switches the
 * game off.
 */
#include "games/baseball/logo_handler.hpp"

#include <memory>

#include "bridge/zizedarurer.hpp"
#include "engine/http.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/world.hpp"
#include "framework/image_loader.hpp"
#include "games/baseball/baseball_names.hpp"
#include "scenes/scene_names.hpp"
#include "screens/sponsor_logos.hpp"

namespace BaseballGame::UI {

namespace {
namespace gt = com::kelvane::glowtide;
// Number of leading characters cut from the stored game id: an id of 14 characters leaves its last
// 4 as the name.
constexpr std::size_t kGameIdPrefix = 10;

void HideLogo(engine::Weak<engine::GameObject>& logo) {
  if (logo) logo->SetActive(false);
}
}  // namespace

void LogoHandler::Start() { StartRoutine(LoadLogo(), "LoadLogo"); }

engine::Routine LogoHandler::LoadLogo() {
  if (!downloadLink.empty()) {
    // An authored address is not one this game downloads.
    HideLogo(parentLogo);
    co_return;
  }
  const std::string image = engine::prefs::GetString(names::kSponsorImageKey);
  engine::log::Info("=>LogoHandler::baseballSponsorImage[" + image + "]");
  // The stored value carries no scheme, so it has to begin with the two slashes that follow one.
  downloadLink = "https:" + image;
  if (image.empty()) {
    HideLogo(parentLogo);
    co_return;
  }
  const engine::http::RequestPtr request = engine::http::GetTexture(downloadLink);
  engine::WaitUntil done([request] { return request->IsDone(); });
  co_await done;
  const engine::image::Texture* picture = com::kelvane::utils::WebPicture(*request);
  if (picture == nullptr) {
    HideLogo(parentLogo);
    // The request's own error text comes first; a request that succeeded without a decodable
    // picture has none, and otherwise the result's name is logged.
    engine::log::Error(!request->Error().empty() ? request->Error()
                       : request->Succeeded()    ? std::string("the answer is no picture")
                                                 : std::string(engine::http::ToString(request->GetResult())));
    co_return;
  }
  engine::log::Info("Logo downloaded");
  auto sprite = std::make_shared<engine::ui::Sprite>();
  sprite->name = "SponsorLogo";
  sprite->width = picture->width;
  sprite->height = picture->height;
  sprite->pivot = engine::Vec2(0.5f, 0.5f);
  // The sprite gets its own copy of the pixels, so it does not depend on the request, which this
  // routine releases when it ends.
  sprite->texture = std::make_shared<const engine::image::Texture>(*picture);
  if (logoImage) logoImage->sprite = sprite;
}

void LogoHandler::GotToSponsorLink() {
  const std::string url = engine::prefs::GetString(names::kSponsorUrlKey);
  if (url.empty()) {
    engine::log::Info("=>NO CLICKTHROUGH URL FOR BASEBALL GAME - IGNORE");
    return;
  }
  engine::log::Info("=>CLICKTHROUGH URL FOR BASEBALL GAME [" + url + "]");
  SponsorParent* parent = SponsorParent::Find();
  gt::SponsoredLogoUI* logoUI = parent != nullptr ? parent->sponsoredLogoUI.get() : nullptr;
  engine::GameObject* root = engine::World::Find(names::kGameRootObject);
  // Both objects are checked before anything changes, so a tap that fails here reports no event
  // and leaves the Mitt and the game in place.
  if (logoUI == nullptr || root == nullptr) {
    engine::log::Error("=>LogoHandler::GotToSponsorLink, no sponsor screen or no game root: the tap does nothing");
    return;
  }
  logoUI->sponsorClickthroughURL = url;
  // A game id without its prefix names no game.
  const std::string game = engine::prefs::GetString(names::kSelectedGameKey);
  // A shorter id gives an empty name, and the reported content name then starts with the
  // underscore.
  const std::string name = game.size() >= kGameIdPrefix ? game.substr(kGameIdPrefix) : std::string();
  if (auto* tracker = gt::Zizedarurer::Instance())
    tracker->Track(gt::Zizedarurer::AD_SPONSOR_LOGO_TAPPED,
                   {{"contentName", name + "_" + engine::prefs::GetString(names::kSponsorTitleKey)}});
  RemoveMitt();
  // The link was stored on the screen above, before this call, and the game root is switched off
  // only after it.
  logoUI->GameSponsorClick();
  root->SetActive(false);
}

void LogoHandler::RemoveMitt() {
  engine::log::Info("=>LogoHandler::RemoveMitt()");
  // The search covers inactive objects too, so a Mitt that is switched off is also destroyed.
  engine::GameObject* mitt = engine::World::FindIncludingInactive(gt::scene_names::kMittObject);
  if (mitt == nullptr) {
    engine::log::Info("=>LogoHandler::RemoveMitt, Mitt not found");
    return;
  }
  engine::log::Info("=>LogoHandler::RemoveMitt, Destroy Mitt");
  engine::World::Destroy(mitt);
}

}  // namespace BaseballGame::UI
