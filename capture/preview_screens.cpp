/*
 * Shows a captured photo as a thumbnail and grows it into a full-screen preview and back, and
 * shows the video panels according to the application state. A photo enters through the two
 * SetThumbTexture methods, each making its own sprite copy. AnimateIn then starts the preview on
 * the thumbnail's place and grows it to the size Fit computed; AnimateOut returns it there and
 * moves the state machine to PictureEnd. Tweens are killed by their target object, so a new
 * movement can replace one under way. The panels listen for state changes, and their buttons raise
 * events or request the next state.
 */
#include "capture/preview_screens.hpp"

#include <algorithm>
#include <memory>

#include "engine/log.hpp"
#include "engine/tween.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/ui/animator_utils.hpp"

namespace com::kelvane::glowtide {

using animation::AnimatorUtils;
using utils::State;
using utils::StateMachine;

namespace {
// The whole texture as a sprite pivoted at its centre.
std::shared_ptr<engine::ui::Sprite> WholeSprite(const engine::render::TextureRef& image) {
  // Dereferences the image unchecked: both callers turn away a null or empty texture first.
  auto sprite = std::make_shared<engine::ui::Sprite>();
  sprite->width = image->width;
  sprite->height = image->height;
  sprite->pivot = engine::Vec2(0.5f, 0.5f);
  // A copy: the capture texture is released and refilled by later photos.
  sprite->texture = std::make_shared<const engine::image::Texture>(*image);
  return sprite;
}

// Does nothing when there is no state machine instance.
void ChangeState(State s) {
  if (auto* machine = StateMachine::Instance()) machine->ChangeState(s);
}
}  // namespace

void PicturePreviewThumb::Awake() { thumb = gameObject().GetComponent<engine::ui::Image>(); }

// The Empty check must precede the division by height. Changing the size moves the edges about the
// pivot, so the position shifts to hold the top-left corner. With fitSide 200, a 1200x900 photo
// gives 200x150; coming from 150x200 with a centred pivot, the shift is (25, 25), which leaves the
// left and top edges where they were.
void PicturePreviewThumb::SetThumbTexture(const engine::render::TextureRef& image) {
  if (!image || image->Empty()) return;
  aspectRatio = static_cast<float>(image->width) / static_cast<float>(image->height);
  if (thumb) thumb->sprite = WholeSprite(image);
  if (fitSide <= 0.0f) return;
  if (auto* rt = engine::ui::RectTransform::Of(gameObject())) {
    const engine::Vec2 size = rt->sizeDelta, pivot = rt->pivot, at = rt->anchoredPosition();
    const engine::Vec2 fitted = aspectRatio >= 1.0f ? engine::Vec2(fitSide, fitSide / aspectRatio)
                                                    : engine::Vec2(fitSide * aspectRatio, fitSide);
    rt->sizeDelta = fitted;
    rt->SetAnchoredPosition(at + engine::Vec2((fitted.x - size.x) * pivot.x, (size.y - fitted.y) * (1.0f - pivot.y)));
  }
}

// Safe to repeat: each reference is looked up only while unset. The back button's home is recorded
// once, before Fit first moves it, so later offsets start from the built place and don't add up.
void FullScreenPicturePreview::Bind() {
  if (!rt) rt = engine::ui::RectTransform::Of(gameObject());
  if (!parentRT)
    if (engine::Transform* parent = gameObject().transform().parent())
      parentRT = engine::ui::RectTransform::Of(parent->gameObject());
  if (!overlayCG && overlay) overlayCG = overlay->GetComponent<engine::ui::CanvasGroup>();
  if (!backHome_ && backButton)
    if (auto* back = engine::ui::RectTransform::Of(backButton->gameObject())) backHome_ = back->anchoredPosition();
}

void FullScreenPicturePreview::Hidden() {
  Close();
  if (!thumbRT) engine::log::Error("thumbRT must be set");
}

// Clearing grown_ keeps a later Apply from refitting or regrowing a closed preview. The object and
// the overlay are separate tween targets, so each is killed.
void FullScreenPicturePreview::Close() {
  Bind();
  grown_ = false;
  engine::tween::Kill(gameObject());
  if (overlay) engine::tween::Kill(*overlay);
  SetBackdrop(0.0f);
  if (backButton) backButton->gameObject().SetActive(false);
  if (overlay) overlay->SetActive(false);
}

void FullScreenPicturePreview::Start() {
  Bind();
  FollowsScreenShape::Start();
  if (backButton) back_ = backButton->OnClickFinished.Connect(Life(), [this] { OnBackButtonPress(); });
}

void FullScreenPicturePreview::OnDestroy() { back_.Reset(); }

void FullScreenPicturePreview::SetBackdrop(float alpha) {
  if (overlayCG) overlayCG->alpha = alpha;
}

// Without a parent rectangle nothing changes, not even the sprite, as there is no area to fit to.
void FullScreenPicturePreview::SetThumbTexture(const engine::render::TextureRef& image) {
  Bind();
  if (!image || image->Empty() || !parentRT) return;
  const float r = static_cast<float>(image->width) / static_cast<float>(image->height);
  aspectRatioThumb = r;
  if (preview) preview->sprite = WholeSprite(image);
  aspectRatioPreview = r;
  Fit();
}

// The height fills the parent less the margins, and the width follows the aspect. In a 1000x2000
// parent with margin 50, an aspect of 0.75 gives 1425x1900 and marginR -212.5, so the back button
// moves 212.5 right to stay on the screen. An aspect of 0.5 gives a width of 950 and marginR 25,
// and the button stays at its home.
void FullScreenPicturePreview::Fit() {
  if (!parentRT) return;
  const engine::Rect parent = parentRT->rect();
  const float r = aspectRatioPreview;
  const float hp = parent.height - 2.0f * margin;
  marginR = (parent.width - hp * r) * 0.5f;
  marginT = margin;
  size = engine::Vec2(hp * r, hp);
  fittedTo_ = engine::Vec2(parent.width, parent.height);
  // Grown, the preview's left edge stands marginR from the parent's.
  if (backHome_ && backButton)
    if (auto* back = engine::ui::RectTransform::Of(backButton->gameObject()))
      back->SetAnchoredPosition(*backHome_ + engine::Vec2(std::max(0.0f, -marginR), 0.0f));
}

// Needs rt and thumbRT set; callers check both. The pivot difference is scaled by the thumbnail's
// size: for a 150x200 thumbnail pivoted at (0, 0) and a preview pivoted at (1, 1), the result lies
// (150, 200) from the thumbnail's position. Local positions are used directly, so both must share
// one parent space.
engine::Vec2 FullScreenPicturePreview::ThumbPlace() const {
  // The thumbnail's transform is brought up to date first: the screen may have turned since it was placed.
  thumbRT->SyncTransform();
  const engine::Vec3 at = thumbRT->gameObject().transform().localPosition;
  return engine::Vec2(at.x, at.y) + (engine::Vec2(rt->pivot) - engine::Vec2(thumbRT->pivot)) * thumbRT->sizeDelta;
}

void FullScreenPicturePreview::ResetPosition() {
  Bind();
  if (!rt || !thumbRT) return;
  rt->sizeDelta = thumbRT->sizeDelta;
  const engine::Vec2 at = ThumbPlace();
  rt->gameObject().transform().localPosition = {at.x, at.y, 0.0f};
  SetBackdrop(0.0f);
}

void FullScreenPicturePreview::AnimateIn() {
  ResetPosition();
  // The screen may have turned since the photo was taken.
  Fit();
  if (overlay) overlay->SetActive(true);
  engine::tween::Kill(gameObject());
  if (overlay) engine::tween::Kill(*overlay);
  if (!rt) return;
  if (overlayCG) engine::tween::Fade(*overlayCG, 1.0f, speedIn).SetEase(easeIn).SetDelay(delay);
  BeginGrow(delay);
}

// Size and position share duration, ease and delay so that they move as one. The back button
// appears only on completion, which Apply reads as the sign that growing is over.
void FullScreenPicturePreview::BeginGrow(float delaySeconds) {
  grown_ = true;
  engine::tween::SizeDelta(*rt, size, speedIn).SetEase(easeIn).SetDelay(delaySeconds);
  const engine::Weak<FullScreenPicturePreview> self(this);
  engine::tween::AnchorPos(*rt, engine::Vec2(-marginR, -marginT), speedIn)
      .SetEase(easeIn)
      .SetDelay(delaySeconds)
      .OnComplete([self] {
        if (self && self->backButton) self->backButton->gameObject().SetActive(true);
      });
}

void FullScreenPicturePreview::Apply() {
  Seen();
  Bind();
  if (!grown_ || !parentRT || !rt) return;
  const engine::Rect parent = parentRT->rect();
  if (engine::Vec2(parent.width, parent.height) == fittedTo_) return;
  Fit();
  if (backButton && backButton->gameObject().activeSelf()) {
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(engine::Vec2(-marginR, -marginT));
    return;
  }
  // Still growing: on from where it stands to the new place.
  engine::tween::Kill(gameObject());
  BeginGrow(0.0f);
}

// From here Apply no longer refits, since grown_ is cleared.
void FullScreenPicturePreview::AnimateOut() {
  Bind();
  grown_ = false;
  if (backButton) backButton->gameObject().SetActive(false);
  engine::tween::Kill(gameObject());
  if (!rt || !thumbRT) return;
  engine::tween::SizeDelta(*rt, thumbRT->sizeDelta, speedOut).SetEase(easeOut).SetDelay(delay);
  if (overlayCG) engine::tween::Fade(*overlayCG, 0.0f, speedIn).SetEase(easeIn).SetDelay(delay);
  const engine::Vec3 at = rt->gameObject().transform().localPosition;
  const engine::Vec2 from(at.x, at.y);
  const engine::Weak<FullScreenPicturePreview> self(this);
  // Heads for the thumbnail's place as it is at each step, so a turn on the way still ends on it.
  engine::tween::Value(0.0f, 1.0f, speedOut,
                       [self, from](float t) {
                         // The start is fixed while the end is recomputed: from (0, 0) towards
                         // (100, -200), t = 0.5 gives (50, -100). OutBack passes 1 before
                         // settling, so the preview briefly overshoots the thumbnail.
                         if (!self || !self->rt || !self->thumbRT) return;
                         const engine::Vec2 p = from + (self->ThumbPlace() - from) * t;
                         self->rt->gameObject().transform().localPosition = {p.x, p.y, 0.0f};
                       })
      .SetEase(easeOut)
      .SetDelay(delay)
      .SetTarget(gameObject())
      .OnComplete([self] {
        // The state advances even if the preview is gone by now; only hiding the overlay needs it.
        ChangeState(State::PictureEnd);
        if (self && self->overlay) self->overlay->SetActive(false);
      });
}

// Starts hidden without asking for the current state: a panel created while its state is already
// current stays hidden until Show is called or that state is announced again.
void StatePanel::Awake() {
  AnimatorUtils::HideAnimationsInObject(&gameObject(), nullptr);
  state_ = StateMachine::OnStateChange.Connect(Life(), [this](State s) {
    if (s == shownIn_)
      Show();
    else
      Hide();
  });
}

void StatePanel::OnDestroy() { state_.Reset(); }

void StatePanel::Show() { AnimatorUtils::ShowAnimatonsInObject(&gameObject(), nullptr); }

void StatePanel::Hide() { AnimatorUtils::HideAnimationsInObject(&gameObject(), nullptr); }

// Dismissing hides the panel at once, ahead of any state change; saving leaves it up and only
// tells the listeners.
void VideoPreviewUI::Start() {
  if (xButton) x_ = xButton->OnClickFinished.Connect(Life(), [this] {
    Hide();
    if (OnDismissSelected.HasListeners()) OnDismissSelected.Raise();
  });
  if (saveButton) save_ = saveButton->OnClickFinished.Connect(Life(), [this] {
    if (OnSaveSelected.HasListeners()) OnSaveSelected.Raise();
  });
}

void VideoConfirmSaveUI::Start() {
  if (yesButton)
    yes_ = yesButton->OnClickFinished.Connect(Life(), [this] {
      // Taken before the state change, because that change is what releases it through the
      // listener below; taken afterwards, it could be held on until some later change.
      confirmed_.emplace();
      ChangeState(State::VideoSave);
    });
  saving_ = StateMachine::OnStateChange.Connect(Life(), [this](State) { confirmed_.reset(); });
  if (noButton) no_ = noButton->OnClickFinished.Connect(Life(), [] { ChangeState(State::Sticker); });
}

}  // namespace com::kelvane::glowtide
