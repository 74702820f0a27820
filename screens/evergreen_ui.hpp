#pragma once
// The lobby (scene object "EvergreenUI"), the camera view's main menu in EverGreen: the clue-hunt, games
// and sticker-pack tiles, the show-mode tiles' place and the close button back to the host. Entering
// EverGreen shows nothing at once: once the AR engine runs, and 0.2 s later, the lobby starts a pending
// deep link, stays hidden on the way back from the clue-hunt scanner, or shows itself and, once after each
// configuration, sends the user to a pending mandatory download.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "framework/state/application_states.hpp"

namespace com::quenbury::glowtide {
class DownloadPacksUI;
}
namespace com::kelvane::animation {
class AnimatorBase;
class ButtonAnimator;
}

namespace com::kelvane::glowtide {

class EvergreenUI : public engine::Component {
 public:
  using State = ApplicationStates::State;

  engine::Weak<animation::ButtonAnimator> closeButton;
  engine::Weak<animation::ButtonAnimator> huntTheHintButton;
  engine::Weak<animation::ButtonAnimator> interactiveButton;
  engine::Weak<animation::ButtonAnimator> stickersButton;
  engine::Weak<engine::GameObject> newStickersBadge;
  engine::Weak<engine::GameObject> menu;
  engine::Weak<engine::GameObject> downloadStickers;
  // Found when the component starts: the prompt of the scene object "DownloadPacks".
  engine::Weak<com::quenbury::glowtide::DownloadPacksUI> downloadPacksUI;
  engine::Weak<engine::GameObject> collectedPopup;
  engine::Weak<engine::GameObject> currentCollectionPopup;
  engine::Weak<engine::GameObject> awardPopup;
  engine::Weak<engine::GameObject> hthPlayLiveNow;

  void OnStateChange(State currentState);
  void OnTrackerStarted();
  engine::Routine StartDelayed();
  void Show();
  void Hide();
  void ReturnToLobby();
  void ShowDownloadUI();
  void HideDownloadUI();
  void ShowNewStickersBadge();
  void HideNewStickersBadge();
  void OnHuntTheHintButtonPress();
  void OnInteractiveButtonPress();
  void OnStickersButtonPress();
  void OnCloseButtonPress();
  void Empty() {}

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Every animator under the lobby but those of the event tiles the show mode leaves off: shown, they would
  // turn their tiles back on; hidden already, one of them would hold a hide's completion that never comes.
  std::vector<com::kelvane::animation::AnimatorBase*> LobbyAnimators();
  // Hides the lobby, `done` once it is gone. One hidden already yet still drawn (a tile a mode change has
  // just turned on and not yet grown) plays no hide: it goes at once, and another carries `done`.
  void HideLobby(std::function<void()> done);
  // Tells the show modes whether the lobby is on show, so that a mode change touches the tiles only then.
  void SetTilesOnShow(bool onShow);
  void UnregisterTrackerStarted();
  bool AnyPackCountsForBadge() const;
  // Hides the lobby, then requests `next`, unless the lobby was entered again while it hid.
  void LeaveFor(State next, const char* log);

  // Entries into EverGreen so far: a tile's way out that began before the latest one (the host's link
  // arriving while the lobby hides) is dropped, so the app ends where that link leads.
  std::uint64_t entries_ = 0;

  engine::Connection stateChange_;
  engine::Connection close_;
  // At most one registration with the AR engine's started callback, however often EverGreen is entered
  // before the engine starts.
  std::uint64_t trackerStarted_ = 0;
};

}  // namespace com::kelvane::glowtide
