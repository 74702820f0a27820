/*
 * Plays a timed slime shower. Start applies the effect's lighting, picks the splats for the
 * screen's orientation and starts the particles and a muted sound. Each Update then turns the
 * object in line with the camera, copies the shared stream settings into every spout's path and
 * sets the volume from the drawn ratio. When totalTime is reached, it stops particles and sound
 * and requests the day-of-show end state once; OnDestroy restores the lighting.
 */
#include "effects/gold_slime_shooter.hpp"

#include "effects/slime_lighting.hpp"
#include "engine/camera.hpp"
#include "engine/screen.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "framework/state/state_machine.hpp"

namespace com::kelvane::glowtide {

using engine::Vec3;

void GoldSlimeShooter::Start() {
  slime::ApplyLighting({skyboxMaterial, reflectionProbe, lightPosition, lightRotation}, originalPosition,
                       originalRotation);
  // Tells OnDestroy that there is lighting to restore; an effect destroyed before its Start leaves
  // the scene's light alone.
  lit_ = true;
  const bool landscape = engine::screen::Width() > engine::screen::Height();
  // Only the set that does not fit is switched off; the other keeps its authored state.
  if (auto* off = (landscape ? normalSplats : landscapeSplats).get()) off->SetActive(false);
  if (showDebug && !spoutPositions.empty() && spoutPositions.front()) {
    // Sized by the first spout: 2 spouts of 20 points make 40 markers, and UpdateStream gives the
    // second spout those from index 20. This needs the spouts to have equal point counts.
    const int count = static_cast<int>(spoutPositions.size()) * spoutPositions.front()->pointCount;
    for (int i = 0; i < count; ++i)
      if (auto* marker = engine::Templates::Instantiate(debugPoint, &gameObject())) debugPointCubes.emplace_back(marker);
  }
  startTime = static_cast<float>(engine::time::Time());
  elapsedTime = 0;
  for (auto& p : spoutParticles)
    if (p) p->Play();
  if (!audioSource) audioSource = gameObject().GetComponent<engine::AudioSource>();
  if (auto* audio = audioSource.get()) {
    // Silent at first, since Update raises the volume along with pathRatioToDraw.
    audio->volume = 0;
    audio->Play();
  }
}

void GoldSlimeShooter::UpdateStream(GoldSprayPath& stream, std::size_t index) {
  stream.pathStartPos = meshStartPosition;
  stream.pathRatio = pathRatioToDraw;
  stream.minRadius = minStreamRadius;
  stream.maxRadius = maxStreamRadius;
  stream.wobbleSpeed = wobbleSpeed;
  stream.coilInc = coilInc;
  stream.coilMag = coilMag;
  // The curve is read at the elapsed share of the run, 0.5 after 5.5 of 11 seconds, so totalTime
  // must not be zero.
  stream.extraRotationStrength = extraRotation.Evaluate(elapsedTime / totalTime) * extraRotationAmount;
  if (!showDebug) return;
  const std::size_t first = index * stream.pathPoints.size();
  for (std::size_t k = 0; k < stream.pathPoints.size() && first + k < debugPointCubes.size(); ++k)
    if (auto* marker = debugPointCubes[first + k].get())
      marker->transform().localPosition =
          stream.transform().localRotation * stream.pathPoints[k] + stream.transform().localPosition;
  stream.DrawDebugPath();
}

void GoldSlimeShooter::Update() {
  // Looking along the line from the camera to the object makes forward point away from the viewer.
  if (engine::Camera* camera = engine::Camera::main())
    transform().SetRotation(engine::LookRotation(transform().position() - camera->transform().position()));
  elapsedTime += static_cast<float>(engine::time::DeltaTime());
  (void)sprayStrength;
  if (auto* audio = audioSource.get()) audio->volume = pathRatioToDraw;
  for (std::size_t k = 0; k < spoutPositions.size(); ++k)
    if (GoldSprayPath* stream = spoutPositions[k].get()) UpdateStream(*stream, k);
  // Geometry and streams are paired by index, so both lists must keep the same order; surplus
  // entries are ignored.
  for (std::size_t k = 0; k < spoutGeoms.size() && k < spoutPositions.size(); ++k) {
    GoldSprayPath* stream = spoutPositions[k].get();
    if (auto* geom = spoutGeoms[k].get(); geom && stream)
      geom->transform().SetEulerAngles(stream->transform().eulerAngles() + Vec3(90, 0, 0));
  }
  // elapsedTime goes on growing past the end, so without the ended latch the state change would be
  // requested in every later frame.
  if (elapsedTime >= totalTime && !ended) {
    ended = true;
    for (auto& p : spoutParticles)
      if (p) p->Stop();
    if (auto* audio = audioSource.get()) audio->Stop();
    if (auto* machine = utils::StateMachine::Instance()) machine->ChangeState(utils::State::DayOfShowEnd);
  }
}

void GoldSlimeShooter::OnDestroy() {
  if (lit_) slime::RestoreLighting({skyboxMaterial, reflectionProbe, lightPosition, lightRotation}, originalPosition,
                                   originalRotation);
}

}  // namespace com::kelvane::glowtide
