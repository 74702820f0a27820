/*
 * Gives the collection popups their common life: making parts late, wiring buttons once, showing
 * and hiding through the animators on their object, and confetti bound to the popup's visibility.
 * Methods that touch parts go through ReadyParts first, which runs the pending builder, if there
 * is one. ShowThen and HideThen carry the follow-up actions, guarded by a weak reference to the
 * popup. The free functions at the end are steps that several popups and senders share.
 */
#include "collection/collection_popup.hpp"

#include <algorithm>
#include <utility>

#include "collection/dos_flags.hpp"
#include "content/application_data.hpp"
#include "content/data_manager.hpp"
#include "bridge/deep_linker.hpp"
#include "engine/log.hpp"
#include "engine/ui/button.hpp"
#include "framework/audio/audio_manager.hpp"
#include "framework/ui/animator_utils.hpp"
#include "showday/dos_screens.hpp"

namespace com::kelvane::glowtide {

namespace {
using com::kelvane::animation::AnimatorBase;
using com::kelvane::animation::AnimatorUtils;
}  // namespace

// One animator that is not hidden is enough to count as shown; a popup without animators counts as
// hidden.
bool CollectionPopup::IsShown() const {
  for (auto* animator : AnimatorUtils::GetAnimators(&gameObject()))
    if (!animator->isHidden) return true;
  return false;
}

void CollectionPopup::Start() {
  started_ = true;
  // Parts still to make are wired when they are made.
  if (!buildParts) WireButtons();
}

// Together with Start() this wires the buttons once, in either order. If the parts are made before
// Start(), this returns early and Start() wires them; if after, Start() has skipped the wiring and
// it happens here, once the new animators have had the reset they missed.
void CollectionPopup::ReadyParts() {
  if (!buildParts) return;
  // The builder is taken out of the member before it runs, so a call back into ReadyParts while
  // building returns at once instead of building again.
  std::exchange(buildParts, nullptr)();
  if (!started_) return;
  for (AnimatorBase* animator : AnimatorUtils::GetAnimators(&gameObject())) animator->FirstFrameReset();
  WireButtons();
}

void CollectionPopup::Show() { ShowThen(nullptr); }
void CollectionPopup::Hide() { HideThen(nullptr); }

void CollectionPopup::ShowNotificationWithDeepLink(const std::string& message, const std::string& contentId) {
  ReadyParts();
  deepLinkContentId = contentId;
  if (auto* text = MessageText()) text->text = message;
  // Show() is virtual, so a popup that overrides it adds its own effects here.
  Show();
}

void CollectionPopup::ShowThen(Callback onShown) {
  ReadyParts();
  // The animations may outlast the popup, and `onShown` usually captures the popup's raw `this`.
  // The weak reference is tested before the call, so a destroyed popup's action is dropped.
  // Without an action an empty Callback is passed on, as a wrapper around it would call an empty
  // function.
  const engine::Weak<CollectionPopup> self(this);
  AnimatorUtils::ShowAnimatonsInObject(&gameObject(), onShown ? Callback([self, onShown] {
    if (self) onShown();
  })
                                                              : Callback());
}

void CollectionPopup::HideThen(Callback then) {
  ReadyParts();
  const engine::Weak<CollectionPopup> self(this);
  AnimatorUtils::HideAnimationsInObject(&gameObject(), then ? Callback([self, then] {
    if (self) then();
  })
                                                            : Callback());
}

void CollectionPopup::PlaySound(std::string_view soundId) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayOneShot(soundId);
}

void CollectionPopup::StartConfetti() {
  CamConfetti* c = confetti.get();
  if (c == nullptr) return;
  // The confetti goes the moment its popup begins to hide, however that comes (its buttons, the next popup
  // of a chain, a screen putting its popups away on a change of state), so none falls over what follows.
  const auto animators = AnimatorUtils::GetAnimators(&gameObject());
  // The animators are held weakly, so one that has been destroyed counts as hidden and the
  // confetti also ends when the popup is destroyed.
  c->ConfettiStartWhile([held = std::vector<engine::Weak<AnimatorBase>>(animators.begin(), animators.end())] {
    return std::any_of(held.begin(), held.end(), [](const auto& a) { return a && !a->isHidden; });
  });
  // It falls behind every word and button of the popup: what is read and pressed stays whole throughout.
  std::vector<engine::Weak<engine::GameObject>> shown;
  for (engine::ui::Text* words : gameObject().GetComponentsInChildren<engine::ui::Text>(true))
    shown.emplace_back(&words->gameObject());
  for (engine::ui::TextPro* words : gameObject().GetComponentsInChildren<engine::ui::TextPro>(true))
    shown.emplace_back(&words->gameObject());
  for (engine::ui::Button* button : gameObject().GetComponentsInChildren<engine::ui::Button>(true))
    shown.emplace_back(&button->gameObject());
  c->FallBehind(std::move(shown));
}

void CollectionPopup::Bind(const Button& button, Callback action) {
  // Each call adds a connection and replaces none, so running WireButtons twice would fire every
  // action twice. A button that is not set is skipped without a log.
  if (auto* b = button.get()) buttonConnections_.push_back(b->OnClickFinished.Connect(Life(), std::move(action)));
}

void SetCloseButton(DOSMainUI* main, bool on) {
  if (main == nullptr) return;
  if (engine::GameObject* button = main->closeButton.get()) button->SetActive(on);
}

void SetInstructions(DOSIntructionsUI* instructions, bool on) {
  if (instructions == nullptr) return;
  if (engine::GameObject* go = instructions->instructions.get()) go->SetActive(on);
}

void SendNotifcationTo(CollectionPopup* popup, const std::string& message, const std::string& deeplink) {
  if (popup != nullptr)
    popup->ShowNotificationWithDeepLink(message, deeplink);
  else
    engine::log::Error(std::string(kNoNotificationUI));
}

std::string GetStickerTitleLogged(std::string_view className, const std::string& id) {
  engine::log::Info("=>" + std::string(className) + "::GetTitleFromId, id[" + id + "]");
  return ApplicationData::Shared().GetStickerTitleFromId(id).value_or("");
}

void GoToPackOfCollectableSticker() {
  // The flag is cleared even when there is no DataManager and the method stops short of opening
  // the pack.
  dos_flags::StoreInt(dos_flags::kAlreadyCollected, 0);
  DataManager* dm = DataManager::Instance();
  if (dm == nullptr) return;
  if (DeepLinker* linker = DeepLinker::Instance()) linker->SetContentId(dm->collectableStickerId);
  dm->GoToStickerPackWithStickerId(dm->collectablePackIndex, dm->collectableStickerId);
}

}  // namespace com::kelvane::glowtide
