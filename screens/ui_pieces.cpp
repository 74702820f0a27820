/*
 * Adds an underline to a text, runs a 3D countdown and keeps a score display current. The
 * underline is a second text object built once at start. The countdown plays its animator's
 * default state, and animation events call back into it for the sounds and the end;
 * RegisterCountdownEvents supplies the method names those events use. The score is read again on
 * every update.
 */
#include "screens/ui_pieces.hpp"

#include <string>

#include "engine/log.hpp"
#include "engine/render/animator.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "framework/audio/audio_manager.hpp"
#include "framework/audio/sound_ids.hpp"

namespace {
// Every character but line breaks becomes "_": one per UTF-8 character, its continuation bytes dropped.
std::string Underscores(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  for (const char c : text) {
    // UTF-8 continuation bytes have the top bits 10. In "é", bytes C3 A9, C3 masks to C0 and
    // yields one underscore while A9 masks to 80 and is skipped. Line breaks are kept so the
    // underscores wrap where the text does.
    if ((static_cast<unsigned char>(c) & 0xC0u) == 0x80u) continue;
    line.push_back(c == '\n' || c == '\r' ? c : '_');
  }
  return line;
}

void PlaySound(std::string_view id) {
  if (auto* audio = com::kelvane::glowtide::AudioManager::Instance()) audio->PlayOneShot(id);
}
}  // namespace

// The copy is made once, so later changes to the source's text, colour or place are not followed.
void Underline::Start() {
  auto* source = gameObject().GetComponent<engine::ui::Text>();
  if (source == nullptr) {
    engine::log::Error("=>Underline, no text on [" + gameObject().name + "]");
    return;
  }
  // The clone keeps only what draws the text: its rectangle and a text of its own.
  engine::GameObject* clone = engine::World::Create(gameObject().name + "(Clone)", transform().parent()
                                                                                       ? &transform().parent()->gameObject()
                                                                                       : nullptr);
  clone->layer = gameObject().layer;
  clone->transform().SetPosition(transform().position());
  clone->transform().SetRotation(transform().rotation());
  // The local scale can be copied as it is because the clone has the same parent.
  clone->transform().localScale = transform().localScale;
  const auto* sourceRect = gameObject().GetComponent<engine::ui::RectTransform>();
  auto& rect = engine::ui::RectTransform::Ensure(*clone);
  if (sourceRect != nullptr) {
    rect.anchorMin = sourceRect->anchorMin;
    rect.anchorMax = sourceRect->anchorMax;
    rect.pivot = sourceRect->pivot;
    // Set after the anchors and pivot, because an anchored position is measured from them.
    rect.SetAnchoredPosition(sourceRect->anchoredPosition());
    rect.sizeDelta = sourceRect->sizeDelta;
  }
  auto* text = clone->AddComponent<engine::ui::Text>();
  text->fontSize = source->fontSize;
  text->color = source->color;
  // The clone lies over the source, so it must not take the touches meant for it.
  text->raycastTarget = false;
  text->text = Underscores(source->text);
}

namespace com::kelvane::glowtide {

void Countdown3DUI::Start() {
  _animator = gameObject().GetComponent<engine::render::Animator>();
  RestartCountdown();
}

// Start time 0 rewinds a countdown that is already running. Before Start has found the animator,
// or without a controller or states, the call does nothing.
void Countdown3DUI::RestartCountdown() {
  engine::render::Animator* animator = _animator.get();
  const engine::render::AnimatorController* controller = animator != nullptr ? animator->controller() : nullptr;
  if (controller == nullptr || controller->states.empty()) return;
  // A negative index would become a very large one in this cast, so the single upper-bound test
  // below rejects it too.
  const auto first = static_cast<std::size_t>(controller->defaultState);
  if (first < controller->states.size()) animator->Play(controller->states[first].name, 0, 0.0f);
}

void Countdown3DUI::OnCountdownEvent() {
  engine::log::Info("Countdown event");
  PlaySound(sound_ids::kButtonPress);
}

void Countdown3DUI::OnCountdownEnd() {
  PlaySound(sound_ids::kBasketballBuzzer);
  // The end event is raised before the object is switched off, not after.
  OnCountdownEndEvents.Raise();
  gameObject().SetActive(false);
}

// A missing value shows as 0; a missing display skips the update.
void Score::Update() {
  if (engine::ui::TextMesh* display = scoreDisplay.get())
    display->text = std::to_string(currentScoreValue ? currentScoreValue->Value : 0);
}

}  // namespace com::kelvane::glowtide

namespace com::kelvane::glowtide {

void RegisterCountdownEvents() {
  // The animation-method table lives for the process: register once.
  static const bool registered = [] {
    // These strings are the lookup keys for the animation events, so renaming a method here must
    // not change them unless the animations change too.
    engine::render::RegisterAnimationMethod("OnCountdownEvent", &Countdown3DUI::OnCountdownEvent);
    engine::render::RegisterAnimationMethod("OnCountdownEnd", &Countdown3DUI::OnCountdownEnd);
    return true;
  }();
  (void)registered;
}

}  // namespace com::kelvane::glowtide
