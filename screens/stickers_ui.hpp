#pragma once
// The sticker screen (scene object "Stickers"): the pack title, the back button, the sticker rail, the
// capture-mode selector, the placement instructions and the download prompt area. It owns the states
// StickersInstructions, Stickers, Sticker, PictureEnd and DownloadStickerPackCheck: once after each
// configuration it first sends the user through the intro, then waits for the AR anchor with only the
// back button up, and moves on to the rail one end of frame after the anchor stands.
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "framework/state/state_machine.hpp"

namespace engine::ui {
class Text;
}

namespace com::kelvane::animation {
class AnimatorBase;
class ButtonAnimator;
}  // namespace com::kelvane::animation

namespace com::kelvane::glowtide {

class StickersCarousel;

class StickersUI : public engine::Component {
 public:
  engine::Weak<engine::ui::Text> packTitleText;
  engine::Weak<com::kelvane::animation::AnimatorBase> backButtonAnimator;
  engine::Weak<com::kelvane::animation::ButtonAnimator> backButton;
  engine::Weak<engine::GameObject> stickersCarousel;
  // The capture screen's photo/video switch, handed over by each camera scene as it is built.
  engine::Weak<engine::GameObject> captureModeSelector;
  engine::Weak<engine::GameObject> instructions;
  engine::Weak<engine::GameObject> touchBlocker;
  engine::Weak<engine::GameObject> downloadStickers;

  void ShowStickers();
  // Leaves the panel, title and back button up without the rail; the data manager calls it when a
  // confirmed download passes its connection check.
  void HideStickers();
  void ShowDownloadUI();
  void ShowInstructions();
  void ShouldShowInstructions();
  void ChangeToStickers();
  void Hide();
  void ForceHide();
  void HideContent();
  void OnBackButtonPress();
  void OnStickersButtonPress();
  void OnAnchorChanged(engine::GameObject* anchor);
  void OnStateChange(utils::State state);

 protected:
  void Awake() override;
  // The scene sets the back button after creation, so it is wired on the first frame.
  void Start() override;
  void OnDestroy() override;

 private:
  StickersCarousel* Rail() const;
  void LeaveAnEmptyDownloadCheck();
  engine::Routine ChangeToStickersAtEndOfFrame();

  engine::Connection stateConnection_;
  engine::Connection anchorConnection_;
  engine::Connection backConnection_;
};

}  // namespace com::kelvane::glowtide
