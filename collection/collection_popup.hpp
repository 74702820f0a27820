#pragma once
// What the collection popups share: a popup is this component's object, which stays active, with the
// show/hide animators under it; a show's completion plays the popup's sound and, where it has one, the
// camera confetti, which lasts until the popup begins to hide. Routines run on the popup's own object, so a
// hide does not stop them.
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "effects/scene_behaviours.hpp"
#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/ui/text.hpp"
#include "framework/ui/button_animator.hpp"

namespace com::kelvane::glowtide {

class DOSMainUI;
class DOSIntructionsUI;

class CollectionPopup : public engine::Component {
 public:
  using Callback = std::function<void()>;
  using Button = engine::Weak<com::kelvane::animation::ButtonAnimator>;

  engine::Weak<CamConfetti> confetti;
  // Set by ShowNotificationWithDeepLink; nothing reads it.
  std::string deepLinkContentId;
  // Set by a scene that leaves the popup's badge slots to be built when they are first filled.
  Callback buildSlots;
  // Set by a scene that leaves the popup's parts (its panels, texts, buttons and tile) to be made when the
  // popup is first shown, hidden or filled, as most sessions show none. Until then it has nothing to show
  // or hide, and counts as hidden.
  Callback buildParts;

  virtual void Show();
  virtual void Hide();
  // Message text and show.
  virtual void ShowNotificationWithDeepLink(const std::string& message, const std::string& contentId);
  bool IsShown() const;

 protected:
  // Shows the animators under the popup; `onShown` once the show has completed.
  void ShowThen(Callback onShown);
  // Hides them; `then` once hidden, unless the popup is gone by then.
  void HideThen(Callback then);
  void PlaySound(std::string_view soundId);
  // Builds the badge slots, once, if they were left to be built.
  void ReadySlots() {
    if (buildSlots) std::exchange(buildSlots, nullptr)();
  }
  // Makes the parts, once, if they were left to be made. Made after the popup's first frame, they are put
  // as that frame would have left them: their animators reset, hidden, and the buttons wired.
  void ReadyParts();
  // Connects the popup's buttons to its actions: at its first frame, or when its parts are made after it.
  virtual void WireButtons() {}
  void Start() override;
  void StartConfetti();
  virtual engine::ui::Text* MessageText() { return nullptr; }
  void Bind(const Button& button, Callback action);
  void OnDestroy() override { buttonConnections_.clear(); }

 private:
  std::vector<engine::Connection> buttonConnections_;
  bool started_ = false;  // its first frame has come
};

// The main overlay's close button and the scanning instructions, which a chain switches off and back on.
void SetCloseButton(DOSMainUI* main, bool on);
void SetInstructions(DOSIntructionsUI* instructions, bool on);

// The senders' shared error when their popup is not set.
inline constexpr std::string_view kNoNotificationUI = "notificationUI is NULL and not defined";
// A sender's SendNotifcation: the popup's message and show, or the error when it is not set.
void SendNotifcationTo(CollectionPopup* popup, const std::string& message, const std::string& deeplink);

// "=>" + class + "::GetTitleFromId, id[" + id + "]" logged; the configured sticker title, or empty.
std::string GetStickerTitleLogged(std::string_view className, const std::string& id);
// Stored "alreadyCollected" = 0, the sticker deep link and its pack's download check.
void GoToPackOfCollectableSticker();

}  // namespace com::kelvane::glowtide
