#pragma once
// What the three notice popups share: a message, a close and a continue
// button, and the show steps. A popup's object stays active; it shows and
// hides through the animators placed under it, and its parent object is the
// layer brought to the front once the popup is up.
#include <functional>
#include <string>

#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/ui/text.hpp"
#include "framework/ui/button_animator.hpp"

namespace com::kelvane::glowtide {

class NotificationPopup : public engine::Component {
 public:
  using Callback = std::function<void()>;

  // Set by the scene.
  engine::Weak<engine::ui::Text> messageText;
  engine::Weak<com::kelvane::animation::ButtonAnimator> closeButton;
  engine::Weak<com::kelvane::animation::ButtonAnimator> continueButton;
  // Makes the panel under the popup, with its animators, the message and the buttons, and sets the three
  // fields above: run by the first show or message, as most sessions show no notice. Until then the popup
  // is hidden and has nothing to hide.
  std::function<void()> buildPanel;

  // Shows the animators; OnShow follows once the show animation has finished.
  void Show();
  void Hide();
  // Reports the notice, plays its sound and brings the popup's layer to the front.
  void OnShow();
  // Hides, with no route and no flag changes; then the popup's own close step, when it has one.
  void OnCloseButtonPress();

 protected:
  void SetMessage(const std::string& message);
  // Hides the animators; `then` runs once the hide animation has finished,
  // unless the popup is gone by then.
  void HideThen(Callback then);
  // The scene sets the buttons after the popup is created, so each popup
  // wires close and its continue handler on its first frame.
  void ConnectButtons(Callback onContinue, Callback onClose = nullptr);
  // Stores "alreadyCollected" = 0 and "ignoreScanning" = 0, each saved, so the
  // scanners take codes again.
  static void RearmScanners();

 private:
  void EnsurePanel();
  void WireButtons();
  engine::Connection closeConnection_;
  engine::Connection continueConnection_;
  Callback onClose_;
  Callback onContinue_;
  bool started_ = false;  // its first frame has wired (or asked to wire) the buttons
};

}  // namespace com::kelvane::glowtide
