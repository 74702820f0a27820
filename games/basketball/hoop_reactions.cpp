/*
 * Hits only start a wobbler; Update does the motion, stepping each active wobbler once per frame
 * and writing its value into the bone's local rotation. BounceRim and ShakeNet create a missing
 * wobbler on the spot. With no bone set, the wobbler still runs out but nothing turns.
 */
#include "games/basketball/hoop_reactions.hpp"

#include "framework/audio/audio_manager.hpp"
#include "framework/audio/sound_ids.hpp"

namespace com::kelvane::glowtide {

namespace {
void Play(std::string_view sound) {
  if (auto* audio = AudioManager::Instance()) audio->PlayOneShot(sound);
}
}  // namespace

void HoopReactions::Start() {
  wobbler.emplace(wobbleTime, wobbleSpeed, wobbleFadeCurve);
  netWobbler.emplace(netWobbleTime, netWobbleSpeed, netWobbleFadeCurve);
}

void HoopReactions::BounceRim(ARBasketball*, float strength) {
  bounceStrength = strength / 5.0f;
  // A hit before the hoop's first frame still wobbles.
  if (!wobbler) wobbler.emplace(wobbleTime, wobbleSpeed, wobbleFadeCurve);
  wobbler->Start();
  Play(sound_ids::kBasketballRimBounce);
}

void HoopReactions::SwishNet() {
  ShakeNet();
  Play(sound_ids::kBasketballNetSwish);
}

void HoopReactions::ShakeNet() {
  if (!netWobbler) netWobbler.emplace(netWobbleTime, netWobbleSpeed, netWobbleFadeCurve);
  netWobbler->Start();
}

void HoopReactions::Update() {
  if (wobbler && wobbler->isActive()) {
    wobbler->Update();
    if (rimBoneObject) {
      engine::Transform& rim = rimBoneObject->transform();
      const engine::Vec3 e = rim.localEulerAngles();
      // bounceStrength 1 leaves the swing at maxWobbleDegrees, and each further unit adds 30
      // degrees: with the default 5, strength 5 swings 5 degrees and strength 10 swings 35.
      const float a = wobbler->currentvalue() * (maxWobbleDegrees - 30.0f + 30.0f * bounceStrength);
      rim.SetLocalEulerAngles({a, e.y, e.z});
    }
  }
  if (netWobbler && netWobbler->isActive()) {
    netWobbler->Update();
    if (netBoneObject)
      netBoneObject->transform().SetLocalEulerAngles(netRotationDegrees * netWobbler->currentvalue());
  }
}

}  // namespace com::kelvane::glowtide
