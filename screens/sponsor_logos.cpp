/*
 * Keeps the sponsor of the current content on a 2D logo view and two AR planes, and leads a tap
 * through a countdown to the browser. SponsorParent::ShowContentSponsor picks the sponsor and
 * gives the same three texts to the views; the 2D view then fetches the picture and passes it on
 * to the planes. State changes drive the rest: the views show or hide their buttons, the switch
 * scales a plane up for a capture, and the bumper gives up its countdown. The parts reach each
 * other through SponsorParent::Find and weak references, and skip whatever the scene lacks.
 */
#include "screens/sponsor_logos.hpp"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <memory>

#include "content/application_data.hpp"
#include "content/bundle_meta.hpp"
#include "content/data_manager.hpp"
#include "content/download/cache_paths.hpp"
#include "content/download/download_records.hpp"
#include "content/pack_config.hpp"
#include "bridge/zizedarurer.hpp"
#include "capture/capture_names.hpp"
#include "content/download/online_downloader.hpp"
#include "engine/browser.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/screen.hpp"
#include "engine/time.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "framework/image_loader.hpp"
#include "framework/ui/animator_utils.hpp"

namespace com::kelvane::glowtide {

using utils::State;
using utils::StateMachine;

namespace {
constexpr std::string_view kHolderName = capture_names::kSponsorHolder;

// Both comparisons are strict, so a square screen is neither portrait nor landscape; callers that
// negate one of them put the square on the other side.
bool Portrait() { return engine::screen::Width() < engine::screen::Height(); }
bool Landscape() { return engine::screen::Width() > engine::screen::Height(); }

void SetActive(const engine::Weak<engine::GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}

// The configured record of the current pack; none when the data manager has no pack there.
const PackConfig* ConfiguredPack() {
  auto* dm = DataManager::Instance();
  if (dm == nullptr) return nullptr;
  // The pack id is used as an index into configsPacks, so a negative or too large id yields none.
  // The slot itself may also hold a null pointer.
  const int id = ApplicationData::Shared().currentPackId;
  if (id < 0 || static_cast<std::size_t>(id) >= dm->configsPacks.size()) return nullptr;
  return dm->configsPacks[static_cast<std::size_t>(id)].get();
}

// `loaded` and its texture are read without a check here and in WorldSprite; the fetch callbacks
// test both first.
std::shared_ptr<engine::ui::Sprite> UiSprite(const utils::SpriteRef& loaded) {
  auto sprite = std::make_shared<engine::ui::Sprite>();
  sprite->name = loaded->name;
  sprite->width = loaded->width;
  sprite->height = loaded->height;
  sprite->pivot = engine::Vec2(0.0f, 0.0f);
  sprite->texture = loaded->texture;
  return sprite;
}

// The logo as a world sprite one unit wide, pivoted at its bottom-left corner.
engine::render::SpriteRef WorldSprite(const utils::SpriteRef& loaded) {
  auto texture = std::make_shared<engine::image::Texture>(*loaded->texture);
  const float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
  // The last argument is the number of pixels to a unit. Passing the width makes a 400 by 100
  // picture 1 by 0.25 units, which FitLogo then scales.
  return engine::render::Sprite::Create(texture, engine::Rect{0, 0, w, h}, engine::Vec2(0.0f, 0.0f), w);
}

// Loads the sponsor picture at `url` when it is a web address; `done` gets it on the main thread.
void FetchLogo(const std::optional<std::string>& url, const engine::Component& requester,
               std::function<void(utils::SpriteRef)> done) {
  // An unset address turns into an empty one and is refused like any other bad address. `done` is
  // not called then, so callers must leave the view in a state that can stand without a picture.
  const std::string address = url.value_or("");
  if (!IsWebAddress(address)) {
    engine::log::Error("=>Sponsor: not fetching the logo from '" + address + "': only http and https addresses");
    return;
  }
  if (auto* loader = utils::ImageLoader::Instance()) loader->LoadSpriteFromURL(address, std::move(done), &requester);
}
}  // namespace

// The scheme is compared case-sensitively, so one in capitals is refused. The rest is cut down to
// the host step by step, without copying the text.
bool IsWebAddress(std::string_view url) {
  std::string_view rest;
  if (url.starts_with("http://"))
    rest = url.substr(7);
  else if (url.starts_with("https://"))
    rest = url.substr(8);
  else
    return false;
  // The authority ends at the first slash, question mark or hash; with none of them, npos makes
  // substr take the whole rest.
  const std::size_t end = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, end);
  // Text before the last @ is user information, not the host: "user@host:80" leaves "host:80",
  // while "user@" leaves nothing and is refused below.
  const std::size_t at = authority.rfind('@');
  const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  // A leading colon means a port without a host, as in ":80".
  if (host.empty() || host.front() == ':') return false;
  // Refuses spaces and control characters anywhere in the address. The cast matters where char is
  // signed: bytes from 0x80 up would otherwise be negative and count as smaller than a space.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ') return false;
  return true;
}

void SponsorView::Start() {
  SetActive(sponsorButton, false);
}

// The connected handlers hold a bare `this`, so the connection must not outlive the view.
void SponsorView::OnDestroy() { state_.Reset(); }

// The first group of states leaves the button as it is, so a question or a running capture doesn't
// change what the sticker screen had. States not listed hide it. `show` is passed in because the
// two kinds of view show different things.
void SponsorView::HandleState(State state, const std::function<void()>& show) {
  switch (state) {
    case State::AllowSaveCheck:
    case State::AllowSaveAsk:
    case State::AllowSaveError:
    case State::DownloadStickerPackCheck:
    case State::PicturePreCache:
    case State::PictureStart:
    case State::VideoRecording:
    case State::AllowSaveCheckForVideo:
      return;
    case State::Stickers:
    case State::Sticker:
    case State::PictureEnd:
      show();
      return;
    default:
      Hide();
      return;
  }
}

void SponsorView::Hide() { SetActive(sponsorButton, false); }

void SponsorView::ShowSponsorButton() {
  const PackConfig* pack = ConfiguredPack();
  // Can only switch the button on; a pack without a sponsor picture leaves it as it was.
  if (pack != nullptr && pack->containsSponsorImage) SetActive(sponsorButton, true);
}

void SponsorView::SetThumb(std::shared_ptr<engine::ui::Sprite> sprite) {
  // A null sprite keeps the picture already there.
  if (!sprite || !thumb) return;
  thumb->sprite = std::move(sprite);
  // Needed because ShowContentSponsor disables the image while it holds the blank.
  thumb->SetEnabled(true);
}

// Empty texts are stored as set values. After this call the cases for an unset address in
// ShowSponsorLogo and OnClick no longer apply.
void SponsorView::SetSponsor(std::string clickthrough, std::string titleText, std::string imageUrl) {
  sponsorClickthroughURL = std::move(clickthrough);
  sponsorTitle = std::move(titleText);
  sponsorStickerImageURL = std::move(imageUrl);
}

void SponsorView::ShowStickers() {
  const PackConfig* pack = ConfiguredPack();
  if (pack == nullptr) return;
  engine::log::Info("=>Sponsor::ShowStickers containsSponsorImage[" + std::string(pack->containsSponsorImage ? "True" : "False") +
                    "] containsSponsorURL[" + std::string(pack->containsSponsorURL ? "True" : "False") + "]");
  if (!pack->containsSponsorImage) return;
  LoadSponsorImage();
  SetActive(sponsorButton, true);
  if (pack->containsSponsorURL) {
    sponsorClickthroughURL = pack->sponsorClickThroughURL;
    sponsorTitle = pack->sponsorTitle;
    if (ba) ba->isOK = true;
  } else if (ba) {
    ba->isOK = false;
  }
}

void SponsorView::LoadSponsorImage() {
  const PackConfig* pack = ConfiguredPack();
  if (pack == nullptr || pack->sponsorImage_bg.empty()) return;
  namespace records = com::quenbury::glowtide::records;
  const records::ImageKeys keys = records::KeysFor(records::kSponsorImage, pack->id);
  // The recorded path counts only while the record's flag is 1; otherwise the path in the pack's
  // own configuration is used. Either one must pass the cache check below.
  const std::string stored = engine::prefs::GetInt(keys.flag) == 1 ? engine::prefs::GetString(keys.path)
                                                                    : pack->sponsorImage_bgPath;
  // A path from a record is read only inside the download cache.
  const auto path = com::quenbury::glowtide::cache_paths::ResolveStoredSponsorPath(stored);
  if (!path) {
    engine::log::Error("=>Sponsor::LoadSponsorImage: '" + stored + "' is not in the download cache");
    return;
  }
  if (auto* loader = utils::ImageLoader::Instance())
    loader->LoadSpriteFromPath(*path, true, [](utils::SpriteRef sprite) {
      if (sprite) engine::log::Info("=>Sponsor::LoadSponsorImage height[" + std::to_string(sprite->height) + "]");
    }, this);
}

void SponsoredLogoUI::Start() {
  // The base turns the button off first; the connection is made here because each view passes its
  // own show function to HandleState.
  SponsorView::Start();
  state_ = StateMachine::OnStateChange.Connect(Life(), [this](State s) { HandleState(s, [this] { ShowSponsorLogo(); }); });
  if (ba) click_ = ba->OnClickFinished.Connect(Life(), [this] { OnClick(); });
}

void SponsoredLogoUI::ShowSponsorLogo() {
  SponsorParent* holder = SponsorParent::Find();
  bool present = sponsorStickerImageURL.value_or("x") != "";
  if (!present) {
    auto* downloader = engine::World::FindFirst<com::quenbury::glowtide::OnlineDownloader>(true);
    const int id = ApplicationData::Shared().currentPackId;
    // The same pack id indexes the downloader's list, whose length is checked separately from
    // configsPacks.
    if (downloader != nullptr && id >= 0 && static_cast<std::size_t>(id) < downloader->PackImagesToBeDownloaded.size()) {
      const PackConfig* pack = downloader->PackImagesToBeDownloaded[static_cast<std::size_t>(id)].get();
      present = pack != nullptr && pack->containsSponsorImage;
    }
  }
  // Done before the holder check, so the 2D button is right even in a scene without a holder.
  SetActive(sponsorButton, present);
  if (holder == nullptr) return;
  // One plane's button goes on and the other's off; a square screen takes the portrait one.
  if (holder->sponsoredLogoLandscapeArUI) SetActive(holder->sponsoredLogoLandscapeArUI->sponsorButton, Landscape());
  if (holder->sponsoredLogoArUI) SetActive(holder->sponsoredLogoArUI->sponsorButton, !Landscape());
}

void SponsoredLogoUI::ShowIndividualStickerSponsorLogo() {
  engine::log::Info(sponsorStickerImageURL.value_or(""));
  // The sponsor switch keeps this view off while a capture is on, and a capture left by a link for the
  // download question stays so until the sticker screen: a sticker placed meanwhile still gets its logo,
  // whose fetch is the image loader's work and needs no routine of this view.
  if (!gameObject().activeInHierarchy()) {
    FetchSponsorLogo();
    return;
  }
  StartRoutine(DownloadLogo(), "DownloadLogo");
}

engine::Routine SponsoredLogoUI::DownloadLogo() {
  FetchSponsorLogo();
  co_return;
}

// Called directly or from the routine. The callback sets pictures but doesn't switch the 2D button
// back on; ShowContentSponsor does that itself.
void SponsoredLogoUI::FetchSponsorLogo() {
  engine::log::Info("03=>sponsorButton:FALSE");
  SetActive(sponsorButton, false);
  // The picture may arrive after this view is gone, so the callback tests a weak reference before
  // it touches anything.
  const engine::Weak<SponsoredLogoUI> self(this);
  FetchLogo(sponsorStickerImageURL, *this, [self](utils::SpriteRef loaded) {
    // Returning here leaves the blank that ShowContentSponsor put up.
    if (!self || !loaded || !loaded->texture) return;
    self->SetThumb(UiSprite(loaded));
    // The holder is looked up when the picture arrives, not when it is asked for, since the scene
    // may have changed in between.
    if (SponsorParent* holder = SponsorParent::Find()) {
      const engine::render::SpriteRef logo = WorldSprite(loaded);
      if (holder->sponsoredLogoArUI) holder->sponsoredLogoArUI->SetLogoSponsorSprite(logo);
      if (holder->sponsoredLogoLandscapeArUI) holder->sponsoredLogoLandscapeArUI->SetLogoSponsorSprite(logo);
    }
  });
}

void SponsoredLogoUI::OnClick() {
  const PackConfig* pack = ConfiguredPack();
  if (pack != nullptr && pack->containsSponsorURL) {
    engine::log::Info("=>SponsoredLogoUI::OnClick() url[" + sponsorClickthroughURL.value_or("") + "] title[" +
                      sponsorTitle.value_or("") + "]");
  } else {
    engine::log::Info("=>SponsoredLogoUI::OnClick() -> NO PACK SPONSOR URL, check for individual sticker");
    // Without a pack address, only an unset address stops the tap. An empty one goes on to the
    // bumper, and IsWebAddress refuses it when the countdown ends.
    if (!sponsorClickthroughURL) {
      engine::log::Info("=>SponsoredLogoUI::OnClick() -> no sponsor address");
      return;
    }
  }
  // Tracked before the bumper opens, so a tap counts even if the countdown is later dropped.
  if (auto* tracker = Zizedarurer::Instance())
    tracker->Track(Zizedarurer::AD_SPONSOR_LOGO_TAPPED, {{"contentName", "AR Mode_" + sponsorTitle.value_or("")}});
  GameSponsorClick();
}

void SponsoredLogoUI::GameSponsorClick() {
  if (sponsorBumperUI) sponsorBumperUI->ShowBumper();
}

void SponsoredPlaneLogoUI::Start() {
  SponsorView::Start();
  state_ = StateMachine::OnStateChange.Connect(Life(), [this](State s) { HandleState(s, [this] { ShowSponsorLogo(); }); });
}

// Turns on both planes' buttons whatever the orientation: outside captures HideSponsorAR keeps the
// planes at zero scale, and ShowSponsorAR picks the one to scale up.
void SponsoredPlaneLogoUI::ShowSponsorLogo() {
  if (SponsorParent* holder = SponsorParent::Find()) {
    if (holder->sponsoredLogoArUI) SetActive(holder->sponsoredLogoArUI->sponsorButton, true);
    if (holder->sponsoredLogoLandscapeArUI) SetActive(holder->sponsoredLogoLandscapeArUI->sponsorButton, true);
  }
}

void SponsoredPlaneLogoUI::SetLogoSponsorSprite(const engine::render::SpriteRef& sprite) {
  // FitLogo uses the material without a check and relies on this one. A null sprite is allowed and
  // makes the logo vanish there.
  if (!sponsorMaterial) return;
  sponsorMaterial->sprite = sprite;
  FitLogo();
}

void SponsoredPlaneLogoUI::FitLogo() {
  engine::Transform& logo = sponsorMaterial->gameObject().transform();
  const engine::Vec2 size = sponsorMaterial->sprite ? sponsorMaterial->sprite->size() : engine::Vec2(0.0f);
  // Keeps the divisions below from a zero divisor; a missing or empty sprite is hidden by zero
  // scale.
  if (size.x <= 0.0f || size.y <= 0.0f || boxAspect <= 0.0f) {
    logo.localScale = engine::Vec3(0.0f);
    return;
  }
  // Shown, the box is boxAspect box heights wide: the largest uniform size in those units that fits, with
  // x squeezed by boxAspect to undo the plane's stretch.
  const float fit = std::min(boxAspect / size.x, 1.0f / size.y);
  // With boxAspect 4 and a logo of 1 by 0.5 units, fit is min(4, 2) = 2 and the scale is (0.5, 2).
  // The logo then fills the box's height and half its width, which is 2 box heights by 1, its own
  // shape.
  const engine::Vec3 scale(fit / boxAspect, fit, 1.0f);
  logo.localScale = scale;
  // The corners are measured before scaling, so they are multiplied by it below. In the same
  // example the corner (1, 0.5) becomes (0.5, 1), and the position (0.5, 0) brings it to the box's
  // corner (1, 1).
  const engine::Vec3 topRight = sponsorMaterial->LocalCorners()[2];
  logo.localPosition = engine::Vec3(1.0f - topRight.x * scale.x, 1.0f - topRight.y * scale.y, 0.0f);
}

// Reads the plane's present scale, so the shown scale must be set first, as ShowSponsorAR does.
void SponsoredPlaneLogoUI::KeepInView() {
  engine::Transform& t = gameObject().transform();
  PlaceInView(t, spot, t.localScale);
}

void SponsoredPlaneLogoUI::ShowIndividualStickerSponsorLogo() { StartRoutine(DownloadLogo(), "DownloadLogo"); }

engine::Routine SponsoredPlaneLogoUI::DownloadLogo() {
  engine::log::Info("03=>sponsorButton:FALSE");
  SetActive(sponsorButton, false);
  const engine::Weak<SponsoredPlaneLogoUI> self(this);
  // Unlike the 2D view's fetch, this one hands the planes UI sprites through SetThumb and turns
  // its own button back on, but only once a picture has arrived.
  FetchLogo(sponsorStickerImageURL, *this, [self](utils::SpriteRef loaded) {
    if (!self || !loaded || !loaded->texture) return;
    self->SetThumb(UiSprite(loaded));
    if (SponsorParent* holder = SponsorParent::Find()) {
      if (holder->sponsoredLogoArUI) holder->sponsoredLogoArUI->SetThumb(UiSprite(loaded));
      if (holder->sponsoredLogoLandscapeArUI) holder->sponsoredLogoLandscapeArUI->SetThumb(UiSprite(loaded));
    }
    SetActive(self->sponsorButton, true);
  });
  co_return;
}

}  // namespace com::kelvane::glowtide

using com::kelvane::glowtide::SponsoredLogoUI;
using com::kelvane::glowtide::SponsoredPlaneLogoUI;
using com::kelvane::utils::State;

// Inactive objects are searched too, so the holder is found even while it is switched off. Callers
// look it up again at each use and must handle null, which also comes back when the object lacks
// the component.
SponsorParent* SponsorParent::Find() {
  engine::GameObject* go = engine::World::FindIncludingInactive(com::kelvane::glowtide::kHolderName);
  return go != nullptr ? go->GetComponent<SponsorParent>() : nullptr;
}

// Clears the previous sponsor from the views first and then applies the new choice, so an old logo
// doesn't stand beside the new sponsor's address while the picture loads or after its load has
// failed.
void SponsorParent::ShowContentSponsor(const com::kelvane::glowtide::BundleMeta& meta,
                                       const com::kelvane::glowtide::PackConfig* pack) {
  SponsoredLogoUI* view = sponsoredLogoUI.get();
  // The portrait plane comes first and the landscape one second; the uses of planes[0] and
  // planes[1] below depend on this order. Either may be null.
  SponsoredPlaneLogoUI* planes[] = {sponsoredLogoArUI.get(), sponsoredLogoLandscapeArUI.get()};
  auto setAll = [&](const std::string& url, const std::string& title, const std::string& image) {
    if (view) view->SetSponsor(url, title, image);
    for (SponsoredPlaneLogoUI* p : planes)
      if (p) p->SetSponsor(url, title, image);
  };
  auto blankPlanes = [&] {
    for (SponsoredPlaneLogoUI* p : planes)
      if (p) p->SetLogoSponsorSprite(blankSponsor);
  };
  // Read once, so the buttons and the titles below agree on the orientation.
  const bool portrait = com::kelvane::glowtide::Portrait();
  setAll("", "", "");
  if (view) {
    if (blankSponsor && blankSponsor->texture && view->thumb) {
      auto sprite = std::make_shared<engine::ui::Sprite>();
      sprite->texture = blankSponsor->texture;
      sprite->width = blankSponsor->texture->width;
      sprite->height = blankSponsor->texture->height;
      view->thumb->sprite = std::move(sprite);
      // The blank shows nothing; left enabled it would take touches for a logo that may never come (a
      // failed download keeps it), sending the child to the sponsor from an empty corner of the camera.
      view->thumb->SetEnabled(false);
    }
    com::kelvane::glowtide::SetActive(view->title, false);
    com::kelvane::glowtide::SetActive(view->sponsorButton, false);
  }
  // If blankSponsor itself is null, FitLogo scales the logos to zero, so the planes show nothing
  // either way.
  blankPlanes();
  if (planes[0]) com::kelvane::glowtide::SetActive(planes[0]->sponsorButton, portrait);
  if (planes[1]) com::kelvane::glowtide::SetActive(planes[1]->sponsorButton, !portrait);
  // The sticker's own sponsor wins over the pack's, and the three texts come from one source,
  // never mixed. With neither, the buttons and titles go off and no fetch is started.
  if (meta.containsSponsorImage) {
    setAll(meta.sponsor_clickthrough_url, meta.sponsor_title, meta.sponsor_image_url);
  } else if (pack == nullptr || !pack->containsSponsorImage) {
    setAll("", "", "");
    for (com::kelvane::glowtide::SponsorView* v :
         {static_cast<com::kelvane::glowtide::SponsorView*>(view), static_cast<com::kelvane::glowtide::SponsorView*>(planes[0]),
          static_cast<com::kelvane::glowtide::SponsorView*>(planes[1])})
      if (v) {
        com::kelvane::glowtide::SetActive(v->sponsorButton, false);
        com::kelvane::glowtide::SetActive(v->title, false);
      }
    blankPlanes();
    return;
  } else {
    setAll(pack->sponsorClickThroughURL, pack->sponsorTitle, pack->sponsorImage_bg);
  }
  if (!view) return;
  // For an inactive view this call switches the button off at once, so the button must be turned
  // on after it, not before.
  view->ShowIndividualStickerSponsorLogo();
  com::kelvane::glowtide::SetActive(view->sponsorButton, true);
  com::kelvane::glowtide::SetActive(view->title, true);
  if (planes[0]) com::kelvane::glowtide::SetActive(planes[0]->title, portrait);
  if (planes[1]) com::kelvane::glowtide::SetActive(planes[1]->title, !portrait);
}

void SponsorLogoSwitch::Start() {
  state_ = com::kelvane::utils::StateMachine::OnStateChange.Connect(Life(), [this](State s) { OnStateChange(s); });
  HideWatermark();
}

void SponsorLogoSwitch::OnDestroy() { state_.Reset(); }

// Hides both watermarks whatever the orientation, so one shown before the device was turned
// doesn't stay behind.
void SponsorLogoSwitch::HideWatermark() {
  if (SponsorParent* holder = SponsorParent::Find()) {
    com::kelvane::glowtide::SetActive(holder->watermarkARCam, false);
    com::kelvane::glowtide::SetActive(holder->watermarkARCamLandscape, false);
  }
}

void SponsorLogoSwitch::ShowWatermark() {
  if (SponsorParent* holder = SponsorParent::Find()) {
    const bool portrait = com::kelvane::glowtide::Portrait();
    if (portrait) com::kelvane::glowtide::SetActive(holder->watermarkARCam, true);
    if (com::kelvane::glowtide::Landscape()) com::kelvane::glowtide::SetActive(holder->watermarkARCamLandscape, true);
  }
}

// Scales up the plane that matches the screen and doesn't touch the other, which stays hidden only
// if HideSponsorAR has set it to zero before.
void SponsorLogoSwitch::ShowSponsorAR() {
  com::kelvane::glowtide::SetActive(sponsorLogoARCam, true);
  if (SponsorParent* holder = SponsorParent::Find()) {
    SponsoredPlaneLogoUI* shown = nullptr;
    if (com::kelvane::glowtide::Portrait() && holder->sponsoredLogoArUI) {
      shown = holder->sponsoredLogoArUI.get();
      shown->gameObject().transform().localScale = kPortraitScale;
    } else if (com::kelvane::glowtide::Landscape() && holder->sponsoredLogoLandscapeArUI) {
      shown = holder->sponsoredLogoLandscapeArUI.get();
      shown->gameObject().transform().localScale = kLandscapeScale;
    }
    // Must follow the scaling above, because KeepInView places the plane by its present scale.
    if (shown != nullptr) shown->KeepInView();
  }
  com::kelvane::glowtide::SetActive(sponsorLogoCam, false);
}

void SponsorLogoSwitch::HideSponsorAR() {
  // Stays on here as well: the planes are hidden by zero scale, not by switching their parent
  // object off.
  com::kelvane::glowtide::SetActive(sponsorLogoARCam, true);
  if (SponsorParent* holder = SponsorParent::Find()) {
    // Both planes are reset, which covers a turn of the device between showing and hiding.
    for (SponsoredPlaneLogoUI* p : {holder->sponsoredLogoArUI.get(), holder->sponsoredLogoLandscapeArUI.get()})
      if (p) p->gameObject().transform().localScale = engine::Vec3(0.0f);
  }
  com::kelvane::glowtide::SetActive(sponsorLogoCam, true);
}

void SponsorLogoSwitch::OnStateChange(State state) {
  switch (state) {
    // The plane is already up in the questions and the pre-cache step before a photo, so it is in
    // place when the picture is taken.
    case State::AllowSaveCheck:
    case State::AllowSaveAsk:
    case State::PicturePreCache:
    case State::PictureStart:
      ShowSponsorAR();
      return;
    case State::VideoRecording:
      ShowSponsorAR();
      ShowWatermark();
      return;
    case State::Stickers:
    case State::Sticker:
    case State::AllowSaveCheckForVideo:
    case State::PictureEnd:
    case State::VideoConfirmSave:
    case State::VideoSave:
      HideSponsorAR();
      HideWatermark();
      return;
    // The preview changes nothing and keeps what the state before it set.
    case State::PicturePreview:
      return;
    // Only the watermark is cleared here; the planes keep their scale until a state listed above
    // changes it.
    default:
      HideWatermark();
      return;
  }
}

void SponsorBumperUI::Start() {
  elapsedTime = 0.0f;
  countdownStarted = false;
  state_ = com::kelvane::utils::StateMachine::OnStateChange.Connect(Life(), [this](State s) { OnStateChange(s); });
}

void SponsorBumperUI::OnDestroy() { state_.Reset(); }

void SponsorBumperUI::OnStateChange(State state) {
  // Only a running countdown reacts. Once it has ended or been dropped, a state change has nothing
  // to close.
  if (!countdownStarted || continuePressed) return;
  switch (state) {
    // The screens it is opened over: the sticker screen with its captures, and a game in play.
    case State::AllowSaveCheck:
    case State::AllowSaveAsk:
    case State::AllowSaveError:
    case State::GameInstructions:
    case State::GameStarted:
    case State::GameReposition:
    case State::Reposition:
    case State::Stickers:
    case State::Sticker:
    case State::DownloadStickerPackCheck:
    case State::PicturePreCache:
    case State::PictureStart:
    case State::PictureEnd:
    case State::VideoRecording:
    case State::AllowSaveCheckForVideo:
      return;
    default:
      break;
  }
  // Left standing, it would cover the screen the user was sent to and open the sponsor's page over it.
  engine::log::Info("=>SponsorBumperUI: the app left for another screen; the sponsor's address is not opened");
  // Clearing this stops Update, the only caller here of ContinueToSponsorSite.
  countdownStarted = false;
  com::kelvane::glowtide::SetActive(displayGO, false);
}

// Each call starts a full countdown, even when one is already running. continuePressed has to be
// cleared, since it is still set from the last completed countdown and would block Update.
void SponsorBumperUI::ShowBumper() {
  elapsedTime = 0.0f;
  countdownStarted = true;
  continuePressed = false;
  com::kelvane::glowtide::SetActive(displayGO, true);
  com::kelvane::animation::AnimatorUtils::ShowAnimatonsInObject(&gameObject(), nullptr);
}

void SponsorBumperUI::Update() {
  if (!countdownStarted || continuePressed) return;
  elapsedTime += static_cast<float>(engine::time::DeltaTime());
  const bool done = elapsedTime >= maxTime;
  // Halves round to even, as the count's display rounding does.
  const long n = std::lrint(static_cast<double>(maxTime - elapsedTime));
  // With maxTime 5, an elapsed time of 2.4 leaves 2.6 and shows 3, and 2.5 leaves 2.5 and shows 2.
  // A last frame that overshoots to 5.02 leaves -0.02 and shows 0.
  if (disappearMessage) disappearMessage->text = "The screen will disappear in " + std::to_string(n) + " seconds";
  if (done) ContinueToSponsorSite();
}

void SponsorBumperUI::ContinueToSponsorSite() {
  // Set before the address is checked, so a refused address ends the countdown too and Update
  // doesn't come back here on the next frame.
  continuePressed = true;
  com::kelvane::glowtide::SetActive(displayGO, false);
  // The address is read when the countdown ends, not when the logo is tapped. A missing view or an
  // unset address gives an empty text, which the check below refuses.
  const std::string url = sponsoredLogoUI ? sponsoredLogoUI->sponsorClickthroughURL.value_or("") : "";
  // Only a web address with a host goes to the browser.
  if (!com::kelvane::glowtide::IsWebAddress(url)) {
    engine::log::Error("=>SponsorBumperUI: not opening '" + url + "': only http and https addresses with a host");
    return;
  }
  engine::browser::OpenURL(url);
}
