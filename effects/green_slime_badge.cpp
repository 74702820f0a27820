/*
 * Plays a blob that flies to a target point and then splats, on a clock summed up in Update. Start
 * applies the lighting, hides the blob and shows the splats that suit the orientation; two latches
 * make the flight and the splat happen once each, and OnDestroy restores the lighting.
 */
#include "effects/green_slime_badge.hpp"

#include "effects/slime_lighting.hpp"
#include "engine/log.hpp"
#include "engine/screen.hpp"
#include "engine/time.hpp"
#include "engine/tween.hpp"
#include "framework/audio/audio_manager.hpp"

namespace com::kelvane::glowtide {

void GreenSlimeBadge::Start() {
  engine::log::Info("INITIALISING SKYBOX PARTS");
  slime::ApplyLighting({skyboxMaterial, reflectionProbe, lightPosition, lightRotation}, originalPosition,
                       originalRotation);
  lit_ = true;
  timeElapsed = 0;
  if (auto* blob = blobAnimation.get()) blob->gameObject().SetActive(false);
  const bool landscape = engine::screen::Width() > engine::screen::Height();
  if (auto* wide = wideSplats.get()) wide->SetActive(landscape);
  if (auto* normal = normalSplats.get()) normal->SetActive(!landscape);
}

void GreenSlimeBadge::Update() {
  timeElapsed += static_cast<float>(engine::time::DeltaTime());
  // The flight starts early by its own length, at 8 - 0.3 = 7.7 seconds by default, so it lands as
  // the splat begins.
  if (!movedToScreen && timeElapsed >= splatTime - kBlobFlight) {
    movedToScreen = true;
    if (auto* blob = blobAnimation.get()) {
      blob->gameObject().SetActive(true);
      if (auto* end = blobEndPosition.get())
        engine::tween::Move(blob->transform(), end->transform().position(), kBlobFlight)
            .SetEase(engine::Ease::InQuart);
    }
  }
  // A separate test, not an else: one long frame may pass both times and must trigger both steps.
  if (!startedAnim && timeElapsed >= splatTime) {
    startedAnim = true;
    if (auto* blob = blobAnimation.get()) blob->Play(kSplatState);
    if (auto* audio = AudioManager::Instance()) audio->RandomSplat();
  }
}

void GreenSlimeBadge::OnDestroy() {
  // Without a finished Start there is no saved light pose to restore.
  if (!lit_) return;
  engine::log::Info("DESTROYING LIGHT SETTINGS");
  slime::RestoreLighting({skyboxMaterial, reflectionProbe, lightPosition, lightRotation}, originalPosition,
                         originalRotation);
}

}  // namespace com::kelvane::glowtide
