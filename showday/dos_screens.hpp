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
  // Builds the screen's panel under it and sets the screen's fields to its parts.
  using Parts = std::function<void(DosScreen&)>;
  void Show();
  void Hide();
  // Most starts never show the screen: its panel is built when it is first shown, or at once should a state
  // reach it before its first frame, so that it is then as a panel built with the scene would be.
  void BuildPartsWhenShown(Parts parts) { parts_ = std::move(parts); }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  virtual void OnStateChange(utils::State state) = 0;
  // Binds the screen's buttons; after its parts are built.
  virtual void BindButtons() {}
  // Hides, then runs `then` once hidden.
  void HideThen(std::function<void()> then);
  // Binds a button's click to `action` for the life of this screen.
  void Bind(const Button& button, std::function<void()> action);

 private:
  void BuildParts();

  engine::Connection stateConnection_;
  std::vector<engine::Connection> buttonConnections_;
  Parts parts_;
  bool started_ = false;
};

class DOSIntroUI : public DosScreen {
 public:
  Button continueButton, cancelButton;
  engine::Weak<engine::GameObject> introScreen, overlay;

  void OnContinueButtonPress();
  void OnCancelButtonPress();
  void CloseApp();

 protected:
  void BindButtons() override;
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
  void BindButtons() override;
  void OnStateChange(utils::State state) override;
};

class MarkersIntroUI : public DosScreen {
 public:
  Button continueButton, cancelButton;
  engine::Weak<engine::GameObject> introScreen, overlay;

  void OnContinueButtonPress();
  void OnCancelButtonPress();

 protected:
  void BindButtons() override;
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
