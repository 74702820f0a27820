/*
 * Drives each screen from the application state: a state change reaches the screen's
 * OnStateChange, which shows or hides the animators under its object. Button presses mostly hide
 * the screen first and then request the next state, start a deep link or close the camera app. A
 * panel may be built late, so building, button binding and the first frame have to keep their
 * order. The last class turns animation events into an unlock and a state request.
 */
#include "showday/dos_screens.hpp"

#include "bridge/deep_linker.hpp"
#include "bridge/native_bridge.hpp"
#include "bridge/zizedarurer.hpp"
#include "content/data_manager.hpp"
#include "engine/log.hpp"
#include "framework/settings/once_stored.hpp"
#include "framework/ui/animator_utils.hpp"

namespace com::kelvane::glowtide {

namespace {
using com::kelvane::animation::AnimatorBase;
using com::kelvane::animation::AnimatorUtils;
using utils::State;
using utils::StateMachine;

void CloseCameraApp() {
  if (NativeBridge* bridge = NativeBridge::Instance()) bridge->CloseCameraApp();
}
void StartDeepLinkToLobby() {
  if (DeepLinker* linker = DeepLinker::Instance()) linker->StartDeepLinkToLobby();
}
// Like the other helpers here, does nothing when the singleton has no instance.
void RequestState(State state) {
  if (StateMachine* machine = StateMachine::Instance()) machine->ChangeState(state);
}
Zizedarurer* Tracker() { return Zizedarurer::Instance(); }
}  // namespace

void DosScreen::Awake() {
  stateConnection_ = StateMachine::OnStateChange.Connect(Life(), [this](State state) {
    // Only a state that comes before the first frame builds the panel here; after Start it waits
    // for Show, so states that merely hide the screen cost no build.
    if (parts_ && !started_) BuildParts();
    OnStateChange(state);
  });
}

void DosScreen::Start() {
  // Set before binding: from here on BuildParts must do the first-frame work itself. With the
  // panel still unbuilt, Bind skips the empty button fields.
  started_ = true;
  BindButtons();
}

void DosScreen::BuildParts() {
  // Moved out and cleared before the call: parts_ doubles as the "still to build" flag, so a Show
  // from inside the builder can't build twice, and the local keeps the builder alive while it
  // runs.
  const Parts build = std::move(parts_);
  parts_ = nullptr;
  build(*this);
  // Not started yet: its first frame sets it up as it does a screen built with the scene.
  if (!started_) return;
  // As that first frame leaves a screen: hidden (each hide since has found it so), its buttons bound.
  for (AnimatorBase* animator : AnimatorUtils::GetAnimators(&gameObject())) animator->FirstFrameReset();
  // Start ran before these buttons existed, so they are bound now.
  BindButtons();
}

void DosScreen::OnDestroy() {
  stateConnection_.Reset();
  buttonConnections_.clear();
}

void DosScreen::Show() {
  // Built first, since the animators to show are found under this object.
  if (parts_) BuildParts();
  AnimatorUtils::ShowAnimatonsInObject(&gameObject(), nullptr);
}
void DosScreen::Hide() { AnimatorUtils::HideAnimationsInObject(&gameObject(), nullptr); }

void DosScreen::HideThen(std::function<void()> then) {
  // The hide may finish after the screen is destroyed; the weak reference then drops the action.
  const engine::Weak<DosScreen> self(this);
  AnimatorUtils::HideAnimationsInObject(&gameObject(), [self, then = std::move(then)] {
    if (self) then();
  });
}

// Connections are kept in a list because dropping one would lose the handle that OnDestroy
// releases. An unset button is skipped.
void DosScreen::Bind(const Button& button, std::function<void()> action) {
  if (auto* b = button.get()) buttonConnections_.push_back(b->OnClickFinished.Connect(Life(), std::move(action)));
}

// Day-of-show intro.
void DOSIntroUI::BindButtons() {
  Bind(continueButton, [this] { OnContinueButtonPress(); });
  Bind(cancelButton, [this] { OnCancelButtonPress(); });
}

void DOSIntroUI::OnStateChange(State state) {
  if (state == State::DayOfShowIntro) {
    if (auto* tracker = Tracker()) tracker->OnSiteEventNotificationScreen();
    Show();
  } else {
    Hide();
  }
}

void DOSIntroUI::OnContinueButtonPress() {
  if (auto* tracker = Tracker()) tracker->OnSiteEventNotificationScreenInteracted("Continue");
  HideThen([] { RequestState(State::DayOfShow); });
}

void DOSIntroUI::OnCancelButtonPress() {
  if (auto* tracker = Tracker()) tracker->OnSiteEventNotificationScreenInteracted("Cancel");
  // Starts the link at once, without waiting for a hide; the panel goes with the next state that
  // is not DayOfShowIntro.
  StartDeepLinkToLobby();
}

void DOSIntroUI::CloseApp() { CloseCameraApp(); }

// Scanning instructions.
void DOSIntructionsUI::OnStateChange(State state) {
  // Both states show the panel, so moving from one to the other doesn't hide it.
  if (state == State::DayOfShow || state == State::DayOfShowInstructions)
    Show();
  else
    Hide();
}

void DOSIntructionsUI::OnBackButtonPress() {
  engine::log::Info(">>>> DOSInstructionsUI, back button pressed");
  HideThen([] { CloseCameraApp(); });
}

// Main overlay.
void DOSMainUI::OnStateChange(State state) {
  if (state == State::DayOfShowStarted) {
    Show();
    return;
  }
  Hide();
  // The popups are hidden through their own objects, on every state other than DayOfShowStarted;
  // an unset one is skipped.
  for (auto* popup : {collectedPopup.get(), currentCollectionPopup.get(), awardPopup.get()})
    if (popup != nullptr) AnimatorUtils::HideAnimationsInObject(popup, [] {});
}

void DOSMainUI::ReturnToLobby() { StartDeepLinkToLobby(); }

void DOSMainUI::GoToLobby() {
  if (DeepLinker* linker = DeepLinker::Instance()) {
    // The link's content is cleared before the state request, so that whatever reacts to
    // AllowCameraCheck no longer finds it.
    linker->contentId.clear();
    linker->contentMeta = nullptr;
  }
  RequestState(State::AllowCameraCheck);
}

// End screen.
void DOSEndScreenUI::BindButtons() {
  Bind(feedButton, [this] { OnFeedButtonPress(); });
}

void DOSEndScreenUI::OnStateChange(State state) {
  if (state == State::DayOfShowEnd) {
    // Counted when the state shows the screen; ARExperienceHasEnded calls Show directly and tracks
    // nothing.
    if (auto* tracker = Tracker()) tracker->Track(Zizedarurer::AR_BEAT_INTERACTION);
    Show();
  } else {
    Hide();
  }
}

void DOSEndScreenUI::OnFeedButtonPress() {
  HideThen([] {
    CloseCameraApp();
    if (auto* tracker = Tracker()) tracker->Track(Zizedarurer::AR_BEAT_INTERACTION);
  });
}

// Marker intro.
void MarkersIntroUI::BindButtons() {
  Bind(continueButton, [this] { OnContinueButtonPress(); });
  Bind(cancelButton, [this] { OnCancelButtonPress(); });
}

void MarkersIntroUI::OnStateChange(State state) {
  if (state == State::MarkersShowIntro)
    Show();
  else
    Hide();
}

void MarkersIntroUI::OnContinueButtonPress() {
  HideThen([] { RequestState(State::MarkersDetect); });
}

void MarkersIntroUI::OnCancelButtonPress() {
  HideThen([] { StartDeepLinkToLobby(); });
}

// Marker instructions.
void MarkersIntructionsUI::OnStateChange(State state) {
  // Hides only instructionsGO and leaves the rest of the panel up, whereas the final branch hides
  // everything under the screen.
  if (state == State::MarkersHideInstructions)
    HideInstructions();
  else if (state == State::MarkersDetect)
    Show();
  else
    Hide();
}

void MarkersIntructionsUI::HideInstructions() {
  if (auto* go = instructionsGO.get()) AnimatorUtils::HideAnimationsInObject(go, nullptr);
}

void MarkersIntructionsUI::OnBackButtonPress() {
  engine::log::Info(">>>> MarkersInstructionsUI, back button pressed");
  HideThen([] { CloseCameraApp(); });
}

// Animation events of day-of-show content.
void DOSAnimationEventUnlock::UnlockContent() {
  if (DataManager* dm = DataManager::Instance()) dm->UnlockContentId(ContentIdToUnlock);
  // As the popup itself does: shown once the app data file holds the unlock.
  com::kelvane::utils::TellOnceWritten(*this, [] { RequestState(State::StickerUnlock); }, "TellUnlockWritten");
}

void DOSAnimationEventUnlock::TriggerEvent(int eventId) {
  // The range is checked before the cast, which would turn -1 into a huge index. With three
  // events, ids 0 to 2 pass.
  if (eventId < 0 || eventId >= static_cast<int>(IndexedEvents.size())) return;
  // An empty slot is skipped, since calling an empty std::function throws.
  if (IndexedEvents[static_cast<std::size_t>(eventId)]) IndexedEvents[static_cast<std::size_t>(eventId)]();
}

}  // namespace com::kelvane::glowtide
