/*
 * Keeps one show mode and puts up the event tile that belongs to it. A mode change is always
 * stored, but it lays out and animates a tile only while the state machine is in EverGreen and
 * tilesOnShow is set. Layout turns the three tiles off, activates one and scales the titles to its
 * width; a delayed routine then plays that tile's animator.
 */
#include "showday/dos_modes.hpp"

#include "bridge/deep_linker.hpp"
#include "engine/log.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/state/state_machine.hpp"

namespace {
// The tile width the titles are authored for.
constexpr float kReferenceWidth = 674.0f;
}  // namespace

void DosModes::ChangeMode(Mode m) {
  modeCurrent = m;
  auto* machine = com::kelvane::utils::StateMachine::Instance();
  if (machine == nullptr || !machine->IsCurrentState(com::kelvane::utils::State::EverGreen) || !tilesOnShow) return;
  UpdateButtonVisibility();
  StartRoutine(ShowVisible(), "ShowVisible");
}

void DosModes::ChangeModeWithContentId(Mode m, const std::string& contentId) {
  if (!contentId.empty()) dosContentId = contentId;
  ChangeMode(m);
}

void DosModes::Hide() {
  for (auto* tile : {preModeButton.get(), dayModeButton.get(), liveModeButton.get()})
    if (tile != nullptr) tile->SetActive(false);
  for (auto* animator : {preModeButtonAnimator.get(), dayModeButtonAnimator.get(), liveModeButtonAnimator.get()})
    if (animator != nullptr) animator->ResetState();
}

void DosModes::UpdateButtonVisibility() {
  Hide();
  engine::GameObject* tile = nullptr;
  // None and PostShow have no tile: all three stay off and the titles keep their last scale.
  switch (modeCurrent) {
    case Mode::PreShow: tile = preModeButton.get(); break;
    case Mode::DayOfShow: tile = dayModeButton.get(); break;
    case Mode::Live: tile = liveModeButton.get(); break;
    default: return;
  }
  if (tile == nullptr) return;
  tile->SetActive(true);
  SetDosButtonScaling(tile);
}

// Compares pointers, so an animator that is none of the three gives false, as null does.
bool DosModes::IsTileLeftOff(const Animator* animator) const {
  if (animator == nullptr) return false;
  for (const Animator* tile : {preModeButtonAnimator.get(), dayModeButtonAnimator.get(), liveModeButtonAnimator.get()})
    if (tile == animator) return !animator->gameObject().activeSelf();
  return false;
}

void DosModes::SetDosButtonScaling(engine::GameObject* dosButton) {
  if (dosButton == nullptr) return;
  const auto* rect = dosButton->GetComponent<engine::ui::RectTransform>();
  const float w = rect != nullptr ? rect->rect().width : 0.0f;
  float s = w / kReferenceWidth;
  // A tile 337 wide gives s = 0.5: the titles sit at y = 1.5 * -46 = -69 with scale 0.345. A width
  // of 0, as without a RectTransform, counts as full size, so the titles don't vanish.
  if (s <= 0.1f) s = 1.0f;
  else if (s > 1.1f) s = 1.1f;
  for (const auto& title : gleamcupTitle) {
    if (engine::GameObject* go = title.get()) {
      engine::Vec3 p = go->transform().localPosition;
      p.y = (2.0f - s) * -46.0f;
      go->transform().localPosition = p;
      go->transform().localScale = engine::Vec3(0.69f * s);
    }
  }
  float t = w / kReferenceWidth;
  // Too wide falls back to 1 here, so these titles never grow past scale 1.
  if (t <= 0.1f || t > 1.0f) t = 1.0f;
  for (const auto* list : {&glimmerDashTitle, &comingSoon})
    for (const auto& title : *list)
      if (engine::GameObject* go = title.get()) go->transform().localScale = engine::Vec3(t);
}

engine::Routine DosModes::ShowVisible() {
  co_await engine::WaitForSeconds(0.3);
  // Flag and mode are read after the wait, so a lobby on its way out shows nothing and a second
  // change within 0.3 s shows the newer mode's tile.
  if (!tilesOnShow) co_return;
  Animator* animator = nullptr;
  switch (modeCurrent) {
    case Mode::Live: animator = liveModeButtonAnimator.get(); break;
    case Mode::DayOfShow: animator = dayModeButtonAnimator.get(); break;
    case Mode::PreShow: animator = preModeButtonAnimator.get(); break;
    default: break;
  }
  if (animator != nullptr) animator->ShowDelayed();
}

namespace com::kelvane::glowtide {

void DOSLiveModeUI::OnCheckItButtonPress() {
  engine::log::Info("=>DOSLiveModeUI::OnCheckItButtonPress");
  if (DeepLinker* linker = DeepLinker::Instance()) linker->StartDeepLinkToDOS();
}

}  // namespace com::kelvane::glowtide
