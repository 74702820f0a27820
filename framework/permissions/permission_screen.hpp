#pragma once
// What the camera and save permission screens share: a request message with continue and cancel, an error
// message with cancel and settings, shown and hidden through the animators under the screen's object.
// The screen's own object stays active (its routines outlive a hide); the animators sit below it.
#include <functional>
#include <initializer_list>
#include <string_view>

#include "engine/event.hpp"
#include "engine/object.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/button_animator.hpp"

namespace com::kelvane::glowtide {

class PermissionScreen : public engine::Component {
 public:
  struct Fields {
    engine::Weak<com::kelvane::animation::ButtonAnimator> continueButton;
    engine::Weak<com::kelvane::animation::ButtonAnimator> cancelButton;
    engine::Weak<com::kelvane::animation::ButtonAnimator> settingsButton;
    engine::Weak<engine::GameObject> allowMsg;
    engine::Weak<engine::GameObject> errorMsg;
  };

  engine::Weak<com::kelvane::animation::ButtonAnimator> continueButton;
  engine::Weak<com::kelvane::animation::ButtonAnimator> cancelButton;
  engine::Weak<com::kelvane::animation::ButtonAnimator> settingsButton;
  engine::Weak<engine::GameObject> allowMsg;
  engine::Weak<engine::GameObject> errorMsg;

  // Builds the parts under the screen's object, for a screen made without them.
  using Parts = std::function<Fields(engine::GameObject& screen)>;

  explicit PermissionScreen(const Fields& fields);
  // Made without its parts: EnsureParts builds them when the screen is first about to be needed.
  explicit PermissionScreen(Parts parts) : PermissionScreen(Fields{}) { parts_ = std::move(parts); }

  // Deactivates the three buttons and both messages.
  void HideContent();
  // The same for parts built by EnsureParts that nothing has shown since.
  void HideUnshownParts() {
    if (!partsShown_) HideContent();
  }
  // The request screen: continue, cancel and the request message.
  void ShowAllow();
  // The error screen: cancel, settings and the error message.
  void ShowError();
  void Hide();

 protected:
  static void RequestState(com::kelvane::utils::State state);
  // "True" or "False", as the answer logs write them.
  static const char* TrueFalse(bool b) { return b ? "True" : "False"; }
  void ConnectButtons(std::function<void()> onContinue, std::function<void()> onCancel,
                      std::function<void()> onSettings);
  void DisconnectButtons();
  bool PartsPending() const { return static_cast<bool>(parts_); }
  // Builds the parts if they are still to come; they start in the next pass of starts, hidden by its end,
  // as parts built with the screen are by its own start.
  void EnsureParts();
  // The parts have just been built (their buttons can be bound).
  virtual void OnPartsBuilt() {}

  // One OS request per shown request screen: a second continue before the answer would give a second
  // answer and run the rest of the flow twice. False (logged) while a request is pending.
  bool BeginRequest(std::string_view who);
  bool RequestPending() const { return requestPending_; }

 private:
  void Reveal(std::initializer_list<engine::GameObject*> parts);
  engine::Connection continue_;
  engine::Connection cancel_;
  engine::Connection settings_;
  bool requestPending_ = false;
  Parts parts_;
  bool partsShown_ = false;
};

}  // namespace com::kelvane::glowtide
