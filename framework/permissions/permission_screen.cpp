#include "framework/permissions/permission_screen.hpp"

#include <string>

#include "engine/log.hpp"
#include "framework/ui/animator_utils.hpp"

namespace com::kelvane::glowtide {

using com::kelvane::animation::AnimatorUtils;
using com::kelvane::animation::ButtonAnimator;

namespace {
engine::GameObject* ObjectOf(const engine::Weak<ButtonAnimator>& button) {
  return button ? &button->gameObject() : nullptr;
}

engine::Connection Bind(const engine::Weak<ButtonAnimator>& button, std::function<void()> handler) {
  // A missing button or an empty handler leaves that button unconnected instead of failing, so a
  // screen can do without some parts.
  if (!button || !handler) return {};
  return button->OnClickFinished.Connect(std::move(handler));
}
}  // namespace

PermissionScreen::PermissionScreen(const Fields& fields)
    : continueButton(fields.continueButton),
      cancelButton(fields.cancelButton),
      settingsButton(fields.settingsButton),
      allowMsg(fields.allowMsg),
      errorMsg(fields.errorMsg) {}

namespace {
// Started after the parts built before it, in the same pass: hides them as the screen's own start does,
// unless the screen has shown them since (a save asked for in the frame they were built).
class PartsHidden : public engine::Component {
 public:
  explicit PartsHidden(PermissionScreen& screen) : screen_(&screen) {}

 protected:
  void Start() override {
    if (screen_) screen_->HideUnshownParts();
  }

 private:
  engine::Weak<PermissionScreen> screen_;
};
}  // namespace

void PermissionScreen::EnsureParts() {
  if (!parts_) return;
  const Parts build = std::move(parts_);
  parts_ = nullptr;
  partsShown_ = false;
  const Fields fields = build(gameObject());
  continueButton = fields.continueButton;
  cancelButton = fields.cancelButton;
  settingsButton = fields.settingsButton;
  allowMsg = fields.allowMsg;
  errorMsg = fields.errorMsg;
  gameObject().AddComponent<PartsHidden>(*this);
  OnPartsBuilt();
}

// Only queues the change: the machine applies it at the end of a frame, so the code right after a
// call still runs in the old state.
void PermissionScreen::RequestState(com::kelvane::utils::State state) {
  // A state machine that is gone has logged why.
  if (auto* machine = com::kelvane::utils::StateMachine::Instance()) machine->ChangeState(state);
}

void PermissionScreen::HideContent() {
  for (engine::GameObject* go :
       {ObjectOf(continueButton), ObjectOf(cancelButton), ObjectOf(settingsButton), allowMsg.get(), errorMsg.get()})
    if (go != nullptr) go->SetActive(false);
}

void PermissionScreen::Hide() {
  HideContent();
  AnimatorUtils::HideAnimationsInObject(&gameObject(), nullptr);
}

void PermissionScreen::ShowAllow() {
  HideContent();
  // A fresh request screen may ask again.
  requestPending_ = false;
  Reveal({ObjectOf(continueButton), ObjectOf(cancelButton), allowMsg.get()});
}

void PermissionScreen::ShowError() {
  HideContent();
  // The earlier request was answered; the error screen's cancel must not wait for it.
  requestPending_ = false;
  Reveal({ObjectOf(cancelButton), ObjectOf(settingsButton), errorMsg.get()});
}

void PermissionScreen::Reveal(std::initializer_list<engine::GameObject*> parts) {
  partsShown_ = true;
  for (engine::GameObject* go : parts)
    if (go != nullptr) go->SetActive(true);
  AnimatorUtils::ShowAnimatonsInObject(&gameObject(), nullptr);
}

void PermissionScreen::ConnectButtons(std::function<void()> onContinue, std::function<void()> onCancel,
                                      std::function<void()> onSettings) {
  continue_ = Bind(continueButton, std::move(onContinue));
  cancel_ = Bind(cancelButton, std::move(onCancel));
  settings_ = Bind(settingsButton, std::move(onSettings));
}

void PermissionScreen::DisconnectButtons() {
  continue_.Reset();
  cancel_.Reset();
  settings_.Reset();
}

bool PermissionScreen::BeginRequest(std::string_view who) {
  if (requestPending_) {
    engine::log::Info("=>" + std::string(who) + ", a permission request is already pending; this tap is ignored");
    return false;
  }
  // Stays set after the answer too; only ShowAllow clears it. Of two quick taps on continue, the
  // first returns true and sends the request, the second logs and returns false.
  requestPending_ = true;
  return true;
}

}  // namespace com::kelvane::glowtide
