#pragma once
// The small screens of the capture flow: the photo thumbnail, the full-screen photo preview that grows out
// of it, and the video preview, converting and save-confirmation panels, each shown in its own state.
// The engine has no aspect-ratio fitter: the ratio a fitter would hold is kept as a plain value.
#include <optional>

#include "engine/ease.hpp"
#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/media/media_work.hpp"
#include "engine/object.hpp"
#include "engine/render/texture.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/button_animator.hpp"
#include "framework/ui/follows_screen_shape.hpp"

namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace engine::ui

namespace com::kelvane::glowtide {

class PicturePreviewThumb : public engine::Component {
 public:
  float aspectRatio = 1.0f;
  engine::Weak<engine::ui::Image> thumb;
  // Above 0: the rectangle takes the photo's aspect within a square of this side, its top-left corner kept,
  // so a photo taken sideways gets a wide thumbnail instead of a small one letterboxed in an upright box.
  float fitSide = 0.0f;

  void SetThumbTexture(const engine::render::TextureRef& image);

 protected:
  void Awake() override;
};

class FullScreenPicturePreview : public com::kelvane::ui::FollowsScreenShape {
 public:
  engine::Weak<engine::GameObject> overlay;
  engine::Weak<animation::ButtonAnimator> backButton;
  engine::Weak<engine::ui::RectTransform> thumbRT;
  float aspectRatioThumb = 1.0f;
  float aspectRatioPreview = 1.0f;
  engine::Weak<engine::ui::Image> preview;
  engine::Weak<engine::ui::RectTransform> rt;
  engine::Weak<engine::ui::RectTransform> parentRT;
  engine::Weak<engine::ui::CanvasGroup> overlayCG;
  engine::Vec2 size{0.0f, 0.0f};
  float speedIn = 0.3f;
  float speedOut = 0.3f;
  float delay = 0.1f;
  float margin = 50.0f;
  float marginR = 0.0f;
  float marginT = 0.0f;
  engine::Ease easeIn = engine::Ease::OutBack;
  engine::Ease easeOut = engine::Ease::OutBack;

  void SetThumbTexture(const engine::render::TextureRef& image);
  void ResetPosition();
  void AnimateIn();
  void AnimateOut();
  void OnBackButtonPress() { AnimateOut(); }
  // The state it is created in, once the scene has set its references: backdrop clear, overlay and back
  // button hidden ("thumbRT must be set" logged when the thumbnail is missing).
  void Hidden();
  // Gone at once, whatever it was doing: backdrop clear, overlay and back button hidden. A state that takes
  // over from the open preview must not leave its backdrop over the screen, catching every touch.
  void Close();
  // Turned or resized while open, the grown preview fits the new screen at once (a grow under way heads
  // there).
  void Apply() override;

 protected:
  // The back button is bound when the preview first shows: the capture screen keeps it inactive until then.
  void Start() override;
  void OnDestroy() override;

 private:
  // Its own, its parent's and the backdrop's parts, taken once they can be: the preview may be used before
  // its first frame.
  void Bind();
  void SetBackdrop(float alpha);
  // The grown size and offsets for the photo's aspect in the parent as it is now, and the back button
  // within the part of it on the screen: a photo wider than the screen's shape overhangs both sides.
  void Fit();
  // Where the preview's pivot stands when it covers the thumbnail as the thumbnail is laid out now: the
  // two need not pivot on the same point.
  engine::Vec2 ThumbPlace() const;
  void BeginGrow(float delaySeconds);
  engine::Connection back_;
  engine::Vec2 fittedTo_{0.0f, 0.0f};     // the parent's size that size and the margins were made for
  std::optional<engine::Vec2> backHome_;  // the back button's place in the preview as built
  bool grown_ = false;                    // growing or grown, until it shrinks
};

// A panel shown in one application state and hidden in every other.
class StatePanel : public engine::Component {
 public:
  void Show();
  void Hide();

 protected:
  explicit StatePanel(utils::State shownIn) : shownIn_(shownIn) {}
  void Awake() override;
  void OnDestroy() override;

 private:
  utils::State shownIn_;
  engine::Connection state_;
};

class VideoPreviewUI : public StatePanel {
 public:
  using SaveSelected = engine::Event<>;
  using DismissSelected = engine::Event<>;

  engine::Weak<animation::ButtonAnimator> xButton;
  engine::Weak<animation::ButtonAnimator> saveButton;
  SaveSelected OnSaveSelected;
  DismissSelected OnDismissSelected;

  VideoPreviewUI() : StatePanel(utils::State::VideoPreview) {}

 protected:
  void Start() override;

 private:
  engine::Connection x_;
  engine::Connection save_;
};

class VideoConvertingUI : public StatePanel {
 public:
  VideoConvertingUI() : StatePanel(utils::State::VideoConvertingPreview) {}
};

class VideoConfirmSaveUI : public StatePanel {
 public:
  engine::Weak<animation::ButtonAnimator> yesButton;
  engine::Weak<animation::ButtonAnimator> noButton;

  VideoConfirmSaveUI() : StatePanel(utils::State::VideoConfirmSave) {}

 protected:
  void Start() override;

 private:
  engine::Connection yes_;
  engine::Connection no_;
  engine::Connection saving_;
  // From the yes until the save state begins (which takes the video's work over), so a quit in between
  // still saves the video.
  std::optional<engine::media::MediaWork> confirmed_;
};

}  // namespace com::kelvane::glowtide
