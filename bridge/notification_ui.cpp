/*
 * Shows a day-of-show notice and, once its continue button is pressed, hides the popup and asks
 * the deep linker for the day-of-show route.
 */
#include "bridge/notification_ui.hpp"

#include "bridge/deep_linker.hpp"
#include "engine/log.hpp"
#include "framework/state/state_machine.hpp"

namespace com::kelvane::glowtide {

namespace {
using State = ApplicationStates::State;

bool InDayOfShowStates() {
  const auto* machine = com::kelvane::utils::StateMachine::Instance();
  if (machine == nullptr) return false;
  const auto state = static_cast<int>(machine->currentState());
  // A numeric range check: every state numbered from DayOfShow to DayOfShowStarted counts, so
  // renumbering the enum changes the answer.
  return state >= static_cast<int>(State::DayOfShow) && state <= static_cast<int>(State::DayOfShowStarted);
}
}  // namespace

void NotificationUI::Start() {
  ConnectButtons([this] { OnContinueButtonPress(); });
}

void NotificationUI::ShowNotificationWithDeepLink(const std::string& message, const std::string& contentId) {
  SetMessage(message);
  deepLinkContentId = contentId;
  Show();
}

void NotificationUI::Show() {
  engine::log::Info("=>NotificationUI::Show");
  // Only logs; the popup is shown in these states as well.
  if (InDayOfShowStates()) engine::log::Info("=>NotificationUI::Show, not really meant to show this here");
  NotificationPopup::Show();
}

void NotificationUI::OnContinueButtonPress() {
  HideThen([] {
    // With no linker the popup just hides.
    if (DeepLinker* linker = DeepLinker::Instance()) linker->StartDeepLinkToDOS();
  });
}

}  // namespace com::kelvane::glowtide
