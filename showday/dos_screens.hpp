#pragma once
// The screens around the two trigger experiences: the day-of-show intro, the scanning instructions, the
// main overlay and the end screen; the marker intro and instructions; and the receiver of day-of-show
// content's animation events. Each follows the application state and shows or hides through the
// animators under its object.
#include <functional>
#include <string>
#include <vector>

#include "engine/event.hpp"
#include "engine/object.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/button_animator.hpp"

namespace com::kelvane::glowtide {

class DosScreen : public engine::Component {
 public:
  using Button = engine::Weak<com::kelvane::animation::ButtonAnimator>;
  void Show();
  void Hide();

 protected:
  void Awake() override;
  void OnDestroy() override;
  virtual void OnStateChange(utils::State state) = 0;
  // Hides, then runs `then` once hidden.
  void HideThen(std::function<void()> then);
  // Binds a button's click to `action` for the life of this screen.
  void Bind(const Button& button, std::function<void()> action);

 private:
  engine::Connection stateConnection_;
  std::vector<engine::Connection> buttonConnections_;
};

class DOSIntroUI : public DosScreen {
 public:
  Button continueButton, cancelButton;
  engine::Weak<engine::GameObject> introScreen, overlay;

  void OnContinueButtonPress();
  void OnCancelButtonPress();
  void CloseApp();

 protected:
  void Start() override;
  void OnStateChange(utils::State state) override;
};

class DOSIntructionsUI : public DosScreen {
 public:
  engine::Weak<engine::GameObject> instructionsRect, instructionsText;
  // Switched on again by the popups that return to the scanner.
  engine::Weak<engine::GameObject> instructions;
  bool isLandscape = false;

  void OnBackButtonPress();

 protected:
  void OnStateChange(utils::State state) override;
};

class DOSMainUI : public DosScreen {
 public:
  engine::Weak<engine::GameObject> collectedPopup, currentCollectionPopup, awardPopup;
  engine::Weak<engine::GameObject> screenCollectedPopup, screenCurrentCollectionPopup, screenAwardPopup;
  // Switched off while a collection chain runs.
  engine::Weak<engine::GameObject> closeButton;

  void ReturnToLobby();
  void GoToLobby();

 protected:
  void OnStateChange(utils::State state) override;
};

class DOSEndScreenUI : public DosScreen {
 public:
  Button feedButton;

  void OnFeedButtonPress();
  void ARExperienceHasEnded() { Show(); }

 protected:
  void Start() override;
  void OnStateChange(utils::State state) override;
};

class MarkersIntroUI : public DosScreen {
 public:
  Button continueButton, cancelButton;
  engine::Weak<engine::GameObject> introScreen, overlay;

  void OnContinueButtonPress();
  void OnCancelButtonPress();

 protected:
  void Start() override;
  void OnStateChange(utils::State state) override;
};

class MarkersIntructionsUI : public DosScreen {
 public:
  engine::Weak<engine::GameObject> instructionsRect, instructionsText;
  engine::Weak<engine::GameObject> instructionsGO;
  bool isLandscape = false;

  void HideInstructions();
  void OnBackButtonPress();

 protected:
  void OnStateChange(utils::State state) override;
};

class DOSAnimationEventUnlock : public engine::Component {
 public:
  std::vector<std::function<void()>> IndexedEvents;
  std::string ContentIdToUnlock;

  void UnlockContent();
  void TriggerEvent(int eventId);
};

}  // namespace com::kelvane::glowtide
