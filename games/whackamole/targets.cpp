/*
 * Moves the targets out of their holes and back, and runs the effects of hits, misses and popped
 * balloons. Activate fixes the start and peak of the travel; Step then calls the handler of the
 * current state, and the handlers, strikes and balloon events change that state. Strikes come as
 * the mallet's events once PrepareForHit has connected. A balloon announces its launch and its
 * pop, and characters answer by holding longer or being slimed. Travel ends in DestroyTarget,
 * which gives the hole back. Lengths and speeds are multiplied by the board's scale factor, so
 * timing stays the same on boards of different size.
 */
#include "games/whackamole/targets.hpp"

#include <algorithm>

#include "engine/camera.hpp"
#include "engine/random.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "games/whackamole/game_board.hpp"
#include "games/whackamole/mallet.hpp"
#include "games/whackamole/mole_motion.hpp"
#include "games/whackamole/sound_manager.hpp"

namespace Tessaloom::Whack_A_Mole {

namespace {
// Closer than this counts as arrived. Character::RaiseTarget slows down as it nears its aim, so
// without the slack it could creep on without reaching it.
constexpr float kArrived = 0.001f;
float Dt() { return static_cast<float>(engine::time::DeltaTime()); }
// False for a target without a hole, so no strike reaches such a target.
bool ForHole(const HoleHitEventArgs& e, const engine::Weak<MoleHole>& hole) { return hole && e.hole == hole.get(); }
}  // namespace

std::vector<engine::render::Material*> OwnMaterials(engine::GameObject& go) {
  std::vector<engine::render::Material*> out;
  for (auto* r : go.GetComponentsInChildren<engine::render::Renderer>(true))
    for (auto* m : r->materials()) out.push_back(m);
  return out;
}

// ---- Target

float Target::BoardScale() { return GameBoard::Instance() ? GameBoard::Instance()->boardScaleFactor : 1.0f; }

// One handler runs per call, and a state it sets is acted on at the next call. States not listed,
// such as destroying, do nothing.
void Target::Step() {
  switch (currentState) {
    case State::rising: RaiseTarget(); break;
    case State::holding: HoldTarget(); break;
    case State::waitingForHit: WaitingForHit(); break;
    case State::gettingHit: GettingHitReaction(); break;
    case State::lowering: LowerTarget(); break;
    default: break;
  }
}

void Target::Activate(MoleHole* hole, float speed, float holdTime) {
  popHoldTime = holdTime;
  // Height and speed grow together: a rise of 1 at speed 2 takes 0.5 s, and at scale 3 it is 3 at
  // speed 6, still 0.5 s. The height is multiplied in place, so call Activate once per target,
  // with the target already at its sunk position.
  riseHeight *= BoardScale();
  popSpeed = speed * BoardScale();
  startLocation = transform().position();
  peakLocation = startLocation + engine::Vec3(0, riseHeight, 0);
  myHole = hole;
  holdTimer = 0;
  currentState = State::rising;
  // Sunk in its hole, a target shows only what stands above the hole's rim, so it rises out of the hole.
  if (!hole) return;
  for (auto* r : gameObject().GetComponentsInChildren<engine::render::MeshRenderer>(true)) {
    r->clipped = true;
    r->clipPoint = hole->transform().position();
    r->clipNormal = hole->transform().up();
  }
}

// From this call on strikes can reach the target. The state it was in is replaced, so a rise or
// hold stops until something sets another state.
void Target::PrepareForHit() {
  hit_ = Mallet::RaiseHitTargetEvent.Connect(Life(), [this](Mallet* s, const HoleHitEventArgs& e) { OnTargetHit(s, e); });
  hitResponseTimer = 0;
  currentState = State::waitingForHit;
}

void Target::RaiseTarget() {
  transform().SetPosition(MoveTowards(transform().position(), peakLocation, popSpeed * Dt()));
  if (glm::length(transform().position() - peakLocation) < kArrived) {
    transform().SetPosition(peakLocation);
    currentState = State::holding;
  }
}

void Target::HoldTarget() {
  holdTimer += Dt();
  if (holdTimer >= popHoldTime) currentState = State::lowering;
}

void Target::GettingHitReaction() {
  hitResponseTimer += Dt();
  if (hitResponseTimer >= hitReactionTime) currentState = State::lowering;
}

void Target::LowerTarget() {
  // Sinks 5% faster than popSpeed.
  transform().SetPosition(MoveTowards(transform().position(), startLocation, popSpeed * 1.05f * Dt()));
  if (glm::length(transform().position() - startLocation) < kArrived) {
    transform().SetPosition(startLocation);
    DestroyTarget();
  }
}

void Target::DestroyTarget() {
  // Set first, so a Step that still comes before the object is gone finds nothing to do.
  currentState = State::destroying;
  if (MoleHole* hole = myHole.get()) {
    hole->HitComplete();
    hole->holeBeingHit = false;
    hole->currentTarget = nullptr;
    hole->holeResting = true;
  }
  hit_.Reset();
  engine::World::Destroy(&gameObject());
}

void Target::OnTargetHit(Mallet*, const HoleHitEventArgs& e) {
  // Only the strike on this target's own hole reaches it.
  if (!ForHole(e, myHole)) return;
  TargetHit();
  // One strike is enough; once the connection is dropped, later strikes on the hole no longer
  // reach this target.
  hit_.Reset();
}

void Target::TargetHit() { currentState = State::gettingHit; }

// With a start of 2 and a peak of 6, a height of 3 gives 0.25. The value passes 1 while a
// character overshoots, and a target with no travel reads 0.
float Target::CurrentHeightFraction() const {
  const float span = peakLocation.y - startLocation.y;
  return span == 0.0f ? 0.0f : (transform().position().y - startLocation.y) / span;
}

// Start and peak are kept as world points and do not follow a change of the board's size by
// themselves; left alone, the target would travel to its old places.
void Target::Rescaled(engine::Vec3 origin, float factor) {
  startLocation = ScaledAbout(startLocation, origin, factor);
  peakLocation = ScaledAbout(peakLocation, origin, factor);
  riseHeight *= factor;
  popSpeed *= factor;
}

void Target::SlimeHold() {
  holdTimer = 0;
  popHoldTime *= 2;
}

// ---- Character

void Character::Update() {
  Step();
  if (!slimed) return;
  slimeDelay += Dt();
  if (slimeDelay < 0.1f) return;
  // After the 0.1 s wait the blend goes from 0 to 1 in 0.02 s: a frame of 0.016 s brings it to 0.8
  // and the next one fills it.
  slimeAmount = std::clamp(slimeAmount + Dt() * 50.0f, 0.0f, 1.0f);
  for (auto* m : slimeMaterials) m->SetFloat("_SlimeBlendAmount", slimeAmount);
}

void Character::Animate(AnimationInteger which) {
  if (!activator) return;
  // The chosen value becomes 1, 2 or 3, and the other two go back to 0 so that no earlier reaction
  // stays set.
  for (auto name : {AnimationInteger::Hit, AnimationInteger::Miss, AnimationInteger::PopUp})
    activator->RunAnimationValue(name, name == which ? engine::random::Range(1, 4) : 0);
}

void Character::Activate(MoleHole* hole, float speed, float holdTime) {
  Target::Activate(hole, speed, holdTime);
  // Looked up before the Animate call below, which does nothing without it.
  activator = gameObject().GetComponentInChildren<AnimationActivator>(true);
  missed_ = Mallet::RaiseMissedAllCharactersEvent.Connect(Life(), [this](engine::Vec3 at) { OnMissedHit(at); });
  Animate(AnimationInteger::PopUp);
  for (auto* r : gameObject().GetComponentsInChildren<engine::render::Renderer>(true))
    r->material().SetFloat("_OutlineScale", r->transform().lossyScale().x * 0.01f);
  engine::GameObject* parent = engine::World::Create("Scale Parent", &gameObject());
  const float own = transform().localScale.x == 0.0f ? 1.0f : transform().localScale.x;
  // Cancels the character's own scale, so points and stars come out at one size: 0.1 gives 8 and
  // 0.2 gives 4, both 0.8 when multiplied out. A scale of zero is taken as 1 to avoid dividing by
  // it.
  parent->transform().localScale = engine::Vec3(8.0f) * (0.1f / own);
  scaleParent = parent;
  PrepareForSlime();
  PlayMoleSound(SoundType::popUp);
  if (activator) activator->RunAnimationValue(AnimationInteger::PopUp, engine::random::Range(1, 4));
}

void Character::PrepareForSlime() {
  slimeMaterials = OwnMaterials(gameObject());
  balloonPop_ = Balloon::RaiseBalloonPopEvent.Connect(Life(), [this] { OnBalloonPop(); });
  balloonRise_ = Balloon::RaiseBalloonLaunchEvent.Connect(Life(), [this] { OnBalloonRise(); });
}

// Rises in two legs: past the peak by a fifth of the travel, then back down to it. From 0 to a
// peak of 1 the overshoot is 1.2 and the band 0.2; speed is full up to 1, half at 1.1, and fades
// out near 1.2. The way back starts at full speed and fades towards 1. Only the second arrival
// starts the hold. With no travel the band is 0, and the factor stays 1 instead of dividing by it.
void Character::RaiseTarget() {
  const engine::Vec3 pos = transform().position();
  const float overshoot = peakLocation.y + std::fabs(peakLocation.y - startLocation.y) * 0.2f;
  const float band = overshoot - peakLocation.y;
  engine::Vec3 aim = peakLocation;
  float factor = 1;
  if (overshooting) {
    aim.y = overshoot;
    factor = band == 0.0f ? 1.0f : std::clamp((overshoot - pos.y) / band, 0.0f, 1.0f);
  } else {
    factor = band == 0.0f ? 1.0f : std::clamp((pos.y - peakLocation.y) / band, 0.0f, 1.0f);
  }
  transform().SetPosition(MoveTowards(pos, aim, popSpeed * factor * Dt()));
  if (glm::length(transform().position() - aim) < kArrived) {
    transform().SetPosition(aim);
    if (overshooting)
      overshooting = false;
    else
      currentState = State::holding;
  }
}

void Character::HoldTarget() {
  Target::HoldTarget();
  // The base call has just changed the state, and the next Step goes to LowerTarget, so the sound
  // plays once per hold.
  if (currentState == State::lowering) PlayMoleSound(SoundType::popDown);
}

// The reaction lasts for the time the activator gives for the current animation, asked again at
// each step, but at least 1 s: 0.4 becomes 1, while 2.5 stays. A slimed character keeps the
// hitReactionTime it has.
void Character::GettingHitReaction() {
  if (!slimed) {
    hitReactionTime = activator ? activator->GetCurrentAnimationTime(0) : 0.0f;
  }
  if (hitReactionTime < 1.0f) hitReactionTime = 1.0f;
  Target::GettingHitReaction();
}

// Once hit, a character must not be slimed by a later balloon pop and show points twice, nor have
// its Hit value set back to 0 by a near miss.
void Character::DropReactions() {
  balloonPop_.Reset();
  balloonRise_.Reset();
  missed_.Reset();
}

void Character::TargetHit() {
  Target::TargetHit();
  DropReactions();
}

void Character::DestroyTarget() {
  DropReactions();
  Target::DestroyTarget();
}

void Character::OnTargetHit(Mallet* sender, const HoleHitEventArgs& e) {
  // Tested again here because the base method returns nothing to tell whether the strike was for
  // this hole.
  if (!ForHole(e, myHole)) return;
  Target::OnTargetHit(sender, e);
  Animate(AnimationInteger::Hit);
  PlayMoleSound(SoundType::characterHit);
  if (!dizzyStarsTemplates.empty() && scaleParent && myHole) {
    const auto& name =
        dizzyStarsTemplates[static_cast<std::size_t>(engine::random::Range(0, static_cast<int>(dizzyStarsTemplates.size())))];
    if (engine::GameObject* stars = engine::Templates::Instantiate(name, scaleParent.get()))
      stars->transform().SetPosition(myHole->PointForUI());
  }
  ShowPoints(1);
}

void Character::ShowPoints(int points) {
  // The sound comes before the checks, so it plays even when there is no label to show.
  PlayMoleSound(points == 1 ? SoundType::point : SoundType::pointBonus);
  if (characterUITemplate.empty() || !scaleParent) return;
  engine::GameObject* ui = engine::Templates::Instantiate(characterUITemplate, scaleParent.get());
  if (ui == nullptr) return;
  if (myHole) ui->transform().SetPosition(myHole->PointForUI());
  if (auto* display = ui->GetComponent<CharacterUI>()) display->ShowPoints(points);
}

void Character::OnMissedHit(engine::Vec3 missLocation) {
  MoleHole* hole = myHole.get();
  if (hole == nullptr || hole->holeBeingHit) return;
  // On a board of world scale 2 a miss within 0.3 of the hole gets a reaction. Without a board the
  // reach is 0, and no distance is below that.
  const float reach = GameBoard::Instance() ? GameBoard::Instance()->transform().lossyScale().x * 0.15f : 0.0f;
  if (glm::length(missLocation - hole->transform().position()) < reach) Animate(AnimationInteger::Miss);
}

void Character::OnBalloonPop() {
  MoleHole* hole = myHole.get();
  // Only characters that are rising or whose hole counts as viable are slimed; the rest ignore the
  // pop.
  if (!((hole && hole->targetViable) || isRising())) return;
  // Starts the blend in Update and keeps GettingHitReaction from replacing the reaction time.
  slimed = true;
  ShowPoints(2);
  RaiseCharacterSlimedEvent.Raise();
  SlimeHold();
  TargetHit();
}

void Character::OnBalloonRise() {
  // A launch gives a character that is up its full hold time again; one already going down is left
  // to go.
  if (currentState != State::lowering) holdTimer = 0;
}

// ---- Balloon

void Balloon::Awake() {
  Target::Awake();
  disturbanceInterval = DisturbanceInterval();
  rigidbody = gameObject().GetComponent<engine::physics::Rigidbody>();
  for (auto* r : gameObject().GetComponentsInChildren<engine::render::Renderer>(true)) renderers.emplace_back(r);
}

// Above a quarter of its height the balloon turns to look away from the camera, at most 5 degrees
// a call; below that it turns back upright at up to 10. A turn of 90 degrees thus takes 18 calls
// one way and 9 back.
void Balloon::LateUpdate() {
  if (popped) return;
  engine::Camera* camera = engine::Camera::main();
  if (CurrentHeightFraction() > 0.25f && camera != nullptr) {
    const engine::Vec3 away = transform().position() - camera->transform().position();
    transform().SetRotation(RotateTowards(transform().rotation(), engine::LookRotation(away), 5.0f));
  } else {
    transform().SetRotation(RotateTowards(transform().rotation(), engine::QuatIdentity(), 10.0f));
  }
}

void Balloon::Activate(MoleHole* hole, float speed, float holdTime) {
  Target::Activate(hole, speed, holdTime);
  if (engine::Camera* camera = engine::Camera::main()) {
    const engine::Vec3 cam = camera->transform().position();
    // Aiming at the camera's x and z but at the balloon's own height turns it about the vertical
    // only, without a tilt.
    transform().LookAt({cam.x, transform().position().y, cam.z});
  }
  RaiseBalloonLaunchEvent.Raise();
  PlayMoleSound(SoundType::balloonUp);
}

void Balloon::HoldTarget() {
  Target::HoldTarget();
  if (currentState == State::lowering && !popped) PlayMoleSound(SoundType::balloonDown);
}

void Balloon::OnTargetHit(Mallet*, const HoleHitEventArgs& e) {
  if (!ForHole(e, myHole)) return;
  currentState = State::gettingHit;
  hit_.Reset();
  popped = true;
  // Only the drawing stops. The object has to stay, since the slime hangs from it; the list was
  // filled in Awake, so the slime's own renderers are not in it.
  for (auto& r : renderers)
    if (r) r->SetEnabled(false);
  if (!slimeTemplate.empty())
    if (engine::GameObject* slime = engine::Templates::Instantiate(slimeTemplate, &gameObject()))
      slime->transform().SetRotation(engine::QuatFromEuler({0, 1, 0}));
  engine::time::SetTimeScale(1);
  PlayMoleSound(SoundType::balloonPop);
  RaiseBalloonPopEvent.Raise();
}

// Replaces the base timing: from 1 s on the time scale is put to 1 at each step, and after 3 s the
// hidden balloon sinks, which frees its hole and ends the object.
void Balloon::GettingHitReaction() {
  hitResponseTimer += Dt();
  if (hitResponseTimer >= 1.0f) engine::time::SetTimeScale(1);
  if (hitResponseTimer >= 3.0f) currentState = State::lowering;
}

void Balloon::ApplyImpulseForce(engine::Vec3 force) {
  if (rigidbody) rigidbody->AddForce(force, engine::physics::ForceMode::Impulse);
  // DisturbanceUpdate does nothing until a first impulse has been given.
  initialized = true;
}

engine::Vec3 Balloon::DisturbanceForce() {
  return {engine::random::Range(-0.005f, 0.005f), 0.0f, engine::random::Range(-0.005f, 0.005f)};
}

float Balloon::DisturbanceInterval() { return engine::random::Range(0.25f, 0.5f); }

void Balloon::DisturbanceUpdate() {
  if (!initialized) return;
  disturbanceTimer += Dt();
  if (disturbanceTimer < disturbanceInterval) return;
  ApplyImpulseForce(DisturbanceForce());
  disturbanceTimer = DisturbanceInterval();
}

// ---- Effects

void CharacterUI::ShowPoints(int pointsAdded) {
  const float scale = GameBoard::Instance() ? GameBoard::Instance()->boardScaleFactor : 1.0f;
  riseHeight *= scale;
  riseSpeed *= scale;
  scoreTextField = gameObject().GetComponentInChildren<engine::ui::TextMesh>(true);
  if (scoreTextField) scoreTextField->text = "+" + std::to_string(pointsAdded);
  risePosition = transform().position() + engine::Vec3(0, riseHeight, 0);
  if (auto* a = gameObject().GetComponent<AnimationActivator>()) a->RunAnimationTrigger(AnimationTrigger::Appear);
  character = gameObject().GetComponentInParent<Character>();
  initialized = true;
}

// The goal is a world point, so it has to be moved along when the board changes size.
void CharacterUI::Rescaled(engine::Vec3 origin, float factor) {
  risePosition = ScaledAbout(risePosition, origin, factor);
  riseHeight *= factor;
  riseSpeed *= factor;
}

void CharacterUI::Update() {
  if (!initialized) return;
  transform().SetPosition(MoveTowards(transform().position(), risePosition, riseSpeed * Dt()));
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return;
  const engine::Vec3 up = character ? character->transform().up() : engine::Vec3(0, 1, 0);
  transform().LookAt(camera->transform().position(), up);
  // LookAt points the label's forward axis at the camera; the half turn points it away again, so
  // the text is not seen from behind.
  transform().RotateAround(transform().position(), up, 180.0f);
}

void DizzyStars::Awake() {
  transform().localScale = engine::Vec3(0.0f);
  StartRoutine(Grow(), "DizzyStars");
}

engine::Routine DizzyStars::Grow() {
  while (transform().localScale.x < finalScale) {
    // The step of 4 a second runs along all three axes together, about 2.3 for each, so full size
    // takes some 0.43 s. Growth ends at 1, so finalScale must not be larger, or the loop would not
    // finish.
    transform().localScale = MoveTowards(transform().localScale, engine::Vec3(1.0f), 4.0f * Dt());
    co_await engine::NextFrame{};
  }
  // Takes back what the last step went beyond finalScale.
  transform().localScale = engine::Vec3(finalScale);
}

void SlimeExplosion::Awake() {
  for (auto* ps : gameObject().GetComponentsInChildren<engine::render::ParticleSystem>(true)) particleSystems.emplace_back(ps);
  const float scale = GameBoard::Instance() ? GameBoard::Instance()->boardScaleFactor : 1.0f;
  // Gravity grows with the board, so the slime's fall keeps its proportion to the scene.
  for (auto& ps : particleSystems) ps->main.gravityModifier *= scale;
}

// The limits go to the systems the template lists, once the template has set them.
void SlimeExplosion::Start() {
  const auto limits = engine::World::FindAll<SlimeLimit>();
  for (auto& ps : limitedParticles) {
    if (!ps) continue;
    ps->trigger.enabled = true;
    // Each limit in the scene takes the trigger slot of its own index, the same in every listed
    // system.
    for (std::size_t i = 0; i < limits.size(); ++i)
      ps->trigger.SetCollider(static_cast<int>(i), limits[i]->gameObject().GetComponent<engine::physics::Collider>());
  }
  StartRoutine(PlayAfterDelay(), "SlimeExplosion");
}

engine::Routine SlimeExplosion::PlayAfterDelay() {
  // The same 0.1 s that Character::Update waits, so the burst and the characters' slime begin at
  // about the same time.
  co_await engine::WaitForSeconds(0.1);
  for (auto& ps : particleSystems)
    if (ps) ps->Play(false);
}

// Collected once, so renderers added below this object later are not blended.
void SlimeBlender::Awake() { slimeMaterials = OwnMaterials(gameObject()); }

void SlimeBlender::Update() {
  // Written at each update, so a changed blendAmount shows without any further call.
  for (auto* m : slimeMaterials) m->SetFloat("_SlimeBlendAmount", blendAmount);
}

}  // namespace Tessaloom::Whack_A_Mole
