/*
 * Fetches the sponsor's logo, shows it in the game and hands a tap on it to the app's sponsor
 * screen. SponsorManager::Start asks DynamicTuneIn for the picture; the answer comes at once from
 * the shared static texture, or later from a routine on a loader object. OnImageLoaded then either
 * hides the sponsor's objects or fills them and enables the safe-area components, which lower
 * their panels. A tap goes the other way: GoToSponsorLink checks that it can leave, reports, then
 * shuts the game down.
 */
#include "games/whackamole/sponsor_manager.hpp"

#include "engine/http.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "engine/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "framework/image_loader.hpp"
#include "games/whackamole/analytics.hpp"
#include "games/whackamole/game_manager.hpp"
#include "games/whackamole/mallet.hpp"
#include "games/whackamole/mole_keys.hpp"
#include "scenes/scene_names.hpp"
#include "screens/sponsor_logos.hpp"

namespace Tessaloom::Whack_A_Mole {

// ---- DynamicTuneIn

void DynamicTuneIn::Load(Loaded onLoaded) {
  // The logo is kept for the run: a new run (a runtime reset) fetches it again.
  static const bool forgetOnReset = (engine::Runtime::AddResetHandler([] {
    // The static above registers this handler once, at the first Load, however often Load is
    // called.
    texture.reset();
    ready = false;
    OnLoaded = nullptr;
  }), true);
  (void)forgetOnReset;
  if (texture) {
    // A kept picture is handed over before Load returns, so callers must be ready for the callback
    // during the call.
    if (onLoaded) onLoaded(texture);
    return;
  }
  engine::GameObject* loader = engine::World::Create("DynamicTuneIn Image Loader");
  // The loader must outlive a scene change, or the download would end with the scene.
  engine::World::DontDestroyOnLoad(loader);
  // Set before the component is added, because its Awake starts the routine that takes the
  // callback from here.
  OnLoaded = std::move(onLoaded);
  loader->AddComponent<DynamicTuneIn>();
}

void DynamicTuneIn::Awake() { StartRoutine(Download(), "DynamicTuneIn"); }

engine::Routine DynamicTuneIn::Download() {
  const std::string stored = engine::prefs::GetString(mole_keys::kSponsorImage);
  // Only the scheme and its colon are put in front, so the stored value has to begin with the two
  // slashes.
  textureWebAddress = "https:" + stored;
  engine::log::Info("=>DynamicTuneIn::Download, url[" + textureWebAddress + "]");
  if (stored.empty()) {
    engine::log::Info("No sponsor web address provided.");
  } else {
    auto request = engine::http::Request::MakeTextureGet(textureWebAddress);
    request->SetTimeout(3);
    request->Send();
    engine::WaitUntil done([request] { return request->IsDone(); });
    co_await done;
    if (!request->Succeeded())
      engine::log::Error(request->Error().empty() ? std::string(engine::http::ToString(request->GetResult())) : request->Error());
    else if (const engine::image::Texture* picture = com::kelvane::utils::WebPicture(*request))
      texture = std::make_shared<engine::image::Texture>(*picture);
    else
      engine::log::Error("=>DynamicTuneIn::Download, the answer is no picture");
  }
  if (!texture) engine::log::Info("Couldn't grab tune-in image from internet.");
  ready = texture != nullptr;
  // An empty setting, a failed request and an answer that is no picture all end here too, and pass
  // null unless a picture is kept. The slot is emptied before the call, so a callback that calls
  // Load again does not lose its new entry.
  if (Loaded callback = std::exchange(OnLoaded, nullptr)) callback(texture);
  engine::World::Destroy(&gameObject());
}

// ---- UISafeAreaNeo

void UISafeAreaNeo::OnEnable() { StartRoutine(AtEndOfFrame(), "UISafeAreaNeo"); }

engine::Routine UISafeAreaNeo::AtEndOfFrame() {
  co_await engine::EndOfFrame{};
  UpdateFullPanel();
}

void UISafeAreaNeo::UpdateFullPanel() {
  auto* rect = engine::ui::RectTransform::Of(gameObject());
  if (rect == nullptr || !gameObject().activeInHierarchy() || engine::ui::Canvas::Of(gameObject()) == nullptr ||
      transform().parent() == nullptr)
    return;
  const float h = static_cast<float>(engine::screen::Height());
  const engine::Rect safe = engine::screen::SafeArea();
  // An empty safe area counts as no inset, leaving the top edge where it is.
  const float top = safe.width > 0 && safe.height > 0 ? safe.yMax() : h;
  const engine::Vec2 newMin(0.0f, rect->offsetMin().y);
  // The inset is weighted by screen height: at 2436 high the bracket is 1, so an inset of 100
  // lowers the edge by 50.
  const engine::Vec2 newMax(0.0f, rect->offsetMax().y - (h - top) * (h * 0.5f / 1218.0f) * 0.5f);
  if (newMin == lastMin && newMax == lastMax) return;
  lastMin = newMin;
  lastMax = newMax;
  rect->SetOffsetMax({rect->offsetMax().x, newMax.y});
  rect->SetOffsetMin({rect->offsetMin().x, newMin.y});
}

// ---- SponsorManager

// At the first frame rather than on creation: a logo already loaded is shown at once, which needs the
// template to have set the logo's objects.
void SponsorManager::Start() {
  engine::Weak<SponsorManager> self(this);
  // The logo may arrive after this game has gone; then nobody hears it.
  DynamicTuneIn::Load([self](std::shared_ptr<engine::image::Texture> t) {
    if (self) self->OnImageLoaded(t);
  });
}

void SponsorManager::OnImageLoaded(const std::shared_ptr<engine::image::Texture>& loadedTexture) {
  if (!loadedTexture && !pretendTextureDownloaded) {
    for (engine::ui::RectTransform* r : gameObject().GetComponentsInChildren<engine::ui::RectTransform>(true))
      r->gameObject().SetActive(false);
    return;
  }
  // While pretending, the image and the address stay as they are, but the areas and the sponsor
  // object below are still switched on.
  if (loadedTexture && !pretendTextureDownloaded) {
    if (sponsorImage) {
      auto sprite = std::make_shared<engine::ui::Sprite>();
      sprite->width = loadedTexture->width;
      sprite->height = loadedTexture->height;
      sprite->texture = loadedTexture;
      sponsorImage->sprite = sprite;
    }
    urlString = engine::prefs::GetString(mole_keys::kSponsorUrl);
  }
  // Switching an area on runs its OnEnable, which lowers the panel; without a logo this point is
  // not reached.
  for (auto& area : impactedSafeAreas)
    if (area) area->SetEnabled(true);
  if (sponsorGO) sponsorGO->SetActive(true);
}

void SponsorManager::GoToSponsorLink() {
  const std::string url = engine::prefs::GetString(mole_keys::kSponsorUrl);
  if (url.empty()) {
    engine::log::Info("=>NO CLICKTHROUGH URL FOR WHACKAMOLE GAME - IGNORE");
    return;
  }
  engine::log::Info("=>CLICKTHROUGH URL FOR WHACKAMOLE GAME [" + url + "]");
  // Checked before anything is reported or removed, so a tap that cannot be served leaves the game
  // running.
  SponsorParent* parent = SponsorParent::Find();
  if (parent == nullptr || !parent->sponsoredLogoUI) {
    engine::log::Error("=>SponsorManager::GoToSponsorLink, no sponsor screen on \"Sponsor LOGO Cam\"; the tap does nothing");
    return;
  }
  Analytics::AdTapped();
  GameManager* gm = GameManager::Instance();
  // Reported while the game is still up, as the score and round are read from the live manager;
  // without one both go out as 0.
  Analytics::GameExited(Analytics::ExitReason::ad, gm ? gm->score : 0, gm ? gm->currentRound : 0);
  if (auto* mallet = engine::World::FindFirst<Mallet>(true)) engine::World::Destroy(mallet);
  parent->sponsoredLogoUI->GameSponsorClick();
  // A placed template carries its name with "(Clone)" added. The game is only switched off here,
  // not destroyed.
  const std::string root = std::string(com::kelvane::glowtide::scene_names::kWhackAMoleTemplate) + "(Clone)";
  if (engine::GameObject* game = engine::World::Find(root))
    game->SetActive(false);
  else
    engine::log::Error("=>SponsorManager::GoToSponsorLink, no game object " + root);
}

}  // namespace Tessaloom::Whack_A_Mole
