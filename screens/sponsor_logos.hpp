// The sponsor logos: a tappable logo on the sticker screen (the 2D view), two logo planes in the AR camera's
// own image (portrait and landscape) that are scaled up only while a photo or video is taken, the switch
// that does that and shows the AR camera's watermark while a video records, and the bumper that counts down
// before opening the sponsor's address. All hang under the holder on "Sponsor LOGO Cam".
//
// The engine draws meshes in flat colour, so each logo plane shows its logo as the sprite of a sprite
// renderer, the plane's material. That renderer sits on a child of the plane, which undoes the plane's
// stretched shown scale so the logo keeps its picture's proportions in photos and videos.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "capture/view_spot.hpp"
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/render/renderer.hpp"
#include "engine/routine.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/button_animator.hpp"

namespace engine::ui {
class Image;
class Text;
struct Sprite;
}  // namespace engine::ui

class SponsorBumperUI;

namespace com::kelvane::glowtide {

struct BundleMeta;
struct PackConfig;

// Only http and https addresses that name a host are opened or fetched.
bool IsWebAddress(std::string_view url);

// What the 2D view and the AR logo planes share.
class SponsorView : public engine::Component {
 public:
  engine::Weak<engine::GameObject> sponsorButton;
  // None until set; an unset address differs from an empty one.
  std::optional<std::string> sponsorClickthroughURL;
  std::optional<std::string> sponsorTitle;
  std::optional<std::string> sponsorStickerImageURL;
  engine::Weak<engine::ui::Image> thumb;
  engine::Weak<engine::GameObject> title;
  engine::Weak<animation::ButtonAnimator> ba;
  engine::Weak<SponsorBumperUI> sponsorBumperUI;

  void Hide();
  void ShowSponsorButton();
  void SetThumb(std::shared_ptr<engine::ui::Sprite> sprite);
  void ShowStickers();
  void LoadSponsorImage();
  // The three texts at once, as the content loader hands them over.
  void SetSponsor(std::string clickthrough, std::string titleText, std::string imageUrl);

 protected:
  void Start() override;
  void OnDestroy() override;
  // The reaction of both views to a state: `show` in the sticker states and the photo's end.
  void HandleState(utils::State state, const std::function<void()>& show);
  engine::Connection state_;
};

class SponsoredLogoUI : public SponsorView {
 public:
  void ShowSponsorLogo();
  void ShowIndividualStickerSponsorLogo();
  void OnClick();
  void GameSponsorClick();

 protected:
  void Start() override;

 private:
  engine::Routine DownloadLogo();
  // The routine's work: the button off, the picture asked of the image loader for this view and the AR ones.
  void FetchSponsorLogo();
  engine::Connection click_;
};

class SponsoredPlaneLogoUI : public SponsorView {
 public:
  engine::Weak<engine::render::SpriteRenderer> sponsorMaterial;
  // Width over height of the plane's box (its unit square) at the scale the switch shows it at.
  float boxAspect = 1.0f;
  // Where the shown box's top-right corner stands in the AR camera's image.
  ViewSpot spot;

  void ShowSponsorLogo();
  void SetLogoSponsorSprite(const engine::render::SpriteRef& sprite);
  void ShowIndividualStickerSponsorLogo();
  // Places the plane, at its shown scale, on its spot.
  void KeepInView();

 protected:
  void Start() override;

 private:
  engine::Routine DownloadLogo();
  // Fits the material's sprite, in its own shape, into the plane's box against the box's top-right corner.
  void FitLogo();
};

}  // namespace com::kelvane::glowtide

class SponsorParent : public engine::Component {
 public:
  engine::Weak<SponsorBumperUI> sponsorBumperUI;
  engine::Weak<com::kelvane::glowtide::SponsoredLogoUI> sponsoredLogoUI;
  engine::Weak<com::kelvane::glowtide::SponsoredPlaneLogoUI> sponsoredLogoArUI;
  engine::Weak<com::kelvane::glowtide::SponsoredPlaneLogoUI> sponsoredLogoLandscapeArUI;
  engine::Weak<engine::GameObject> watermarkARCam;
  engine::Weak<engine::GameObject> watermarkARCamLandscape;
  engine::render::SpriteRef blankSponsor;

  // The holder on "Sponsor LOGO Cam", none when the scene has none.
  static SponsorParent* Find();
  // The content loader's choice for a placed sticker: its own sponsor, else its pack's (`pack` may be none).
  void ShowContentSponsor(const com::kelvane::glowtide::BundleMeta& meta, const com::kelvane::glowtide::PackConfig* pack);
};

class SponsorLogoSwitch : public engine::Component {
 public:
  static constexpr engine::Vec3 kPortraitScale{2.907689f, 0.7269222f, 0.7269222f};
  static constexpr engine::Vec3 kLandscapeScale{1.474101f, 0.3685251f, 0.3685251f};

  engine::Weak<engine::GameObject> sponsorLogoARCam;
  engine::Weak<engine::GameObject> sponsorLogoCam;

  void HideWatermark();
  void ShowWatermark();
  void HideSponsorAR();
  void ShowSponsorAR();
  void OnStateChange(com::kelvane::utils::State state);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Connection state_;
};

class SponsorBumperUI : public engine::Component {
 public:
  float elapsedTime = 0.0f;
  float maxTime = 5.0f;
  bool countdownStarted = false;
  bool continuePressed = false;
  engine::Weak<com::kelvane::glowtide::SponsoredLogoUI> sponsoredLogoUI;
  engine::Weak<engine::ui::Text> disappearMessage;
  engine::Weak<engine::GameObject> displayGO;

  void ShowBumper();
  void ContinueToSponsorSite();

 protected:
  void Start() override;
  void OnDestroy() override;
  void Update() override;

 private:
  // The app taken to another screen (a host's link, a configuration) ends the countdown unopened.
  void OnStateChange(com::kelvane::utils::State state);
  engine::Connection state_;
};
